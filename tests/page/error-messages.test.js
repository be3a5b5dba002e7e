import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openEditor, startHarness } from "./support/editor-page.js";
import { ERROR_MESSAGES } from "./support/messages.js";

const DOCS = "/home/writer/Documents";

// [name, how the read of a chosen file fails, message shown]
const FAILURES = [
  ["a file that cannot be opened", { error: `failed to open file at path: ${DOCS}/ch1.txt with error: No such file or directory (os error 2)` }, "generic"],
  ["a file in a folder named telescope", { error: `failed to open file at path: ${DOCS}/telescope/ch1.txt with error: Permission denied (os error 13)` }, "folder"],
  ["a read that fails after opening", { error: `failed to read file as text at path: ${DOCS}/ch1.txt with error: Input/output error (os error 5)` }, "generic"],
  ["a write that fails", { error: `failed to write bytes to file at path: ${DOCS}/ch1.txt with error: failed to write whole buffer` }, "generic"],
  ["a listing that fails", { error: `failed to read directory at path: ${DOCS}/x with error: Not a directory (os error 20)` }, "generic"],
  ["a path outside the reach", { error: "forbidden path: /etc/passwd" }, "generic"],
  ["a refused write", { error: "Command plugin:fs|write_text_file not allowed by ACL" }, "save"],
  ["a refused read", { error: "Command plugin:fs|read_text_file not allowed by ACL" }, "read"],
  ["a refused listing", { error: "Command plugin:fs|read_dir not allowed by ACL" }, "generic"],
  ["a refused chooser", { error: "Command plugin:dialog|open not allowed by ACL" }, "generic"],
  ["a path holding readTextFile", { error: `forbidden path: ${DOCS}/readTextFile/a.txt` }, "read"],
  ["a path holding writeTextFile", { error: `forbidden path: ${DOCS}/writeTextFile/a.txt` }, "save"],
  ["each folder key word: allow-read-dir", { error: "permission allow-read-dir missing" }, "folder"],
  ["each folder key word: fs.read_dir", { error: "fs.read_dir failed" }, "folder"],
  ["each folder key word: readDir", { error: "readDir failed" }, "folder"],
  ["each save key word: allow-write-text-file", { error: "allow-write-text-file missing" }, "save"],
  ["each read key word: allow-read-text-file", { error: "allow-read-text-file missing" }, "read"],
  ["folder words come before save words", { error: "scope of write_text_file" }, "folder"],
  ["save words come before read words", { error: "read_text_file then write_text_file" }, "save"],
  ["key words match in their own letter case only", { error: "Scope READDIR Write_Text_File" }, "generic"],
  ["an exception is read as its name and message", { exception: { name: "TypeError", message: "x is not a function" } }, "generic"],
  ["an exception's message holds a key word", { exception: { name: "Error", message: "outside the scope" } }, "folder"],
  ["an exception's name holds a key word", { exception: { name: "readTextFile", message: "failed" } }, "read"],
];

let harness;
before(async () => {
  harness = await startHarness();
});
after(() => harness?.close());

describe("a failed action shows one of the four messages and logs the error", () => {
  // A failure changes nothing on the page, so one editor serves every row.
  let editor;
  before(async () => {
    editor = await openEditor(harness);
  });
  after(() => editor?.close());

  for (const [name, failure, message] of FAILURES) {
    test(name, async () => {
      await editor.mark();
      editor.consoleErrors.length = 0;
      await editor.answer("open", { value: `${DOCS}/ch1.txt` });
      await editor.answer("readTextFile", failure);
      await editor.click("#open-file-button");

      const alerts = (await editor.callsSinceMark()).filter((c) => c.member === "alert");
      assert.deepEqual(alerts.map((c) => c.args[0]), [ERROR_MESSAGES[message]]);
      const logged = failure.error ?? failure.exception.message;
      assert.ok(
        editor.consoleErrors.some((line) => line.includes(logged)),
        `console errors: ${editor.consoleErrors}`,
      );
    });
  }
});
