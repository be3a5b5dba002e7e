import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openEditor, startHarness } from "./support/editor-page.js";
import { callScriptFunction, SCRIPT_MODULE_ROUTES } from "./support/script-module.js";

const PLACEHOLDER = "ここにプレビューが表示されます。";

// [name, text typed, length count, preview markup or null for the placeholder]
const PREVIEW_CASES = [
  ["empty", "", "0", null],
  ["three line feeds", "\n\n\n", "3", null],
  ["three ideographic spaces", "\u3000\u3000\u3000", "3", null],
  ["every kind of white space", " \t\v\f\u00a0\ufeff\u2028\u2029\u2003\n", "10", null],
  ["markup characters", `&<>"'`, "5", `&amp;&lt;&gt;"'`],
  ["a typed tag", "<b>太字</b>", "9", "&lt;b&gt;太字&lt;/b&gt;"],
  ["an empty line", "一行目\n\n三行目", "8", "一行目<br><br>三行目"],
  ["a trailing line feed", "終わり\n", "4", "終わり<br>"],
  ["a character outside the BMP", "𠮷野家😀", "6", "𠮷野家😀"],
  ["999 code units", "あ".repeat(999), "999", "あ".repeat(999)],
  ["1,234 code units", "a".repeat(1234), "1,234", "a".repeat(1234)],
  ["1,234,567 code units", "b".repeat(1234567), "1,234,567", "b".repeat(1234567)],
];

// What the writer sees in the frame: innerText follows the style sheet's white-space handling.
// [name, text typed, rendered text]
const RENDERING_CASES = [
  ["a run of spaces and tabs shows as one space", "前  \t 後", "前 後"],
  ["leading ordinary spaces vanish", "   字下げなし", "字下げなし"],
  ["a leading ideographic space stays", "\u3000字下げ", "\u3000字下げ"],
  ["line feeds become line breaks", "一\n二", "一\n二"],
];

let harness;
before(async () => {
  harness = await startHarness(SCRIPT_MODULE_ROUTES);
});
after(() => harness?.close());

describe("preview and length count follow every edit", () => {
  let editor;
  before(async () => {
    editor = await openEditor(harness);
  });
  after(() => editor?.close());

  for (const [name, text, count, markup] of PREVIEW_CASES) {
    test(name, async () => {
      await editor.edit(text);
      const state = await editor.state();
      assert.equal(state.charCount, count);
      assert.equal(state.previewPlaceholder, markup === null);
      assert.equal(state.previewHtml, markup ?? PLACEHOLDER);
      const elements = await editor.page.$$eval("#preview-text *", (all) => all.map((e) => e.tagName));
      assert.ok(elements.every((tag) => tag === "BR"), `unexpected elements ${elements}`);
    });
  }

  for (const [name, text, rendered] of RENDERING_CASES) {
    test(name, async () => {
      await editor.edit(text);
      assert.equal(await editor.page.innerText("#preview-text"), rendered);
    });
  }

  test("an empty line takes one 30-pixel line of the preview", async () => {
    await editor.edit("一\n\n三");
    const height = await editor.page.$eval("#preview-text", (e) => e.getBoundingClientRect().height);
    assert.equal(height, 90);
  });

  test("an unbreakable run is broken at the frame's edge, in the preview and the text area", async () => {
    await editor.edit(`https://example.com/${"x".repeat(400)}`);
    const overflow = await editor.page.evaluate(() =>
      [".phone-preview", "#novel-input"].map((selector) => {
        const region = document.querySelector(selector);
        return region.scrollWidth - region.clientWidth;
      }),
    );
    assert.deepEqual(overflow, [0, 0]);
  });

  test("the preview text runs 322 wide, and 312 once the frame scrolls", async () => {
    await editor.edit("短い");
    const short = await editor.page.$eval("#preview-text", (e) => e.clientWidth);
    await editor.edit("長い\n".repeat(80));
    const tall = await editor.page.$eval("#preview-text", (e) => e.clientWidth);
    assert.deepEqual([short, tall], [322, 312]);
  });
});

describe("escapeHtml", () => {
  let editor;
  before(async () => {
    editor = await openEditor(harness, { pagePath: "/script-module.html" });
  });
  after(() => editor?.close());

  const ESCAPES = [
    [`&<>"'`, "&amp;&lt;&gt;&quot;&#039;"],
    ["&lt;", "&amp;lt;"],
    ["<a href='x'>\"q\"</a>", "&lt;a href=&#039;x&#039;&gt;&quot;q&quot;&lt;/a&gt;"],
    ["本文 そのまま\n", "本文 そのまま\n"],
  ];
  for (const [text, escaped] of ESCAPES) {
    test(JSON.stringify(text), async () => {
      assert.equal(await callScriptFunction(editor.page, "escapeHtml", [text]), escaped);
    });
  }
});
