import assert from "node:assert/strict";
import { readFile, readdir } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { openEditor, START_STATE, startHarness } from "./support/editor-page.js";
import { FRONT_END_DIR } from "./support/static-server.js";

let harness;
before(async () => {
  harness = await startHarness();
});
after(() => harness?.close());

describe("start-up", () => {
  test("shows the empty editor and registers the close guard", async () => {
    const editor = await openEditor(harness);
    assert.deepEqual(await editor.state(), START_STATE);
    assert.deepEqual(await editor.callNames(), ["onCloseRequested"]);
    assert.deepEqual(editor.pageErrors, []);
    await editor.close();
  });

  test("without the shell's page API the page keeps its markup and its controls do nothing", async () => {
    const editor = await openEditor(harness, { withShell: false });
    const state = await editor.state();
    assert.equal(state.previewPlaceholder, false, "start-up must not have run");
    assert.equal(state.upDisabled, true);
    await editor.click("#open-file-button");
    assert.deepEqual(await editor.callNames(), []);
    assert.equal(editor.pageErrors.length, 1);
    await editor.close();
  });

  test("the element tree holds the texts and attributes the script relies on", async () => {
    const editor = await openEditor(harness);
    const markup = await editor.page.evaluate(() => ({
      lang: document.documentElement.lang,
      title: document.title,
      headOrder: [...document.head.children].map((e) => e.tagName.toLowerCase()),
      script: (({ type, defer }) => ({ type, defer, src: document.querySelector("script").getAttribute("src") }))(
        document.querySelector("script"),
      ),
      options: [...document.querySelectorAll("#action-select option")].map((o) => [o.value, o.textContent]),
      placeholder: document.getElementById("novel-input").placeholder,
      labelFor: document.querySelector(".editor-pane label").htmlFor,
      statusBox: document.querySelector(".status-box").textContent,
      ids: [...document.querySelectorAll("[id]")].map((e) => e.id),
    }));
    assert.deepEqual(markup, {
      lang: "ja",
      title: "Daziv Uzivad【Orvane】",
      headOrder: ["meta", "link", "meta", "title", "script"],
      script: { type: "module", defer: true, src: "./main.js" },
      options: [
        ["save", "上書き保存"],
        ["save-as", "名前を付けて保存"],
        ["backup", "バックアップ保存"],
        ["new", "新規原稿"],
      ],
      placeholder: "ここに本文を書いてください。",
      labelFor: "novel-input",
      statusBox: "0 文字",
      ids: [
        "open-folder-button",
        "up-folder-button",
        "folder-name",
        "file-list-count",
        "file-list",
        "current-file-name",
        "save-status",
        "open-file-button",
        "action-select",
        "run-action-button",
        "char-count",
        "novel-input",
        "preview-text",
      ],
    });
    await editor.close();
  });
});

describe("front-end files", () => {
  test("every file keeps CR LF line ends, which the build embeds as they are", async () => {
    const files = await readdir(FRONT_END_DIR, { recursive: true, withFileTypes: true });
    const texts = files.filter((f) => f.isFile());
    assert.ok(texts.length >= 5);
    for (const file of texts) {
      const body = await readFile(path.join(file.parentPath ?? file.path, file.name), "utf8");
      assert.doesNotMatch(body, /(?<!\r)\n/, `${file.name} has a bare LF`);
    }
  });

  test("the style sheet holds no at-rule", async () => {
    const css = await readFile(path.join(FRONT_END_DIR, "styles.css"), "utf8");
    assert.doesNotMatch(css.replace(/"[^"]*"/g, ""), /@/);
  });
});
