// Right-clicking the page with the mouse: the page background offers no menu at all (the web
// view's own Back, Forward, Stop and Reload are gone, and nothing else is left there); the text
// area's menu starts with Undo and Redo, each usable only when there is something to undo or
// redo, above its editing items. The keyboard picks the first usable item, so what it does shows
// which items are usable. The items read in the desktop's language.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { rightClick, runFirstUsableItem } from "../lib/context-menu.mjs";
import { layOut } from "../lib/disk.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { pollFor } from "../lib/x11.mjs";

test("context-menus", () =>
  runScenario("context-menus", async (t) => {
    await openManuscript(t, "第一章");
    await t.page.type("猫");
    const typed = await t.page.waitFor("the typed text", (page) => page.text === "第一章猫");

    const background = await t.onScreen(".editor-header h2");
    assert.deepEqual(await rightClick(t, background, { menuExpected: false }), [], "the page background opens no menu");
    await t.screenshot("1-background-right-clicked");
    assert.deepEqual(await t.page.read(), typed);

    const area = await t.onScreen("#novel-input");
    const away = { x: area.x - 300, y: area.y };
    const [menu] = await rightClick(t, area);
    assert.ok(menu, "the text area opens its menu");
    await t.screenshot("2-text-area-menu");
    await runFirstUsableItem(t, menu, away);
    const undone = await t.page.waitFor("Undo, the first usable item, run", (page) => page.text === "第一章");
    assert.deepEqual([undone.count, undone.preview, undone.badge], ["3", "第一章", "未保存変更あり"]);

    // Nothing is left to undo: Undo is greyed out, so the first usable item is Redo.
    const [menuAfterUndo] = await rightClick(t, area);
    assert.ok(menuAfterUndo, "the text area opens its menu again");
    await t.screenshot("3-text-area-menu-after-undo");
    await runFirstUsableItem(t, menuAfterUndo, away);
    const redone = await t.page.waitFor("Redo run", (page) => page.text === "第一章猫");
    assert.deepEqual([redone.count, redone.preview], ["4", "第一章猫"]);
  }),
);

const A_TEXT = "一通目の原稿";
const B_TEXT = "二通目の原稿\n二行目";

// Right after another file is loaded the text area's menu offers neither Undo nor Redo, though
// the steps typed into the file before it are still in WebKit's memory. With a.txt's text copied
// and nothing selected, the first usable item is then Paste.
test("menu-after-loading-another-file", () =>
  runScenario("menu-after-loading-another-file", async (t) => {
    const root = path.join(t.home.documents, "novel");
    await layOut(root, { "a.txt": A_TEXT, "b.txt": B_TEXT });
    await t.page.click("open-folder-button");
    await t.dialogs.chooseFolder(root);
    await t.page.waitFor("the list", (page) => page.folderLine === root);
    await t.page.clickEntry("a.txt");
    await t.page.waitFor("a.txt in the editor", (page) => page.fileName === "a.txt");
    const area = await t.onScreen("#novel-input");
    await t.screen.focus(await t.mainWindow());
    await t.screen.click(area);
    await t.screen.key("ctrl+End");
    await t.screen.type("xyz");
    await t.page.waitFor("the typing in a.txt", (page) => page.text === `${A_TEXT}xyz`);
    await t.screen.key("ctrl+a", "ctrl+c");

    await t.page.clickEntry("b.txt");
    await t.dialogs.answerQuestion("未保存の変更があります", "yes");
    const loaded = await t.page.waitFor("b.txt in the editor", (page) => page.fileName === "b.txt" && !page.badgeUnsaved);
    assert.equal(loaded.text, B_TEXT);

    // Below the text, so the click leaves the caret at its end.
    const [menu] = await rightClick(t, area);
    assert.ok(menu, "the text area opens its menu");
    await t.screenshot("1-menu-after-load");
    await runFirstUsableItem(t, menu, { x: area.x - 300, y: area.y });
    const pasted = await t.page.waitFor("the first usable item run", (page) => page.text !== B_TEXT);
    assert.equal(pasted.text, `${B_TEXT}${A_TEXT}xyz`, "Paste, not Undo or Redo, was the first usable item");
  }),
);

// The menu in the desktop's language: GTK's labels wherever its catalogue has them. With the
// text selected every editing item is usable. The screenshots show what the writer reads.
const LANGUAGES = [
  ["menu-in-japanese", { LANG: "ja_JP.UTF-8", LOCPATH: process.env.DAZIV_LOCALES }],
  ["menu-in-c", { LANG: "C.UTF-8" }],
];

for (const [scenario, env] of LANGUAGES) {
  test(scenario, () => {
    if (Object.values(env).includes(undefined)) {
      throw new Error("DAZIV_LOCALES names no folder with the generated locales: run this through ctest");
    }
    return runScenario(
      scenario,
      async (t) => {
        await openManuscript(t, "第一章の本文");
        const area = await t.onScreen("#novel-input");
        await t.screen.focus(await t.mainWindow());
        await t.screen.click(area);
        await t.screen.key("ctrl+a");
        const [menu] = await rightClick(t, area);
        assert.ok(menu, "the text area opens its menu");
        await t.screenshot("1-text-area-menu");
        await t.screen.key("Escape");
        await pollFor("the menu to close", async () => !(await t.screen.isShown(menu)));
        const page = await t.page.read();
        assert.deepEqual([page.text, page.badgeUnsaved], ["第一章の本文", false], "looking at the menu changes nothing");
      },
      { env },
    );
  });
}
