import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openEditor, startHarness } from "./support/editor-page.js";
import { CLOSE_QUESTION, UNSAVED_TITLE } from "./support/messages.js";

const ASKED = { member: "ask", args: [CLOSE_QUESTION, UNSAVED_TITLE] };
const DESTROYED = { member: "destroy", args: [] };

// [name, unsaved text, answers, calls of one close request, whether the close is held]
const CLOSES = [
  ["nothing unsaved: the window closes at once", false, {}, [DESTROYED], false],
  ["unsaved, answered No: the window stays", true, { ask: [{ value: false }] }, [ASKED], true],
  ["unsaved, answered Yes: the window is destroyed once", true, { ask: [{ value: true }] }, [ASKED, DESTROYED], true],
];

let harness;
before(async () => {
  harness = await startHarness();
});
after(() => harness?.close());

describe("close guard", () => {
  for (const [name, unsaved, answers, calls, held] of CLOSES) {
    test(name, async () => {
      const editor = await openEditor(harness);
      if (unsaved) {
        await editor.edit("書きかけの原稿");
      }
      const before = await editor.state();
      for (const [member, memberAnswers] of Object.entries(answers)) {
        await editor.answer(member, ...memberAnswers);
      }
      await editor.answer("destroy", { value: undefined });
      await editor.mark();

      const outcome = await editor.requestClose();
      assert.deepEqual(await editor.callsSinceMark(), calls);
      assert.equal(outcome.prevented, held);
      // The badge is never refreshed by a close, not even after Yes.
      assert.deepEqual(await editor.state(), before);
      await editor.close();
    });
  }

  test("after No, the next close asks again", async () => {
    const editor = await openEditor(harness);
    await editor.edit("書きかけ");
    await editor.answer("ask", { value: false }, { value: false });
    await editor.requestClose();
    await editor.requestClose();
    assert.deepEqual(await editor.callNames(), ["onCloseRequested", "ask", "ask"]);
    await editor.close();
  });

  test("a failed question holds the close; the next close asks again", async () => {
    const editor = await openEditor(harness);
    await editor.edit("書きかけ");
    await editor.answer("ask", { error: "Command plugin:dialog|message not allowed by ACL" }, { value: false });
    await assert.rejects(editor.requestClose());
    const outcome = await editor.requestClose();
    assert.equal(outcome.prevented, true);
    assert.deepEqual(await editor.callNames(), ["onCloseRequested", "ask", "ask"]);
    await editor.close();
  });

  test("a failed destroy after Yes: the next close destroys without a question", async () => {
    const editor = await openEditor(harness);
    await editor.edit("書きかけ");
    await editor.answer("ask", { value: true });
    await editor.answer("destroy", { error: "window not found" }, { value: undefined });
    await assert.rejects(editor.requestClose());
    const outcome = await editor.requestClose();
    assert.equal(outcome.prevented, false);
    assert.deepEqual(await editor.callNames(), ["onCloseRequested", "ask", "destroy", "destroy"]);
    assert.equal((await editor.state()).badge, "未保存変更あり");
    await editor.close();
  });

  test("without a window member there is no guard, and the page still works", async () => {
    const editor = await openEditor(harness, { withWindow: false });
    await editor.edit("書きかけ");
    await editor.answer("destroy", { value: undefined });
    const outcome = await editor.requestClose();
    assert.equal(outcome.handlers, 0);
    assert.deepEqual(await editor.callNames(), ["destroy"]);
    assert.deepEqual(editor.pageErrors, []);
    assert.equal((await editor.state()).badge, "未保存変更あり");
    await editor.close();
  });
});
