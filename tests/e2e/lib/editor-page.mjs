// The editor page as the writer sees it, read and driven through the WebDriver session: buttons
// clicked, text typed, and everything the page shows read back in one snapshot.
import { By, Key } from "selenium-webdriver";
import { ELEMENT_IDS } from "../../page/support/element-ids.js";
import { pollFor } from "./x11.mjs";

// Everything on the page that a writer reads, in one round trip; `ids` are ELEMENT_IDS.
function readEditor(ids) {
  const element = (id) => document.getElementById(id);
  const text = (id) => element(id).textContent;
  const badge = element(ids.saveStatus);
  const preview = element(ids.previewText);
  return {
    fileName: text(ids.currentFileName),
    badge: badge.textContent,
    badgeUnsaved: badge.classList.contains("unsaved"),
    text: element(ids.novelInput).value,
    count: text(ids.charCount),
    preview: preview.innerText,
    previewPlaceholder: preview.classList.contains("is-placeholder"),
    folderLine: text(ids.folderName),
    countLine: text(ids.fileListCount),
    upDisabled: element(ids.upFolderButton).disabled,
    entries: [...element(ids.fileList).children].map((entry) =>
      entry.tagName === "BUTTON"
        ? {
            kind: entry.classList.contains("folder-item") ? "folder" : "file",
            name: entry.textContent,
            path: entry.getAttribute("data-path"),
            active: entry.classList.contains("active"),
          }
        : { kind: "note", text: entry.innerText },
    ),
  };
}

export class EditorPage {
  constructor(session) {
    this.session = session;
  }

  async read() {
    return this.session.executeScript(`return (${readEditor})(arguments[0])`, ELEMENT_IDS);
  }

  // Polls the page until `accept(snapshot)` holds; returns that snapshot. On time-out the error
  // shows the last snapshot, which is what the writer would have seen.
  async waitFor(what, accept, { timeoutMs = 120_000 } = {}) {
    let last;
    try {
      return await pollFor(
        what,
        async () => {
          last = await this.read();
          return accept(last) ? last : null;
        },
        { timeoutMs },
      );
    } catch (error) {
      throw new Error(`${error.message}\nthe page showed: ${JSON.stringify(last, null, 1)}`);
    }
  }

  // A point of the first element that `selector` finds, in the page's own coordinates: its
  // middle, or `fromLeft` pixels in from its left edge at half its height.
  async pointOf(selector, { fromLeft } = {}) {
    return this.session.executeScript(
      `const box = document.querySelector(arguments[0]).getBoundingClientRect();
       const x = arguments[1] === null ? box.left + box.width / 2 : box.left + arguments[1];
       return { x: Math.round(x), y: Math.round(box.top + box.height / 2) };`,
      selector,
      fromLeft ?? null,
    );
  }

  async click(id) {
    await this.session.findElement(By.id(id)).click();
  }

  // A list entry, found by the name it shows.
  async clickEntry(name) {
    const entry = await pollFor(`the list entry "${name}"`, () =>
      this.session.executeScript(
        `return [...document.getElementById(arguments[1]).children]
           .find((entry) => entry.tagName === "BUTTON" && entry.textContent === arguments[0]) ?? null;`,
        name,
        ELEMENT_IDS.fileList,
      ),
    );
    await entry.click();
  }

  // Picks an action in the action list and presses "実行".
  async runAction(value) {
    await this.session.findElement(By.css(`#${ELEMENT_IDS.actionSelect} option[value="${value}"]`)).click();
    await pollFor(`the action list on "${value}"`, async () =>
      (await this.session.findElement(By.id(ELEMENT_IDS.actionSelect)).getAttribute("value")) === value,
    );
    await this.click(ELEMENT_IDS.runActionButton);
  }

  // Types at the end of the text area, key by key, as the writer would. The driver types line
  // breaks only as the Enter key and no character beyond the Basic Multilingual Plane.
  async type(text) {
    if ([...text].some((character) => character.codePointAt(0) > 0xffff)) {
      throw new Error(`the driver cannot type ${JSON.stringify(text)}; put such characters in the file`);
    }
    const area = await this.session.findElement(By.id(ELEMENT_IDS.novelInput));
    await area.click();
    await this.session.executeScript("arguments[0].selectionStart = arguments[0].value.length;", area);
    const keys = text.split("\n").flatMap((line, index) => (index === 0 ? [line] : [Key.ENTER, line]));
    await area.sendKeys(...keys.filter((key) => key !== ""));
  }

  // From here on the page keeps every text it hands to alert(), in order (the message box itself
  // still opens).
  async recordAlerts() {
    await this.session.executeScript(`
      const shown = (window.__shownAlerts = []);
      const show = window.alert;
      window.alert = (message) => { shown.push(String(message)); return show(message); };`);
  }

  async alerts() {
    return this.session.executeScript("return window.__shownAlerts;");
  }
}
