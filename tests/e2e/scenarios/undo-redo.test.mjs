// Undo and redo in the text area with a text field's keys, pressed on the keyboard through the X
// server: Ctrl+Z takes the typing back, Ctrl+Y and Ctrl+Shift+Z put it back, and each step
// reaches the page as its input event, so the preview, the count and the badge follow. Undoing
// back to the saved text still leaves the manuscript unsaved. The history belongs to one
// manuscript: once another file is loaded, or a new manuscript begun, the steps typed before can
// be neither undone nor redone.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { layOut, snapshot } from "../lib/disk.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { pressAndWatch } from "../lib/press-and-watch.mjs";
import { runScenario } from "../lib/scenario.mjs";

const shows = (page) => [page.text, page.count, page.preview, page.badge, page.badgeUnsaved];

test("undo-and-redo-keys", () =>
  runScenario("undo-and-redo-keys", async (t) => {
    await openManuscript(t, "第一章");
    await t.page.type("猫が鳴いた。");
    await t.page.waitFor("the typed text", (page) => page.text === "第一章猫が鳴いた。");
    await t.screen.focus(await t.mainWindow());

    await t.screen.key("ctrl+z");
    const undone = await t.page.waitFor("the typing undone", (page) => page.text === "第一章");
    assert.deepEqual(shows(undone), ["第一章", "3", "第一章", "未保存変更あり", true]);
    await t.screenshot("1-undone");

    await t.screen.key("ctrl+y");
    const redone = await t.page.waitFor("the typing redone", (page) => page.text === "第一章猫が鳴いた。");
    assert.deepEqual(shows(redone), ["第一章猫が鳴いた。", "9", "第一章猫が鳴いた。", "未保存変更あり", true]);

    await t.screen.key("ctrl+z");
    await t.page.waitFor("the typing undone again", (page) => page.text === "第一章");
    await t.screen.key("ctrl+shift+z");
    const again = await t.page.waitFor("the typing redone by Ctrl+Shift+Z", (page) => page.text === "第一章猫が鳴いた。");
    assert.deepEqual(shows(again), shows(redone));
  }),
);

// Types `text` at the end of the text area on the keyboard, the area clicked with the pointer.
async function typeAtEnd(t, text) {
  await t.screen.focus(await t.mainWindow());
  await t.screen.click(await t.onScreen("#novel-input"));
  await t.screen.key("ctrl+End");
  await t.screen.type(text);
}

const A_TEXT = "一通目の原稿";
const B_TEXT = "二通目の原稿\n二行目";
const DISCARD = "未保存の変更があります";

// [scenario, how the text that follows a.txt arrives, what the editor then holds]
const NEW_TEXTS = [
  [
    "undo-after-loading-another-file",
    async (t) => {
      await t.page.clickEntry("b.txt");
      await t.dialogs.answerQuestion(DISCARD, "yes");
    },
    { fileName: "b.txt", text: B_TEXT },
  ],
  [
    "undo-after-a-new-manuscript",
    async (t) => {
      await t.page.runAction("new");
      await t.dialogs.answerQuestion("新規原稿の確認", "yes");
    },
    { fileName: "未保存の原稿", text: "" },
  ],
];

for (const [scenario, replaceText, arrived] of NEW_TEXTS) {
  test(scenario, () =>
    runScenario(scenario, async (t) => {
      const root = path.join(t.home.documents, "novel");
      await layOut(root, { "a.txt": A_TEXT, "b.txt": B_TEXT });
      const disk = await snapshot(root);
      await t.page.click("open-folder-button");
      await t.dialogs.chooseFolder(root);
      await t.page.waitFor("the list", (page) => page.folderLine === root);
      await t.page.clickEntry("a.txt");
      await t.page.waitFor("a.txt in the editor", (page) => page.fileName === "a.txt");

      await typeAtEnd(t, "xyz");
      await t.page.waitFor("the typing in a.txt", (page) => page.text === `${A_TEXT}xyz` && page.badgeUnsaved);

      await replaceText(t);
      const loaded = await t.page.waitFor(
        "the new text in the editor",
        (page) => page.fileName === arrived.fileName && page.text === arrived.text && !page.badgeUnsaved,
      );
      assert.equal(loaded.badge, "保存済み");
      // The empty frame whose closing dropped the old steps has left the page again.
      assert.equal(await t.session.executeScript("return window.frames.length;"), 0, "frames left in the page");

      await pressAndWatch(t, ["ctrl+z", "ctrl+z", "ctrl+z"], "Ctrl+Z after the new text", loaded);
      await pressAndWatch(t, ["ctrl+shift+z", "ctrl+shift+z", "ctrl+shift+z"], "Ctrl+Shift+Z after the new text", loaded);
      await t.screenshot("1-after-undo-and-redo");

      // The new manuscript's own history works as before: its typing undoes back to the text
      // it started from, and the badge stays unsaved.
      await typeAtEnd(t, "more");
      await t.page.waitFor("the typing in the new text", (page) => page.text === `${arrived.text}more`);
      await t.screen.key("ctrl+z");
      const undone = await t.page.waitFor("the new typing undone", (page) => page.text === arrived.text);
      assert.deepEqual([undone.badge, undone.badgeUnsaved], ["未保存変更あり", true]);
      await pressAndWatch(t, ["ctrl+z"], "Ctrl+Z past the new text's start", undone);
      await t.screen.key("ctrl+shift+z");
      await t.page.waitFor("the new typing redone", (page) => page.text === `${arrived.text}more`);

      assert.deepEqual(await snapshot(root), disk, "undo and redo write nothing");
    }),
  );
}
