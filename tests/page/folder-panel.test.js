import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import {
  fileEntry,
  folderEntry,
  linkEntry,
  openEditor,
  START_STATE,
  startHarness,
} from "./support/editor-page.js";
import { CONFINEMENT_ALERT, DISCARD_QUESTION, ERROR_MESSAGES, UNSAVED_TITLE } from "./support/messages.js";

const ROOT = "C:\\Novels";
const FOLDER_OPTIONS = { directory: true, multiple: false, recursive: true };
const NO_TXT_NOTE = "この階層に .txt ファイルはありません。サブフォルダを開くか、別の原稿フォルダを選択してください。";
const EMPTY_PLACEHOLDER =
  "このフォルダには、表示できるフォルダまたは .txt ファイルがありません。\n" +
  "Daziv Uzivad【Orvane】では、編集対象として .txt ファイルのみを表示します。";

const folderItem = (folder, name) => ({ className: "folder-item", path: `${folder}\\${name}`, text: name });
const fileItem = (folder, name, active = false) => ({
  className: active ? "file-item active" : "file-item",
  path: `${folder}\\${name}`,
  text: name,
});
const note = (text) => ({ className: "file-placeholder", path: null, text });
const countLine = (folders, files) => `この階層：フォルダ ${folders}件 / txt ${files}件`;

// [name, listing in the service's order, count line, the list as shown]
const LISTINGS = [
  [
    "folders first, then .txt files, each sorted by name with numbers by value",
    [
      fileEntry("第10話.txt"), fileEntry("memo.md"), fileEntry("第2話.txt"), fileEntry("CHAPTER.TXT"),
      folderEntry("part2"), folderEntry("Part10"), folderEntry("notes.txt"), linkEntry("link"),
    ],
    countLine(3, 3),
    [
      folderItem(ROOT, "notes.txt"), folderItem(ROOT, "part2"), folderItem(ROOT, "Part10"),
      fileItem(ROOT, "CHAPTER.TXT"), fileItem(ROOT, "第2話.txt"), fileItem(ROOT, "第10話.txt"),
    ],
  ],
  [
    "names equal but for letter case keep the listing's order",
    [fileEntry("a.txt"), fileEntry("B.txt"), fileEntry("A.txt"), fileEntry("b.txt")],
    countLine(0, 4),
    [fileItem(ROOT, "a.txt"), fileItem(ROOT, "A.txt"), fileItem(ROOT, "B.txt"), fileItem(ROOT, "b.txt")],
  ],
  [
    "a file named .txt is a text file; memo.txt.bak and links to folders are left out",
    [fileEntry("memo.txt.bak"), fileEntry(".txt"), linkEntry("linked-folder"), linkEntry("linked.txt")],
    countLine(0, 1),
    [fileItem(ROOT, ".txt")],
  ],
  [
    "only other files: the empty placeholder",
    [fileEntry("memo.md"), fileEntry("draft.docx")],
    countLine(0, 0),
    [note(EMPTY_PLACEHOLDER)],
  ],
  ["an empty folder: the empty placeholder", [], countLine(0, 0), [note(EMPTY_PLACEHOLDER)]],
  [
    "folders and no .txt file: the folders, then the note",
    [folderEntry(".git"), folderEntry("資料"), fileEntry("表紙.png")],
    countLine(2, 0),
    [folderItem(ROOT, ".git"), folderItem(ROOT, "資料"), note(NO_TXT_NOTE)],
  ],
  [
    "names with markup characters show as written",
    [fileEntry("<b>太字</b>&amp;.txt")],
    countLine(0, 1),
    [fileItem(ROOT, "<b>太字</b>&amp;.txt")],
  ],
  [
    "counts are grouped by thousands",
    [...Array.from({ length: 1234 }, (_, i) => folderEntry(`f${i}`)), ...Array.from({ length: 5 }, (_, i) => fileEntry(`${i}.txt`))],
    countLine("1,234", 5),
    null,
  ],
];

let harness;
before(async () => {
  harness = await startHarness();
});
after(() => harness?.close());

describe("listing a manuscript folder", () => {
  let editor;
  before(async () => {
    editor = await openEditor(harness);
  });
  after(() => editor?.close());

  for (const [name, entries, expectedCount, expectedList] of LISTINGS) {
    test(name, async () => {
      await editor.mark();
      await editor.chooseFolder(ROOT, entries);
      assert.deepEqual(await editor.callsSinceMark(), [
        { member: "open", args: [FOLDER_OPTIONS] },
        { member: "readDir", args: [ROOT] },
      ]);
      const state = await editor.state();
      assert.equal(state.folderLine, ROOT);
      assert.equal(state.countLine, expectedCount);
      assert.equal(state.upDisabled, true);
      if (expectedList) {
        assert.deepEqual(state.list, expectedList);
      }
    });
  }

  test("entries show their kind's prefix before the bare name", async () => {
    await editor.chooseFolder(ROOT, [folderEntry("章"), fileEntry("一.txt")]);
    const prefixes = await editor.page.$$eval("#file-list button", (buttons) =>
      buttons.map((b) => [getComputedStyle(b, "::before").content, b.textContent]),
    );
    assert.deepEqual(prefixes, [
      ['"📁 "', "章"],
      ['"📄 "', "一.txt"],
    ]);
  });
});

describe("walking the manuscript folder", () => {
  const PART1 = `${ROOT}\\Part1`;

  test("down into a subfolder and back up, never above the manuscript folder", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
    await editor.answer("readDir", { value: [folderEntry("Sub"), fileEntry("ch1.txt")] });
    await editor.click(".folder-item");
    let state = await editor.state();
    assert.deepEqual([state.folderLine, state.upDisabled], [PART1, false]);
    assert.deepEqual(state.list, [folderItem(PART1, "Sub"), fileItem(PART1, "ch1.txt")]);

    await editor.answer("readDir", { value: [folderEntry("Part1")] });
    await editor.click("#up-folder-button");
    state = await editor.state();
    assert.deepEqual([state.folderLine, state.upDisabled], [ROOT, true]);

    // At the manuscript folder the button does nothing, even when clicked through script.
    await editor.mark();
    await editor.page.evaluate(() => {
      const button = document.getElementById("up-folder-button");
      button.disabled = false;
      button.click();
    });
    await editor.settle();
    assert.deepEqual(await editor.callsSinceMark(), []);
    assert.deepEqual((await editor.calls("readDir")).map((c) => c.args[0]), [ROOT, PART1, ROOT]);
    await editor.close();
  });

  test("a drive root: doubled backslash below it, and back up to the root", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder("D:\\", [folderEntry("Novels")]);
    const doubled = "D:\\\\Novels";
    assert.equal((await editor.state()).list[0].path, doubled);
    await editor.answer("readDir", { value: [] });
    await editor.click(".folder-item");
    assert.deepEqual(
      (({ folderLine, upDisabled }) => ({ folderLine, upDisabled }))(await editor.state()),
      { folderLine: doubled, upDisabled: false },
    );
    await editor.answer("readDir", { value: [folderEntry("Novels")] });
    await editor.click("#up-folder-button");
    assert.deepEqual((await editor.calls("readDir")).map((c) => c.args[0]), ["D:\\", doubled, "D:\\"]);
    assert.equal((await editor.state()).upDisabled, true);
    await editor.close();
  });

  test("walking asks nothing and leaves unsaved text as it was", async () => {
    const editor = await openEditor(harness);
    await editor.edit("書きかけ");
    await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
    await editor.answer("readDir", { value: [] });
    await editor.click(".folder-item");
    await editor.answer("readDir", { value: [] });
    await editor.click("#up-folder-button");
    const state = await editor.state();
    assert.deepEqual([state.text, state.badgeUnsaved, state.fileName], ["書きかけ", true, "未保存の原稿"]);
    assert.deepEqual(await editor.calls("ask"), []);
    await editor.close();
  });

  // [name, file opened through the chooser, up-folder button disabled, what the up click lists]
  const OPENED_ELSEWHERE = [
    ["a file below the manuscript folder: the button climbs from its folder", `${ROOT}\\Part2\\Sub\\ch.txt`, false, `${ROOT}\\Part2`],
    ["a file in the manuscript folder itself", `${ROOT}\\ch.txt`, true, null],
    ["a file outside the manuscript folder", "C:\\Other\\ch.txt", true, null],
    ["a file in a folder that only begins like it", "C:\\Novels2\\ch.txt", true, null],
  ];
  for (const [name, filePath, upDisabled, climbsTo] of OPENED_ELSEWHERE) {
    test(name, async () => {
      const editor = await openEditor(harness);
      await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
      await editor.answer("readDir", { value: [fileEntry("ch.txt")] });
      await editor.click(".folder-item");
      const panel = await editor.state();

      await editor.openFile(filePath, "本文");
      let state = await editor.state();
      assert.equal(state.upDisabled, upDisabled);
      assert.deepEqual([state.folderLine, state.countLine, state.list], [panel.folderLine, panel.countLine, panel.list]);

      if (climbsTo) {
        await editor.answer("readDir", { value: [] });
        await editor.click("#up-folder-button");
        assert.equal((await editor.calls("readDir")).at(-1).args[0], climbsTo);
      } else {
        // The entries of the listed folder still work.
        await editor.answer("readTextFile", { value: "別の本文" });
        await editor.click(".file-item");
        state = await editor.state();
        assert.deepEqual([state.text, state.list[0].className], ["別の本文", "file-item active"]);
      }
      await editor.close();
    });
  }

  test("an entry of the previous list outside a newly chosen folder brings the confinement alert", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
    await editor.answer("open", { value: "C:\\Elsewhere" });
    await editor.click("#open-folder-button");
    await editor.waitForPending("readDir");

    await editor.mark();
    await editor.click(".folder-item");
    assert.deepEqual(await editor.callsSinceMark(), [{ member: "alert", args: [CONFINEMENT_ALERT] }]);
    await editor.release("readDir", { value: [] });
    await editor.settle();
    assert.equal((await editor.state()).folderLine, "C:\\Elsewhere");
    await editor.close();
  });
});

describe("failures and cancels in the folder panel", () => {
  const LISTING_FAILURE = { error: "failed to read directory at path: C:\\Gone with error: The system cannot find the path specified. (os error 3)" };

  test("a cancelled chooser keeps the manuscript folder, its list and the button", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
    await editor.answer("readDir", { value: [] });
    await editor.click(".folder-item");
    const before = await editor.state();
    await editor.answer("open", { value: null });
    await editor.click("#open-folder-button");
    assert.deepEqual(await editor.state(), before);
    assert.equal(before.upDisabled, false);
    await editor.close();
  });

  // [name, how the choice fails]
  const FAILED_CHOICES = [
    ["the listing of the chosen folder fails", [{ value: "C:\\Gone" }], [LISTING_FAILURE]],
    ["the chooser itself fails", [{ error: "Command plugin:dialog|open not allowed by ACL" }], []],
  ];
  for (const [name, openAnswers, readDirAnswers] of FAILED_CHOICES) {
    test(`${name}: the manuscript folder is forgotten and the list stays usable`, async () => {
      const editor = await openEditor(harness);
      await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
      await editor.answer("readDir", { value: [folderEntry("Deep")] });
      await editor.click(".folder-item");
      const before = await editor.state();
      assert.equal(before.upDisabled, false);

      await editor.answer("open", ...openAnswers);
      await editor.answer("readDir", ...readDirAnswers);
      await editor.click("#open-folder-button");
      assert.deepEqual(await editor.state(), { ...before, upDisabled: true });
      assert.deepEqual(await editor.alerts(), [ERROR_MESSAGES.generic]);

      // No confinement any more, and the button stays disabled below the old folder.
      await editor.answer("readDir", { value: [] });
      await editor.click(".folder-item");
      const state = await editor.state();
      assert.deepEqual([state.folderLine, state.upDisabled], [`${ROOT}\\Part1\\Deep`, true]);
      await editor.close();
    });
  }

  test("a folder entry whose listing fails reports it and keeps the stale list", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(ROOT, [folderEntry("Gone"), fileEntry("a.txt")]);
    const before = await editor.state();
    await editor.answer("readDir", LISTING_FAILURE);
    await editor.click(".folder-item");
    assert.deepEqual(await editor.state(), before);
    assert.deepEqual(await editor.alerts(), [ERROR_MESSAGES.generic]);
    await editor.close();
  });

  test("a failed listing from the up-folder button reports it and changes nothing", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
    await editor.answer("readDir", { value: [] });
    await editor.click(".folder-item");
    const before = await editor.state();
    await editor.answer("readDir", { error: "failed to read directory at path: C:\\Novels\\scope with error: denied" });
    await editor.click("#up-folder-button");
    assert.deepEqual(await editor.state(), before);
    assert.deepEqual(await editor.alerts(), [ERROR_MESSAGES.folder]);
    await editor.close();
  });
});

describe("file entries", () => {
  const FILE = `${ROOT}\\一.txt`;

  // [name, unsaved text first, answer to the question, whether the file is read]
  const CLICKS = [
    ["nothing unsaved: read at once", false, null, true],
    ["unsaved, answered No: nothing changes", true, false, false],
    ["unsaved, answered Yes: read", true, true, true],
  ];
  for (const [name, unsaved, answer, read] of CLICKS) {
    test(name, async () => {
      const editor = await openEditor(harness);
      await editor.chooseFolder(ROOT, [fileEntry("一.txt"), fileEntry("二.txt")]);
      if (unsaved) {
        await editor.edit("書きかけ");
      }
      const before = await editor.state();
      if (answer !== null) {
        await editor.answer("ask", { value: answer });
      }
      await editor.answer("readTextFile", { value: "一の本文" });
      await editor.mark();
      await editor.click(".file-item");

      const expectedCalls = [];
      if (answer !== null) {
        expectedCalls.push({ member: "ask", args: [DISCARD_QUESTION, UNSAVED_TITLE] });
      }
      if (read) {
        expectedCalls.push({ member: "readTextFile", args: [FILE] });
      }
      assert.deepEqual(await editor.callsSinceMark(), expectedCalls);
      const state = await editor.state();
      if (read) {
        assert.deepEqual(
          [state.text, state.fileName, state.badgeUnsaved, state.list.map((e) => e.className)],
          ["一の本文", "一.txt", false, ["file-item active", "file-item"]],
        );
      } else {
        assert.deepEqual(state, before);
      }
      await editor.close();
    });
  }

  test("the open file's entry is active only under exactly its path text", async () => {
    const editor = await openEditor(harness);
    await editor.openFile("c:\\novels\\一.txt", "本文");
    await editor.chooseFolder(ROOT, [fileEntry("一.txt")]);
    assert.equal((await editor.state()).list[0].className, "file-item");
    await editor.openFile(FILE, "本文");
    assert.equal((await editor.state()).list[0].className, "file-item active");
    await editor.close();
  });

  test("a failed read from an entry reports it and keeps the text", async () => {
    const editor = await openEditor(harness);
    await editor.chooseFolder(ROOT, [fileEntry("一.txt")]);
    await editor.edit("書きかけ");
    const before = await editor.state();
    await editor.answer("ask", { value: true });
    await editor.answer("readTextFile", { error: "Command plugin:fs|read_text_file not allowed by ACL" });
    await editor.click(".file-item");
    assert.deepEqual(await editor.state(), before);
    assert.deepEqual(await editor.alerts(), [ERROR_MESSAGES.read]);
    await editor.close();
  });
});

test("a new manuscript returns the panel to its start look while below the manuscript folder", async () => {
  const editor = await openEditor(harness);
  await editor.chooseFolder(ROOT, [folderEntry("Part1")]);
  await editor.answer("readDir", { value: [fileEntry("ch.txt")] });
  await editor.click(".folder-item");
  await editor.answer("ask", { value: true });
  await editor.runAction("new");
  assert.deepEqual(await editor.state(), { ...START_STATE, action: "new" });

  // The manuscript folder is forgotten: a file opened below it gives nothing to climb to.
  await editor.openFile(`${ROOT}\\Part1\\ch.txt`, "本文");
  assert.equal((await editor.state()).upDisabled, true);
  await editor.close();
});
