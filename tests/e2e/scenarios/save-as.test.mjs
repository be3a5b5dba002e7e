// Saving a new manuscript under a name typed without ".txt": the chooser adds the extension, the
// file holds the text, and the editor takes the new file as its current one.
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { layOut, utf8 } from "../lib/disk.mjs";
import { TITLES } from "../lib/dialogs.mjs";
import { runScenario } from "../lib/scenario.mjs";

test("save-as", () =>
  runScenario("save-as", async (t) => {
    const folder = path.join(t.home.documents, "novel");
    await layOut(folder, {});
    await t.page.type("第二章\n始まり");
    await t.page.waitFor("the typed text", (page) => page.text === "第二章\n始まり");
    await t.page.recordAlerts();

    await t.page.runAction("save-as");
    await t.dialogs.saveAs(path.join(folder, "chapter-two"), {
      beforeConfirm: () => t.screenshot("1-name-typed"),
    });

    await t.screen.waitForWindow(TITLES.messageBox);
    assert.deepEqual(await readdir(folder), ["chapter-two.txt"]);
    assert.deepEqual(await readFile(path.join(folder, "chapter-two.txt")), utf8("第二章\n始まり"));
    const saved = await t.page.waitFor("the new current file", (page) => page.fileName === "chapter-two.txt");
    assert.deepEqual([saved.badge, saved.badgeUnsaved, saved.text], ["保存済み", false, "第二章\n始まり"]);
    assert.deepEqual(await t.page.alerts(), ["保存しました。"]);
    await t.screenshot("2-saved");
    await t.dialogs.acknowledgeMessage();
  }),
);
