// Typing into an opened manuscript: the badge turns to unsaved, the phone-width preview and the
// length count follow every key, and nothing reaches the disk until the writer saves.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { layOut, snapshot } from "../lib/disk.mjs";
import { runScenario } from "../lib/scenario.mjs";

test("edit", () =>
  runScenario("edit", async (t) => {
    const root = path.join(t.home.documents, "novel");
    await layOut(root, { "ch1.txt": "第一章😀" });
    const before = await snapshot(root);

    await t.page.click("open-file-button");
    await t.dialogs.chooseFile(path.join(root, "ch1.txt"));
    await t.page.waitFor("ch1.txt in the editor", (page) => page.fileName === "ch1.txt");

    // The count is in UTF-16 code units: the emoji counts two, the line break one.
    await t.page.type("\n猫が鳴いた。");
    const edited = await t.page.waitFor("the typed text", (page) => page.text === "第一章😀\n猫が鳴いた。");
    assert.deepEqual(
      [edited.badge, edited.badgeUnsaved, edited.fileName, edited.count, edited.preview, edited.previewPlaceholder],
      ["未保存変更あり", true, "ch1.txt", "12", "第一章😀\n猫が鳴いた。", false],
    );
    await t.screenshot("1-edited");

    assert.deepEqual(await snapshot(root), before, "editing alone writes nothing");
  }),
);
