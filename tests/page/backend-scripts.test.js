// The GTK backend's own page scripts (shell/gtk/js/), each run alone in a page of chromium's: what
// each decides from the page's elements. How the program injects them, and what WebKit then does
// with a real drag or an undo, the backend's integration tests and the e2e scenarios show.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { after, before, describe, test } from "node:test";
import { startHarness } from "./support/editor-page.js";

const scriptFolder = new URL("../../shell/gtk/js/", import.meta.url);
const backendScript = (name) => readFile(new URL(name, scriptFolder), "utf8");

let harness;
before(async () => {
  harness = await startHarness();
});
after(() => harness?.close());

async function pageWith(html, scriptName) {
  const page = await harness.context.newPage();
  await page.setContent(html);
  await page.addScriptTag({ content: await backendScript(scriptName) });
  return page;
}

describe("the drop guard", () => {
  const fields = `
    <textarea id="textarea"></textarea>
    <textarea id="disabled-textarea" disabled></textarea>
    <textarea id="read-only-textarea" readonly></textarea>
    <input id="untyped-input">
    <input id="search-input" type="search">
    <input id="number-input" type="number">
    <input id="read-only-input" readonly>
    <input id="checkbox" type="checkbox">
    <input id="file-input" type="file">
    <div id="editable" contenteditable="true"><p><b id="inside-editable">bold</b></p></div>
    <div id="plain">text of the page</div>
    <a id="link" href="/elsewhere">a link</a>
    <button id="button">a button</button>`;

  // [what the drag is over, whether the page takes the dropped data]. A text node stands for
  // itself: a drag over text is a drag over its element.
  const cases = [
    ["#textarea", true],
    ["#untyped-input", true],
    ["#search-input", true],
    ["#number-input", true],
    ["#editable", true],
    ["#inside-editable", true],
    ["#inside-editable text", true],
    ["#disabled-textarea", false],
    ["#read-only-textarea", false],
    ["#read-only-input", false],
    ["#checkbox", false],
    ["#file-input", false],
    ["#plain", false],
    ["#plain text", false],
    ["#link", false],
    ["#button", false],
    ["body", false],
  ];

  for (const [target, takesText] of cases) {
    test(`a drag over ${target} is ${takesText ? "left to the field" : "refused"}`, async () => {
      const page = await pageWith(fields, "drop_guard.js");
      // A script's own drag event has a data transfer that cannot be written to: what the guard
      // answers shows in whether it took the event from WebKit.
      const prevented = await page.evaluate((target) => {
        const [selector, part] = target.split(" ");
        const element = document.querySelector(selector);
        const node = part === "text" ? element.firstChild : element;
        return ["dragenter", "dragover", "drop"].map((type) => {
          const event = new DragEvent(type, {
            bubbles: true,
            cancelable: true,
            dataTransfer: new DataTransfer(),
          });
          node.dispatchEvent(event);
          return [type, event.defaultPrevented];
        });
      }, target);
      assert.deepEqual(prevented, [
        ["dragenter", !takesText],
        ["dragover", !takesText],
        ["drop", !takesText],
      ]);
      await page.close();
    });
  }
});

describe("the fresh edit history", () => {
  // Every frame the page gains or loses while `action` runs, and the text area's text after it.
  async function framesDuring(page, action) {
    return page.evaluate(async (action) => {
      const changes = [];
      const observer = new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) if (node.localName === "iframe") changes.push("added");
          for (const node of record.removedNodes) if (node.localName === "iframe") changes.push("removed");
        }
      });
      observer.observe(document, { childList: true, subtree: true });
      const area = document.querySelector("textarea");
      if (action === "set twice") {
        area.value = "最初の原稿";
        area.value = "次の原稿";
      } else {
        area.focus();
        document.execCommand("insertText", false, "書いた文");
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
      observer.disconnect();
      return { changes, text: area.value, framesLeft: document.querySelectorAll("iframe").length };
    }, action);
  }

  test("each text a script sets is kept, and passes one frame through the page", async () => {
    const page = await pageWith("<textarea>元の文</textarea>", "fresh_edit_history.js");
    assert.deepEqual(await framesDuring(page, "set twice"), {
      changes: ["added", "removed", "added", "removed"],
      text: "次の原稿",
      framesLeft: 0,
    });
    await page.close();
  });

  test("the writer's own edit passes no frame through the page", async () => {
    const page = await pageWith("<textarea></textarea>", "fresh_edit_history.js");
    assert.deepEqual(await framesDuring(page, "type"), { changes: [], text: "書いた文", framesLeft: 0 });
    await page.close();
  });
});
