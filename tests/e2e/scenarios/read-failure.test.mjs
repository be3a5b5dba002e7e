// A listed manuscript that has gone from the disk: clicking it shows the generic error message in
// a message box, and the editor keeps the manuscript it had.
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { layOut, snapshot } from "../lib/disk.mjs";
import { TITLES } from "../lib/dialogs.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { ERROR_MESSAGES } from "../../page/support/messages.js";

test("read-failure", () =>
  runScenario("read-failure", async (t) => {
    const root = path.join(t.home.documents, "novel");
    await layOut(root, { "ch1.txt": "第一章", "ch2.txt": "第二章" });

    await t.page.click("open-folder-button");
    await t.dialogs.chooseFolder(root);
    await t.page.waitFor("the list", (page) => page.folderLine === root);
    await t.page.clickEntry("ch1.txt");
    const working = await t.page.waitFor("ch1.txt in the editor", (page) => page.fileName === "ch1.txt");
    await rm(path.join(root, "ch2.txt"));
    const before = await snapshot(root);
    await t.page.recordAlerts();

    await t.page.clickEntry("ch2.txt");
    await t.screen.waitForWindow(TITLES.messageBox);
    await t.screenshot("1-error-message");
    assert.deepEqual(await t.page.alerts(), [ERROR_MESSAGES.generic]);
    assert.deepEqual(await t.page.read(), working, "the editor keeps ch1.txt");
    await t.dialogs.acknowledgeMessage();

    assert.deepEqual(await snapshot(root), before, "a failed read writes nothing");
  }),
);
