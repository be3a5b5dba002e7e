// A backup under the proposed name: the save chooser opens in the manuscript's folder with
// "<name>_bak.txt" in its name box, the copy holds the text as it stands, and the manuscript, its
// name and its unsaved state stay as they were.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { layOut, utf8 } from "../lib/disk.mjs";
import { TITLES } from "../lib/dialogs.mjs";
import { runScenario } from "../lib/scenario.mjs";

test("backup", () =>
  runScenario("backup", async (t) => {
    const folder = path.join(t.home.documents, "novel");
    await layOut(folder, { "ch1.txt": "第一章" });

    await t.page.click("open-file-button");
    await t.dialogs.chooseFile(path.join(folder, "ch1.txt"));
    await t.page.waitFor("ch1.txt in the editor", (page) => page.fileName === "ch1.txt");
    await t.page.type("\n加筆");
    await t.page.waitFor("the edit", (page) => page.badgeUnsaved);
    await t.page.recordAlerts();

    await t.page.runAction("backup");
    await t.screen.waitForWindow(TITLES.saveChooser);
    await t.screenshot("1-proposed-name");
    // Return takes the name box and the folder as proposed: the copy lands where they point.
    await t.dialogs.acceptProposedSave();

    await t.screen.waitForWindow(TITLES.messageBox);
    assert.deepEqual(await readFile(path.join(folder, "ch1_bak.txt")), utf8("第一章\n加筆"));
    assert.deepEqual(await readFile(path.join(folder, "ch1.txt")), utf8("第一章"), "the manuscript is untouched");
    assert.deepEqual(await t.page.alerts(), ["バックアップを保存しました。"]);
    const after = await t.page.read();
    assert.deepEqual([after.fileName, after.badge, after.badgeUnsaved], ["ch1.txt", "未保存変更あり", true]);
    await t.screenshot("2-backed-up");
    await t.dialogs.acknowledgeMessage();
  }),
);
