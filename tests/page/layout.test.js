import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { fileEntry, folderEntry, openEditor, startHarness } from "./support/editor-page.js";
import { layoutProblems, measureLayout } from "./support/layout-probe.js";

// Waits until the page's transitions (a hovered button's colours) have run to their end, however
// slowly the machine draws them.
const untilStill = (page) => page.waitForFunction(() => document.getAnimations().length === 0);

const ARTIFACTS = fileURLToPath(new URL("../artifacts/", import.meta.url));

const PASSAGE = [
  "　吾輩は猫である。名前はまだ無い。",
  "　どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
  "",
  "　吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。",
  "「この書生というのは時々我々を捕えて煮て食うという話である。」",
  "",
  "　しかしその当時は何という考もなかったから別段恐しいとも思わなかった。",
].join("\n");
const MANUSCRIPT = [PASSAGE, PASSAGE, PASSAGE].join("\n\n");

const LONG_FOLDER = "/home/writer/Documents/長編小説/第一部_とても長いフォルダ名がここに続いてサイドバーの幅を超える";

const manyEntries = () => [
  ...Array.from({ length: 12 }, (_, i) => folderEntry(`第${i + 1}部`)),
  ...Array.from({ length: 40 }, (_, i) => fileEntry(`第${i + 1}話_とても長い章の題名がここに入ります.txt`)),
];

let harness;
before(async () => {
  harness = await startHarness();
  await mkdir(ARTIFACTS, { recursive: true });
});
after(() => harness?.close());

describe("layout", () => {
  // [name, viewport]
  const VIEWPORTS = [
    ["at the minimum size", { width: 1280, height: 720 }],
    ["wider: only the editor pane grows", { width: 1600, height: 720 }],
    ["higher: the panes and the file list limit grow", { width: 1280, height: 1000 }],
  ];
  for (const [name, viewport] of VIEWPORTS) {
    test(name, async () => {
      const editor = await openEditor(harness, { viewport });
      await editor.openFile("/home/writer/novels/吾輩は猫である_第一章_とても長いファイル名の原稿.txt", MANUSCRIPT);
      await editor.chooseFolder(LONG_FOLDER, manyEntries());
      const measured = await editor.page.evaluate(measureLayout);
      assert.deepEqual(layoutProblems(measured), []);
      await editor.close();
    });
  }

  test("at the minimum size: the editor pane is 540 wide and the file list at most 446 high", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(LONG_FOLDER, manyEntries());
    const { editorPane, fileList, fileListMaxHeight } = await editor.page.evaluate(measureLayout);
    assert.deepEqual([editorPane.width, fileListMaxHeight, fileList.height], [540, 446, 446]);
    await editor.close();
  });

  test("the page itself does not scroll; the four regions do", async () => {
    const editor = await openEditor(harness);
    await editor.edit([MANUSCRIPT, MANUSCRIPT].join("\n"));
    await editor.chooseFolder(LONG_FOLDER, manyEntries());
    const scrolled = await editor.page.evaluate(() => {
      window.scrollTo(0, 500);
      return {
        page: window.scrollY,
        regions: [".sidebar", ".file-list", "#novel-input", ".phone-preview"].map((selector) => {
          const region = document.querySelector(selector);
          region.scrollTop = 100;
          return region.scrollTop > 0;
        }),
      };
    });
    assert.deepEqual(scrolled, { page: 0, regions: [true, true, true, true] });
    await editor.close();
  });

  test("a long file name is cut with an ellipsis; the box stays between 180 and 280 wide", async () => {
    const editor = await openEditor(harness);
    const widths = [];
    for (const name of ["a.txt", "とても長いファイル名".repeat(6) + ".txt"]) {
      await editor.openFile(`/novels/${name}`, "本文");
      widths.push(
        await editor.page.evaluate(() => {
          const name = document.getElementById("current-file-name");
          return {
            box: document.querySelector(".current-file-box").getBoundingClientRect().width,
            cut: name.scrollWidth > name.clientWidth,
            lines: Math.round(name.getBoundingClientRect().height / 16.9),
          };
        }),
      );
    }
    assert.deepEqual(widths, [
      { box: 180, cut: false, lines: 1 },
      { box: 280, cut: true, lines: 1 },
    ]);
    await editor.close();
  });

  test("looks: placeholder ink after start-up, badge colours, disabled and active entries", async () => {
    const editor = await openEditor(harness);
    const style = (selector, property) =>
      editor.page.$eval(selector, (e, p) => getComputedStyle(e).getPropertyValue(p), property);
    assert.equal(await style("#preview-text", "color"), "rgb(143, 135, 125)");
    assert.equal(await style("#save-status", "background-color"), "rgb(82, 111, 86)");
    await editor.edit("本文");
    assert.equal(await style("#preview-text", "color"), "rgb(36, 31, 26)");
    assert.equal(await style("#save-status", "background-color"), "rgb(154, 90, 66)");

    await editor.page.hover("#up-folder-button");
    assert.deepEqual(
      [await style("#up-folder-button", "cursor"), await style("#up-folder-button", "background-color")],
      ["not-allowed", "rgb(37, 43, 52)"],
    );

    await editor.chooseFolder("/novels", [fileEntry("一.txt")]);
    await editor.answer("ask", { value: true });
    await editor.openFile("/novels/一.txt", "本文");
    await editor.page.hover(".file-item");
    await untilStill(editor.page);
    assert.equal(await style(".file-item", "border-top-color"), "rgb(215, 194, 154)");

    await editor.page.focus("#novel-input");
    await untilStill(editor.page);
    assert.deepEqual(
      [await style("#novel-input", "outline-style"), await style("#novel-input", "border-top-color"), await style("#novel-input", "resize")],
      ["none", "rgb(138, 111, 69)", "none"],
    );
    await editor.close();
  });
});

describe("screenshots", () => {
  test("the editor with a Japanese manuscript loaded", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder("/home/writer/Documents/小説", [
      folderEntry("資料"),
      folderEntry("第二部"),
      fileEntry("第1話_出会い.txt"),
      fileEntry("第2話_旅立ち.txt"),
      fileEntry("第10話_帰郷.txt"),
    ]);
    await editor.answer("readTextFile", { value: MANUSCRIPT });
    await editor.click(".file-item");
    await editor.edit(`${MANUSCRIPT}\n　続きを書く。`);
    await editor.page.screenshot({ path: `${ARTIFACTS}editor-manuscript.png` });
    await editor.close();
  });

  test("the folder panel with a long list", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(LONG_FOLDER, manyEntries());
    await editor.page.screenshot({ path: `${ARTIFACTS}editor-long-folder-list.png` });
    await editor.close();
  });
});
