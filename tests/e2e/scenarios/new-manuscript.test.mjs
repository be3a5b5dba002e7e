// Starting a new manuscript: always asked first; No changes nothing, Yes brings back the empty
// editor and panel of a fresh start, and nothing on the disk changes either way.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { layOut, snapshot } from "../lib/disk.mjs";
import { runScenario } from "../lib/scenario.mjs";

const QUESTION = "新規原稿の確認";

test("new-manuscript", () =>
  runScenario("new-manuscript", async (t) => {
    const root = path.join(t.home.documents, "novel");
    await layOut(root, { "ch1.txt": "第一章", drafts: {} });
    const before = await snapshot(root);
    const fresh = await t.page.read();

    await t.page.click("open-folder-button");
    await t.dialogs.chooseFolder(root);
    await t.page.waitFor("the list", (page) => page.folderLine === root);
    await t.page.clickEntry("ch1.txt");
    await t.page.waitFor("ch1.txt in the editor", (page) => page.fileName === "ch1.txt");
    await t.page.type("\n書きかけ");
    const working = await t.page.waitFor("the edit", (page) => page.badgeUnsaved);

    await t.page.runAction("new");
    await t.dialogs.answerQuestion(QUESTION, "no");
    assert.deepEqual(await t.page.read(), working, "No keeps everything");

    await t.page.runAction("new");
    await t.screen.waitForWindow(QUESTION);
    await t.screenshot("1-question");
    await t.dialogs.answerQuestion(QUESTION, "yes");
    const cleared = await t.page.waitFor("the empty editor", (page) => page.folderLine === "フォルダ未選択");
    assert.deepEqual(cleared, fresh, "the page is as it was at start");
    await t.screenshot("2-new-manuscript");

    assert.deepEqual(await snapshot(root), before, "a new manuscript leaves the disk alone");
  }),
);
