// Overwriting the open manuscript: asked first; No and Escape write nothing; Yes writes the text
// as UTF-8 without a byte-order mark and with line feeds, and says so in a message box.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { BOM, layOut, utf8 } from "../lib/disk.mjs";
import { TITLES } from "../lib/dialogs.mjs";
import { runScenario } from "../lib/scenario.mjs";

const QUESTION = "上書き保存の確認";

test("overwrite", () =>
  runScenario("overwrite", async (t) => {
    const file = path.join(t.home.documents, "ch1.txt");
    const original = Buffer.concat([BOM, utf8("一\r\n二")]);
    await layOut(t.home.documents, { "ch1.txt": original });

    await t.page.click("open-file-button");
    await t.dialogs.chooseFile(file);
    await t.page.waitFor("ch1.txt in the editor", (page) => page.fileName === "ch1.txt");
    await t.page.type("\n三");
    await t.page.waitFor("the edit", (page) => page.text === "一\n二\n三" && page.badgeUnsaved);
    await t.page.recordAlerts();

    for (const answer of ["no", "escape"]) {
      await t.page.runAction("save");
      await t.dialogs.answerQuestion(QUESTION, answer);
      const kept = await t.page.read();
      assert.deepEqual([kept.badge, kept.text], ["未保存変更あり", "一\n二\n三"], `after ${answer}`);
    }

    await t.page.runAction("save");
    await t.screen.waitForWindow(QUESTION);
    await t.screenshot("1-question");
    // Whatever No and Escape might have written was sent before this question opened.
    assert.deepEqual(await readFile(file), original, "No and Escape write nothing");
    assert.deepEqual(await t.page.alerts(), []);
    await t.dialogs.answerQuestion(QUESTION, "yes");

    await t.screen.waitForWindow(TITLES.messageBox);
    await t.screenshot("2-saved-message");
    assert.deepEqual(await readFile(file), utf8("一\n二\n三"), "UTF-8, no byte-order mark, line feeds");
    const saved = await t.page.waitFor("the saved badge", (page) => !page.badgeUnsaved);
    assert.deepEqual([saved.badge, saved.fileName], ["保存済み", "ch1.txt"]);
    assert.deepEqual(await t.page.alerts(), ["上書き保存しました。"]);
    await t.dialogs.acknowledgeMessage();
  }),
);
