import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openEditor, START_STATE, startHarness } from "./support/editor-page.js";
import {
  DISCARD_QUESTION,
  ERROR_MESSAGES,
  NEW_DOCUMENT_QUESTION,
  overwriteQuestion,
  UNSAVED_TITLE,
} from "./support/messages.js";

const FILE = "/home/writer/novels/第一章.txt";
const TEXT = "吾輩は猫である。";
const EDITED = "吾輩は猫である。名前はまだ無い。";
const OTHER = "/home/writer/other/第二章.txt";
const CHOSEN = "/home/writer/elsewhere/写し.txt";
const FILTERS = [{ name: "Text", extensions: ["txt"] }];
const OVERWRITE_TITLE = { title: "上書き保存の確認", kind: "warning" };
const NEW_TITLE = { title: "新規原稿の確認", kind: "warning" };
const OPEN_OPTIONS = { multiple: false, filters: FILTERS };
const WRITE_FAILURE = { error: `failed to open file at path: ${FILE} with error: Read-only file system (os error 30)` };

// Where each case starts from.
const SITUATIONS = {
  fresh: async () => {},
  savedFile: async (editor) => editor.openFile(FILE, TEXT),
  unsavedFile: async (editor) => {
    await editor.openFile(FILE, TEXT);
    await editor.edit(EDITED);
  },
};

// Each case: the situation, how the action is started (a button or an action-list value), the
// answers of the shell, every call the action makes in order, and what changes on the page
// (the fields not named stay as they were).
const CASES = [
  {
    name: "open with unsaved text, answered No, shows no chooser",
    from: "unsavedFile", start: "#open-file-button",
    answers: { ask: [{ value: false }] },
    calls: [["ask", [DISCARD_QUESTION, UNSAVED_TITLE]]],
    changes: {},
  },
  {
    name: "open with unsaved text, Yes, then the chooser cancelled",
    from: "unsavedFile", start: "#open-file-button",
    answers: { ask: [{ value: true }], open: [{ value: null }] },
    calls: [["ask", [DISCARD_QUESTION, UNSAVED_TITLE]], ["open", [OPEN_OPTIONS]]],
    changes: {},
  },
  {
    name: "open with unsaved text, Yes, loads the file with its line breaks as line feeds",
    from: "unsavedFile", start: "#open-file-button",
    answers: { ask: [{ value: true }], open: [{ value: OTHER }], readTextFile: [{ value: "一\r\n二\r三" }] },
    calls: [["ask", [DISCARD_QUESTION, UNSAVED_TITLE]], ["open", [OPEN_OPTIONS]], ["readTextFile", [OTHER]]],
    changes: {
      fileName: "第二章.txt", badge: "保存済み", badgeUnsaved: false,
      text: "一\n二\n三", charCount: "5", previewHtml: "一<br>二<br>三",
    },
  },
  {
    name: "open with nothing unsaved shows the chooser at once",
    from: "savedFile", start: "#open-file-button",
    answers: { open: [{ value: OTHER }], readTextFile: [{ value: "次の章" }] },
    calls: [["open", [OPEN_OPTIONS]], ["readTextFile", [OTHER]]],
    changes: { fileName: "第二章.txt", text: "次の章", charCount: "3", previewHtml: "次の章" },
  },
  {
    name: "open an empty file",
    from: "fresh", start: "#open-file-button",
    answers: { open: [{ value: "/home/writer/空.txt" }], readTextFile: [{ value: "" }] },
    calls: [["open", [OPEN_OPTIONS]], ["readTextFile", ["/home/writer/空.txt"]]],
    changes: { fileName: "空.txt" },
  },
  {
    name: "open, the read fails",
    from: "unsavedFile", start: "#open-file-button",
    answers: {
      ask: [{ value: true }], open: [{ value: OTHER }],
      readTextFile: [{ error: `failed to open file at path: ${OTHER} with error: No such file or directory (os error 2)` }],
    },
    calls: [["ask", [DISCARD_QUESTION, UNSAVED_TITLE]], ["open", [OPEN_OPTIONS]], ["readTextFile", [OTHER]], ["alert", [ERROR_MESSAGES.generic]]],
    changes: {},
  },
  {
    name: "open, the question fails",
    from: "unsavedFile", start: "#open-file-button",
    answers: { ask: [{ error: "Command plugin:dialog|message not allowed by ACL" }] },
    calls: [["ask", [DISCARD_QUESTION, UNSAVED_TITLE]], ["alert", [ERROR_MESSAGES.generic]]],
    changes: {},
  },
  {
    name: "overwrite with no current file saves under a new name without a question",
    from: "fresh", start: "save",
    answers: { save: [{ value: null }] },
    calls: [["save", [{ filters: FILTERS, defaultPath: "novel.txt" }]]],
    changes: {},
  },
  {
    name: "overwrite asks also with nothing unsaved; No writes nothing",
    from: "savedFile", start: "save",
    answers: { ask: [{ value: false }] },
    calls: [["ask", [overwriteQuestion("第一章.txt"), OVERWRITE_TITLE]]],
    changes: {},
  },
  {
    name: "overwrite, the write fails",
    from: "unsavedFile", start: "save",
    answers: { ask: [{ value: true }], writeTextFile: [WRITE_FAILURE] },
    calls: [["ask", [overwriteQuestion("第一章.txt"), OVERWRITE_TITLE]], ["writeTextFile", [FILE, EDITED]], ["alert", [ERROR_MESSAGES.generic]]],
    changes: {},
  },
  {
    name: "overwrite succeeds",
    from: "unsavedFile", start: "save",
    answers: { ask: [{ value: true }], writeTextFile: [{ value: undefined }] },
    calls: [["ask", [overwriteQuestion("第一章.txt"), OVERWRITE_TITLE]], ["writeTextFile", [FILE, EDITED]], ["alert", ["上書き保存しました。"]]],
    changes: { badge: "保存済み", badgeUnsaved: false },
  },
  {
    name: "save as, cancelled",
    from: "unsavedFile", start: "save-as",
    answers: { save: [{ value: null }] },
    calls: [["save", [{ filters: FILTERS, defaultPath: FILE }]]],
    changes: {},
  },
  {
    name: "save as, the write fails",
    from: "unsavedFile", start: "save-as",
    answers: { save: [{ value: CHOSEN }], writeTextFile: [WRITE_FAILURE] },
    calls: [["save", [{ filters: FILTERS, defaultPath: FILE }]], ["writeTextFile", [CHOSEN, EDITED]], ["alert", [ERROR_MESSAGES.generic]]],
    changes: {},
  },
  {
    name: "save as succeeds: the chosen file is the current file",
    from: "unsavedFile", start: "save-as",
    answers: { save: [{ value: CHOSEN }], writeTextFile: [{ value: undefined }] },
    calls: [["save", [{ filters: FILTERS, defaultPath: FILE }]], ["writeTextFile", [CHOSEN, EDITED]], ["alert", ["保存しました。"]]],
    changes: { fileName: "写し.txt", badge: "保存済み", badgeUnsaved: false },
  },
  {
    name: "backup with no current file proposes novel_bak.txt",
    from: "fresh", start: "backup",
    answers: { save: [{ value: null }] },
    calls: [["save", [{ filters: FILTERS, defaultPath: "novel_bak.txt" }]]],
    changes: {},
  },
  {
    name: "backup, cancelled",
    from: "unsavedFile", start: "backup",
    answers: { save: [{ value: null }] },
    calls: [["save", [{ filters: FILTERS, defaultPath: "/home/writer/novels/第一章_bak.txt" }]]],
    changes: {},
  },
  {
    name: "backup, the write fails",
    from: "unsavedFile", start: "backup",
    answers: { save: [{ value: CHOSEN }], writeTextFile: [WRITE_FAILURE] },
    calls: [["save", [{ filters: FILTERS, defaultPath: "/home/writer/novels/第一章_bak.txt" }]], ["writeTextFile", [CHOSEN, EDITED]], ["alert", [ERROR_MESSAGES.generic]]],
    changes: {},
  },
  {
    name: "backup succeeds and leaves the editor as it was, unsaved included",
    from: "unsavedFile", start: "backup",
    answers: { save: [{ value: CHOSEN }], writeTextFile: [{ value: undefined }] },
    calls: [["save", [{ filters: FILTERS, defaultPath: "/home/writer/novels/第一章_bak.txt" }]], ["writeTextFile", [CHOSEN, EDITED]], ["alert", ["バックアップを保存しました。"]]],
    changes: {},
  },
  {
    name: "new manuscript asks even right after start-up; No changes nothing",
    from: "fresh", start: "new",
    answers: { ask: [{ value: false }] },
    calls: [["ask", [NEW_DOCUMENT_QUESTION, NEW_TITLE]]],
    changes: {},
  },
  {
    name: "new manuscript, Yes, returns to the state at load",
    from: "unsavedFile", start: "new",
    answers: { ask: [{ value: true }] },
    calls: [["ask", [NEW_DOCUMENT_QUESTION, NEW_TITLE]]],
    changes: { ...START_STATE, action: "new" },
  },
  {
    name: "new manuscript, the question fails: nothing changes and nothing is shown",
    from: "unsavedFile", start: "new",
    answers: { ask: [{ error: "Command plugin:dialog|message not allowed by ACL" }] },
    calls: [["ask", [NEW_DOCUMENT_QUESTION, NEW_TITLE]]],
    changes: {},
    uncaught: 1,
  },
];

let harness;
before(async () => {
  harness = await startHarness();
});
after(() => harness?.close());

describe("file actions", () => {
  for (const { name, from, start, answers, calls, changes, uncaught = 0 } of CASES) {
    test(name, async () => {
      const editor = await openEditor(harness);
      await SITUATIONS[from](editor);
      const before = await editor.state();
      await editor.mark();

      for (const [member, memberAnswers] of Object.entries(answers)) {
        await editor.answer(member, ...memberAnswers);
      }
      if (start.startsWith("#")) {
        await editor.click(start);
      } else {
        await editor.runAction(start);
      }

      const made = (await editor.callsSinceMark()).map(({ member, args }) => [member, args]);
      assert.deepEqual(made, calls);
      const action = start.startsWith("#") ? before.action : start;
      assert.deepEqual(await editor.state(), { ...before, action, ...changes });
      assert.equal(editor.pageErrors.length, uncaught);
      await editor.close();
    });
  }
});

describe("an edit made while a save is writing keeps the manuscript unsaved", () => {
  const ADDED = `${EDITED}追記`;
  // [name, action, answers before the write, text typed during the write, state afterwards]
  const WRITES = [
    ["overwrite", "save", { ask: [{ value: true }] }, ADDED, { fileName: "第一章.txt", unsaved: true }],
    ["save as", "save-as", { save: [{ value: CHOSEN }] }, ADDED, { fileName: "写し.txt", unsaved: true }],
    ["an edit undone before the write ends", "save", { ask: [{ value: true }] }, EDITED, { fileName: "第一章.txt", unsaved: false }],
  ];

  for (const [name, action, answers, typed, expected] of WRITES) {
    test(name, async () => {
      const editor = await openEditor(harness);
      await SITUATIONS.unsavedFile(editor);
      for (const [member, memberAnswers] of Object.entries(answers)) {
        await editor.answer(member, ...memberAnswers);
      }
      await editor.runAction(action);
      await editor.waitForPending("writeTextFile");
      await editor.edit(typed);
      if (typed === EDITED) {
        await editor.edit(`${EDITED}。`);
        await editor.edit(EDITED);
      }
      await editor.release("writeTextFile", { value: undefined });
      await editor.settle();

      const [write] = await editor.calls("writeTextFile");
      assert.equal(write.args[1], EDITED, "the write carries the text as it stood when it began");
      const state = await editor.state();
      assert.deepEqual(
        { fileName: state.fileName, unsaved: state.badgeUnsaved, text: state.text },
        { ...expected, text: typed },
      );
      assert.equal(state.badge, expected.unsaved ? "未保存変更あり" : "保存済み");
      assert.deepEqual((await editor.alerts()).length, 1);

      // The close guard sees the same flag as the badge.
      await editor.answer("ask", { value: false });
      await editor.answer("destroy", { value: undefined });
      const { prevented } = await editor.requestClose();
      assert.equal(prevented, expected.unsaved);
      await editor.close();
    });
  }
});
