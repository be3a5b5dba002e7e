// Node-side helpers: Debian's chromium through playwright-core, the front end served from src/,
// and the editor page opened with the shell double in place.
import { chromium } from "playwright-core";
import { ELEMENT_IDS } from "./element-ids.js";
import { installShellDouble } from "./shell-double.js";
import { startStaticServer } from "./static-server.js";

// The machine has no network; these flags keep chromium from trying to reach it.
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export const MINIMUM_VIEWPORT = { width: 1280, height: 720 };

export async function startHarness(extraRoutes = {}) {
  const server = await startStaticServer(extraRoutes);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: CHROMIUM_ARGS,
    // The page draws its own scrollbars, which take room in the layout; keep them as the window
    // shows them.
    ignoreDefaultArgs: ["--hide-scrollbars"],
  });
  // One context serves every page of a test file; each editor is a page of its own.
  const context = await browser.newContext({ viewport: MINIMUM_VIEWPORT, locale: "ja-JP" });
  // Playwright's own 30 s for a step (a load, a click, a wait) is short on a loaded machine; this
  // only ends a step that never completes.
  context.setDefaultTimeout(120_000);
  return {
    origin: server.origin,
    browser,
    context,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// Opens `pagePath` (the editor by default) in a fresh context with the double installed.
export async function openEditor(harness, options = {}) {
  const { viewport = MINIMUM_VIEWPORT, pagePath = "/index.html", ...doubleOptions } = options;
  const page = await harness.context.newPage();
  await page.setViewportSize(viewport);
  const consoleErrors = [];
  const pageErrors = [];
  page.on("console", (message) => {
    if (message.type() === "error") {
      consoleErrors.push(message.text());
    }
  });
  page.on("pageerror", (error) => pageErrors.push(error));
  await page.addInitScript(installShellDouble, doubleOptions);
  await page.goto(`${harness.origin}${pagePath}`);
  return new EditorPage(page, consoleErrors, pageErrors);
}

export class EditorPage {
  constructor(page, consoleErrors, pageErrors) {
    this.page = page;
    this.consoleErrors = consoleErrors;
    this.pageErrors = pageErrors;
  }

  async close() {
    await this.page.close();
  }

  // Queues answers for the next calls of a member of the page API.
  async answer(member, ...answers) {
    await this.page.evaluate(([m, a]) => window.__shellDouble.answer(m, a), [member, answers]);
  }

  // Settles the oldest pending call of a member.
  async release(member, answer) {
    await this.page.evaluate(([m, a]) => window.__shellDouble.release(m, a), [member, answer]);
  }

  async calls(member) {
    const all = await this.page.evaluate(() => window.__shellDouble.calls);
    return member ? all.filter((c) => c.member === member) : all;
  }

  async callNames() {
    return (await this.calls()).map((c) => c.member);
  }

  // Remembers how many calls were made so far; `callsSinceMark` gives only the later ones.
  async mark() {
    this.markIndex = (await this.calls()).length;
  }

  async callsSinceMark() {
    return (await this.calls()).slice(this.markIndex ?? 0);
  }

  async alerts() {
    return (await this.calls("alert")).map((c) => c.args[0]);
  }

  async waitForPending(member, count = 1) {
    await this.page.waitForFunction(
      ([m, n]) => window.__shellDouble.pendingCount(m) >= n,
      [member, count],
    );
  }

  // Lets every promise chain that is not waiting on a pending call run to its end.
  async settle() {
    await this.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    await this.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  }

  async click(selector) {
    await this.page.click(selector);
    await this.settle();
  }

  // An edit by the writer: one input event, as typing or pasting gives.
  async edit(text) {
    await this.page.fill(`#${ELEMENT_IDS.novelInput}`, text);
    await this.settle();
  }

  async runAction(value) {
    await this.page.selectOption(`#${ELEMENT_IDS.actionSelect}`, value);
    await this.click(`#${ELEMENT_IDS.runActionButton}`);
  }

  // Opens a file through "txtを開く"; with unsaved text the question must be answered first.
  async openFile(filePath, text) {
    await this.answer("open", { value: filePath });
    await this.answer("readTextFile", { value: text });
    await this.click(`#${ELEMENT_IDS.openFileButton}`);
  }

  // Chooses a manuscript folder whose listing is `entries`.
  async chooseFolder(folderPath, entries) {
    await this.answer("open", { value: folderPath });
    await this.answer("readDir", { value: entries });
    await this.click(`#${ELEMENT_IDS.openFolderButton}`);
  }

  async requestClose() {
    const outcome = await this.page.evaluate(() => window.__shellDouble.requestClose());
    await this.settle();
    return outcome;
  }

  // Everything the writer can see of the editor's state.
  async state() {
    return this.page.evaluate((ids) => {
      const element = (id) => document.getElementById(id);
      const text = (id) => element(id).textContent;
      return {
        fileName: text(ids.currentFileName),
        badge: text(ids.saveStatus),
        badgeUnsaved: element(ids.saveStatus).classList.contains("unsaved"),
        folderLine: text(ids.folderName),
        countLine: text(ids.fileListCount),
        upDisabled: element(ids.upFolderButton).disabled,
        text: element(ids.novelInput).value,
        charCount: text(ids.charCount),
        previewHtml: element(ids.previewText).innerHTML,
        previewPlaceholder: element(ids.previewText).classList.contains("is-placeholder"),
        action: element(ids.actionSelect).value,
        list: [...element(ids.fileList).children].map((child) => ({
          className: child.className,
          path: child.getAttribute("data-path"),
          text: child.innerText,
        })),
      };
    }, ELEMENT_IDS);
  }
}

// The state the page shows right after start-up, before the writer does anything.
export const START_STATE = {
  fileName: "未保存の原稿",
  badge: "保存済み",
  badgeUnsaved: false,
  folderLine: "フォルダ未選択",
  countLine: "この階層：フォルダ 0件 / txt 0件",
  upDisabled: true,
  text: "",
  charCount: "0",
  previewHtml: "ここにプレビューが表示されます。",
  previewPlaceholder: true,
  action: "save",
  list: [
    {
      className: "file-placeholder",
      path: null,
      text: "フォルダを開くと、ここに .txt ファイル一覧が表示されます。",
    },
  ],
};

// Listing entries as the file-system service answers them.
export const folderEntry = (name) => ({ name, isDirectory: true, isFile: false, isSymlink: false });
export const fileEntry = (name) => ({ name, isDirectory: false, isFile: true, isSymlink: false });
export const linkEntry = (name) => ({ name, isDirectory: false, isFile: false, isSymlink: true });
