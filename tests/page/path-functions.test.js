import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openEditor, startHarness } from "./support/editor-page.js";
import { callScriptFunction, SCRIPT_MODULE_ROUTES } from "./support/script-module.js";

// In these strings "\\" is one backslash character of the path.

const FILE_PATHS = [
  // [path, file name, directory, backup default]
  [null, "未保存の原稿", "", "novel_bak.txt"],
  ["", "未保存の原稿", "", "novel_bak.txt"],
  ["C:\\Novels\\chapter1.txt", "chapter1.txt", "C:\\Novels", "C:\\Novels\\chapter1_bak.txt"],
  ["C:\\chapter1.txt", "chapter1.txt", "C:", "C:\\chapter1_bak.txt"],
  ["C:\\Novels\\chapter.final.txt", "chapter.final.txt", "C:\\Novels", "C:\\Novels\\chapter.final_bak.txt"],
  ["C:\\Novels\\CHAPTER.TXT", "CHAPTER.TXT", "C:\\Novels", "C:\\Novels\\CHAPTER_bak.TXT"],
  ["C:\\Novels\\memo", "memo", "C:\\Novels", "C:\\Novels\\memo_bak.txt"],
  ["C:\\my.novels\\memo", "memo", "C:\\my.novels", "C:\\my.novels\\memo_bak.txt"],
  ["C:\\Novels\\.txt", ".txt", "C:\\Novels", "C:\\Novels\\.txt_bak.txt"],
  ["C:\\Novels\\name.", "name.", "C:\\Novels", "C:\\Novels\\name_bak."],
  ["\\\\server\\share\\novels\\ch1.txt", "ch1.txt", "\\\\server\\share\\novels", "\\\\server\\share\\novels\\ch1_bak.txt"],
  ["C:\\Novels/part1\\ch1.txt", "ch1.txt", "C:\\Novels/part1", "C:\\Novels/part1\\ch1_bak.txt"],
  ["/home/user/novels/ch1.txt", "ch1.txt", "/home/user/novels", "/home/user/novels/ch1_bak.txt"],
  ["/ch1.txt", "ch1.txt", "", "/ch1_bak.txt"],
  ["ch1.txt", "ch1.txt", "", "ch1_bak.txt"],
  ["/home/user/novels/", "", "/home/user/novels", "/home/user/novels/_bak.txt"],
];

const FOLDER_PATHS = [
  // [path, parent, comparison form]
  [null, "", ""],
  ["C:\\Novels\\Part1", "C:\\Novels", "c:\\novels\\part1"],
  ["C:\\Novels\\Part1\\", "C:\\Novels", "c:\\novels\\part1"],
  ["C:/Novels/Part1//", "C:/Novels", "c:\\novels\\part1"],
  ["C:/Novels\\/Part1/\\", "C:/Novels\\", "c:\\novels\\\\part1"],
  ["C:\\Novels", "C:", "c:\\novels"],
  ["C:\\", "", "c:"],
  ["C:", "", "c:"],
  ["C:\\\\Novels", "C:\\", "c:\\\\novels"],
  ["\\\\server\\share\\novels", "\\\\server\\share", "\\\\server\\share\\novels"],
  ["\\\\server\\share", "\\\\server", "\\\\server\\share"],
  ["/home/user/novels", "/home/user", "\\home\\user\\novels"],
  ["/home", "", "\\home"],
  ["/", "", ""],
  ["novels", "", "novels"],
  ["/Ünïcode/ΣΊΣΥΦΟΣ", "/Ünïcode", "\\ünïcode\\σίσυφος"],
];

const ROOT_TESTS = [
  // [manuscript folder, folder, isInsideRootFolder, canMoveUpFolder]
  ["C:\\Novels", "C:\\Novels", true, false],
  ["C:\\Novels", "C:\\Novels\\Part1", true, true],
  ["C:\\Novels", "c:\\NOVELS\\part1", true, true],
  ["C:/Novels", "C:\\Novels\\Part1", true, true],
  ["C:\\Novels\\", "C:\\Novels", true, false],
  ["C:\\Novels", "C:\\Novels2", false, false],
  ["C:\\Novels", "C:\\Novels2\\x", false, false],
  ["C:\\Novels", "C:\\", false, false],
  ["C:\\Novels", "D:\\Other", false, false],
  ["C:\\", "C:", true, false],
  ["C:\\", "C:\\Novels", true, true],
  ["C:\\", "C:\\\\Novels", true, true],
  ["\\\\server\\share", "\\\\SERVER\\share\\novels", true, true],
  ["/home/user/novels", "/home/user/novels/part1", true, true],
  ["/", "/home", true, true],
  [null, "C:\\Novels", false, false],
  ["C:\\Novels", null, false, false],
  ["", "C:\\Novels", false, false],
  ["C:\\Novels", "", false, false],
];

const JOINS = [
  // [directory, file name, joined]
  ["C:\\Novels", "ch1.txt", "C:\\Novels\\ch1.txt"],
  ["C:/Novels\\Part1", "ch1.txt", "C:/Novels\\Part1\\ch1.txt"],
  ["C:/Novels", "ch1.txt", "C:/Novels/ch1.txt"],
  ["/home/user/novels", "ch1.txt", "/home/user/novels/ch1.txt"],
  ["C:\\", "Novels", "C:\\\\Novels"],
  ["C:", "Novels", "C:/Novels"],
  ["\\\\server\\share", "novels", "\\\\server\\share\\novels"],
];

let harness;
let editor;
before(async () => {
  harness = await startHarness(SCRIPT_MODULE_ROUTES);
  editor = await openEditor(harness, { pagePath: "/script-module.html" });
});
after(async () => {
  await editor?.close();
  await harness?.close();
});

const call = (name, args, folders) => callScriptFunction(editor.page, name, args, folders);

describe("file paths", () => {
  for (const [filePath, fileName, directory, backup] of FILE_PATHS) {
    test(`${filePath}`, async () => {
      assert.equal(await call("getFileNameFromPath", [filePath]), fileName);
      assert.equal(await call("getDirectoryFromPath", [filePath]), directory);
      assert.equal(await call("getBackupDefaultPath", [filePath]), backup);
    });
  }
});

describe("folder paths", () => {
  for (const [folderPath, parent, form] of FOLDER_PATHS) {
    test(`${folderPath}`, async () => {
      assert.equal(await call("getParentDirectoryPath", [folderPath]), parent);
      assert.equal(await call("normalizePathForCompare", [folderPath]), form);
    });
  }
});

describe("inside the manuscript folder, and whether the up-folder button can climb", () => {
  for (const [root, folder, inside, canMoveUp] of ROOT_TESTS) {
    test(`${folder} under ${root}`, async () => {
      assert.equal(await call("isInsideRootFolder", [folder], { root, current: null }), inside);
      assert.equal(await call("canMoveUpFolder", [], { root, current: folder }), canMoveUp);
    });
  }
});

describe("joinPath", () => {
  for (const [directory, fileName, joined] of JOINS) {
    test(`${directory} + ${fileName}`, async () => {
      assert.equal(await call("joinPath", [directory, fileName]), joined);
    });
  }
});
