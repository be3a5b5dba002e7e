// Closing the window with its close button (the window manager's close request): with unsaved
// text the writer is asked, No keeps the window and the text, Yes ends the program; with
// nothing unsaved it ends at once. Either way it ends with exit code 0 and the file on disk is
// as it was: closing never saves.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { utf8 } from "../lib/disk.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { pollFor } from "../lib/x11.mjs";

const QUESTION = "未保存の変更があります";

test("close-window-with-unsaved-text", () =>
  runScenario("close-window-with-unsaved-text", async (t) => {
    const file = await openManuscript(t);
    await t.page.type("\n書きかけ");
    const unsaved = await t.page.waitFor("the edit", (page) => page.badgeUnsaved);
    const window = await t.mainWindow();

    for (const answer of ["no", "escape"]) {
      await t.screen.requestClose(window);
      await t.screen.waitForWindow(QUESTION);
      if (answer === "no") await t.screenshot("1-question");
      await t.dialogs.answerQuestion(QUESTION, answer);
      assert.equal(await t.screen.isShown(window), true, `${answer} keeps the window`);
      assert.deepEqual(await t.page.read(), unsaved, `${answer} keeps the text and the badge`);
      assert.equal(await t.exitCode(), null, "the program still runs");
    }

    await t.screen.requestClose(window);
    await t.dialogs.answerQuestion(QUESTION, "yes");
    assert.equal(await t.waitForExit(), 0);
    assert.deepEqual(await readFile(file), utf8("第一章"), "closing does not save");
  }),
);

test("close-window-with-nothing-unsaved", () =>
  runScenario("close-window-with-nothing-unsaved", async (t) => {
    const file = await openManuscript(t);
    await t.screen.requestClose(await t.mainWindow());
    const code = await pollFor("the program to end without a question", async () => {
      assert.deepEqual(await t.screen.windowsTitled(QUESTION), [], "no question with nothing unsaved");
      return t.exitCode();
    });
    assert.equal(code, 0);
    assert.deepEqual(await readFile(file), utf8("第一章"));
  }),
);
