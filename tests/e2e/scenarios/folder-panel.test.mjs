// Choosing a manuscript folder in the real folder chooser, reading its sorted list and counts,
// walking down into a subfolder and back up, and never above the manuscript folder.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { layOut, snapshot } from "../lib/disk.mjs";
import { runScenario } from "../lib/scenario.mjs";

const MANUSCRIPT = {
  "第10話.txt": "十",
  "第2話.txt": "二",
  "CHAPTER.TXT": "chapter",
  "memo.md": "not a manuscript",
  "memo.txt.bak": "not a manuscript either",
  part2: { "scene.txt": "場面" },
  Part10: {},
  "notes.txt": {}, // a folder, whatever its name says
  link: { linkTo: "第2話.txt" },
};

// [scenario, where the manuscript folder lies]
const PLACES = [
  ["folder-inside-home", async ({ home }) => path.join(home.documents, "my-novel")],
  ["folder-outside-home", async ({ outsideFolder }) => path.join(await outsideFolder(), "novel")],
];

for (const [scenario, placeFolder] of PLACES) {
  test(scenario, () =>
    runScenario(scenario, async (t) => {
      const root = await placeFolder(t);
      await layOut(root, MANUSCRIPT);
      const before = await snapshot(root);

      await t.page.click("open-folder-button");
      await t.dialogs.chooseFolder(root);
      const top = await t.page.waitFor("the manuscript folder's list", (page) => page.folderLine === root);
      assert.deepEqual(
        top.entries.map(({ kind, name, path: entryPath }) => [kind, name, entryPath]),
        [
          ["folder", "notes.txt", `${root}/notes.txt`],
          ["folder", "part2", `${root}/part2`],
          ["folder", "Part10", `${root}/Part10`],
          ["file", "CHAPTER.TXT", `${root}/CHAPTER.TXT`],
          ["file", "第2話.txt", `${root}/第2話.txt`],
          ["file", "第10話.txt", `${root}/第10話.txt`],
        ],
      );
      assert.equal(top.countLine, "この階層：フォルダ 3件 / txt 3件");
      assert.equal(top.upDisabled, true, "no way up at the manuscript folder");
      await t.screenshot("1-manuscript-folder");

      await t.page.clickEntry("part2");
      const below = await t.page.waitFor("the subfolder's list", (page) => page.folderLine === `${root}/part2`);
      assert.deepEqual(below.entries, [
        { kind: "file", name: "scene.txt", path: `${root}/part2/scene.txt`, active: false },
      ]);
      assert.equal(below.countLine, "この階層：フォルダ 0件 / txt 1件");
      assert.equal(below.upDisabled, false);
      await t.screenshot("2-subfolder");

      await t.page.click("up-folder-button");
      const back = await t.page.waitFor("the manuscript folder again", (page) => page.folderLine === root);
      assert.deepEqual(back.entries, top.entries);
      assert.equal(back.upDisabled, true, "going up stops at the manuscript folder");

      assert.deepEqual(await snapshot(root), before, "walking the folders writes nothing");
    }),
  );
}
