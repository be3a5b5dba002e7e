// The editor's fixed layout in the program's own web view at its minimum window size, with a
// long folder list and a long manuscript: the columns keep their widths, the file list stops at
// its limit and the page itself never scrolls.
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { layoutProblems, measureLayout } from "../../page/support/layout-probe.js";
import { layOut, snapshot } from "../lib/disk.mjs";
import { runScenario } from "../lib/scenario.mjs";

const LINE = "　吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";

test("layout", () =>
  runScenario("layout", async (t) => {
    const root = path.join(t.home.documents, "長編");
    const numbered = (count, entry) => Object.fromEntries(Array.from({ length: count }, (_, i) => entry(i + 1)));
    const chapters = numbered(40, (n) => [`第${n}話_長い章の題名.txt`, LINE]);
    const parts = numbered(8, (n) => [`第${n}部`, {}]);
    await layOut(root, { ...parts, ...chapters, "manuscript.txt": Array(80).fill(LINE).join("\n") });
    const before = await snapshot(root);

    await t.page.click("open-folder-button");
    await t.dialogs.chooseFolder(path.dirname(root));
    await t.page.waitFor("the documents folder", (page) => page.folderLine === path.dirname(root));
    await t.page.clickEntry("長編");
    await t.page.waitFor("the long list", (page) => page.entries.length === 49);
    await t.page.clickEntry("manuscript.txt");
    await t.page.waitFor("the long manuscript", (page) => page.fileName === "manuscript.txt");

    const measured = await t.session.executeScript(`return (${measureLayout})()`);
    assert.deepEqual(measured.viewport, { width: 1280, height: 720 });
    assert.deepEqual(layoutProblems(measured), []);
    // Whole pixels: the web view lays out in fractions of a pixel.
    const { sidebar, editorPane, previewPane, phonePreview, fileList, fileListMaxHeight } = measured;
    const widths = [sidebar, editorPane, previewPane, phonePreview].map((box) => Math.round(box.width));
    assert.deepEqual(widths, [260, 540, 410, 360]);
    assert.deepEqual([fileListMaxHeight, fileList.height].map(Math.round), [446, 446]);
    // The engine's native list was taller than its neighbours; the page draws its own.
    assert.deepEqual(
      measured.actionControls.map(({ name, height }) => [name, height]),
      [
        ["open-file-button", 42],
        ["action-select", 42],
        ["run-action-button", 42],
        ["status-box", 42],
      ],
    );
    await t.screenshot("1-minimum-size");
    assert.deepEqual(await snapshot(root), before, "viewing writes nothing");
  }),
);
