// Undo and redo in the text area with a text field's keys, pressed on the keyboard through the X
// server: Ctrl+Z takes the typing back, Ctrl+Y and Ctrl+Shift+Z put it back, and each step
// reaches the page as its input event, so the preview, the count and the badge follow. Undoing
// back to the saved text still leaves the manuscript unsaved.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openManuscript } from "../lib/manuscript.mjs";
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
