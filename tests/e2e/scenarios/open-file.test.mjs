// Opening manuscripts as they come from other editors: from the folder list and through
// "txtを開く", with a byte-order mark, CR LF line ends and bytes that are not UTF-8.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { BOM, layOut, snapshot, utf8 } from "../lib/disk.mjs";
import { runScenario } from "../lib/scenario.mjs";

// [file name, bytes on disk, text the editor holds]
const FILES = [
  ["bom.txt", Buffer.concat([BOM, utf8("吾輩は猫である。")]), "吾輩は猫である。"],
  ["crlf.txt", utf8("一行目\r\n二行目\r\n"), "一行目\n二行目\n"],
  ["broken.txt", Buffer.concat([utf8("前"), Buffer.from([0xff, 0xc3]), utf8("後")]), "前\uFFFD\uFFFD後"],
];

// The three at once, opened through the file chooser from outside the listed folder.
const ELSEWHERE = {
  name: "elsewhere.txt",
  bytes: Buffer.concat([BOM, utf8("外\r\n"), Buffer.from([0x80]), utf8("\r\n終")]),
  text: "外\n\uFFFD\n終",
};

const withoutTrailingBreaks = (text) => text.replace(/\n+$/, "");

test("open-file", () =>
  runScenario("open-file", async (t) => {
    const root = path.join(t.home.documents, "novel");
    const desk = t.home.desktop;
    await layOut(root, Object.fromEntries(FILES.map(([name, bytes]) => [name, bytes])));
    await layOut(desk, { [ELSEWHERE.name]: ELSEWHERE.bytes });
    const before = { root: await snapshot(root), desk: await snapshot(desk) };

    await t.page.click("open-folder-button");
    await t.dialogs.chooseFolder(root);
    await t.page.waitFor("the list", (page) => page.folderLine === root);

    for (const [name, , text] of FILES) {
      await t.page.clickEntry(name);
      const opened = await t.page.waitFor(`${name} in the editor`, (page) => page.fileName === name);
      assert.equal(opened.text, text, name);
      assert.equal(opened.count, String(text.length), `${name}: the count is the text's length`);
      assert.equal(withoutTrailingBreaks(opened.preview), withoutTrailingBreaks(text), `${name}: the preview`);
      assert.deepEqual(
        opened.entries.filter((entry) => entry.active).map((entry) => entry.name),
        [name],
        `${name}: its entry is highlighted`,
      );
      assert.equal(opened.badge, "保存済み");
    }
    await t.screenshot("1-opened-from-list");

    await t.page.click("open-file-button");
    await t.dialogs.chooseFile(path.join(desk, ELSEWHERE.name));
    const opened = await t.page.waitFor("the chosen file in the editor", (page) => page.fileName === ELSEWHERE.name);
    assert.equal(opened.text, ELSEWHERE.text);
    assert.equal(opened.count, String(ELSEWHERE.text.length));
    assert.equal(opened.badge, "保存済み");
    assert.equal(opened.folderLine, root, "the panel keeps showing its folder");
    assert.deepEqual(opened.entries.filter((entry) => entry.active), [], "no listed entry is the open file");
    await t.screenshot("2-opened-through-chooser");

    assert.deepEqual({ root: await snapshot(root), desk: await snapshot(desk) }, before, "opening writes nothing");
  }),
);
