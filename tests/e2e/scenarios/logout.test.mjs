// Logging out of the desktop with unsaved text: while the badge shows unsaved changes the program
// holds the session's logout, with a Japanese reason, and lets it go once the manuscript is saved,
// replaced by a new one, or closed with the writer's yes. Edits are typed on the keyboard through
// the X server; the session is a private bus with a session manager stand-in that records each
// call. Without a session manager, or without a session bus at all, the program runs as ever and
// says nothing about it.
import assert from "node:assert/strict";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { utf8 } from "../lib/disk.mjs";
import { artifactsRoot } from "../../harness/program.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { startSessionBus } from "../lib/session-bus.mjs";
import { pollFor } from "../lib/x11.mjs";

const APPLICATION_ID = "app.dazivuzivad.novel";
const REASON = "未保存の変更があります";
const LOGOUT = 1; // the session manager's flag for a held logout
const CLOSE_QUESTION = "未保存の変更があります";
const OVERWRITE_QUESTION = "上書き保存の確認";
const NEW_QUESTION = "新規原稿の確認";

// What the session manager holds now: the cookies handed out and not taken back.
function held(calls) {
  const cookies = new Set();
  for (const call of calls) {
    if (call.call === "Inhibit") cookies.add(call.cookie);
    if (call.call === "Uninhibit") cookies.delete(call.cookie);
  }
  return [...cookies];
}

// Types `text` into the text area with the keyboard, as the writer does.
async function typeByHand(t, text) {
  await t.screen.focus(await t.mainWindow());
  await t.screen.click(await t.onScreen("#novel-input"));
  await t.screen.type(text);
}

// Whether or not there is a session to join, the program says nothing of it: no message of GLib's
// or GTK's application and bus code, and not its own line for a session it could not join.
function assertNothingSaidOfTheSession(log) {
  const lines = log
    .split("\n")
    .filter((line) =>
      /GLib-GIO|GApplication|GtkApplication|GDBus|D-Bus|dbus|SessionManager|[Ii]nhibit|portal|session is not joined/.test(
        line,
      ),
    );
  assert.deepEqual(lines, [], "nothing on standard error about the session");
}

test("logout-waits-while-unsaved", async () => {
  const bus = await startSessionBus();
  try {
    await runScenario(
      "logout-waits-while-unsaved",
      async (t) => {
        const window = await t.mainWindow();
        const file = await openManuscript(t);
        const registered = bus.calls().filter((call) => call.call === "RegisterClient");
        assert.deepEqual(
          registered.map((call) => call.app_id),
          [APPLICATION_ID],
          "the program joins the session once",
        );
        assert.deepEqual(held(bus.calls()), [], "a saved manuscript holds nothing");

        const inhibits = () => bus.calls().filter((call) => call.call === "Inhibit");
        const waitForHeld = async (what, count) => {
          await pollFor(what, () => held(bus.calls()).length === count && inhibits().length);
          return bus.calls();
        };

        // 1. Typing holds the logout, named for the program and its window.
        await typeByHand(t, "x");
        await t.page.waitFor("the typed edit", (page) => page.badgeUnsaved && page.text === "第一章x");
        await waitForHeld("the logout held after typing", 1);
        const [first] = inhibits();
        assert.deepEqual(
          [first.app_id, first.reason, first.flags, first.toplevel_xid],
          [APPLICATION_ID, REASON, LOGOUT, Number(window)],
        );
        await t.screenshot("1-unsaved");

        // More typing holds nothing more.
        await typeByHand(t, "y");
        await t.page.waitFor("the second key", (page) => page.text === "第一章xy");

        // 2. Saving lets it go.
        await t.page.runAction("save");
        await t.dialogs.answerQuestion(OVERWRITE_QUESTION, "yes");
        await t.dialogs.acknowledgeMessage();
        await t.page.waitFor("the saved badge", (page) => !page.badgeUnsaved);
        assert.deepEqual(await readFile(file), utf8("第一章xy"));
        await pollFor("the logout let go after the save", () => held(bus.calls()).length === 0);
        assert.equal(inhibits().length, 1, "one hold for the whole run of unsaved edits");

        // 3. Typing again holds it again; a new manuscript lets it go.
        await typeByHand(t, "z");
        await t.page.waitFor("the edit after the save", (page) => page.badgeUnsaved);
        await waitForHeld("the logout held again", 1);
        await t.page.runAction("new");
        await t.dialogs.answerQuestion(NEW_QUESTION, "yes");
        await t.page.waitFor("the new manuscript", (page) => page.text === "" && !page.badgeUnsaved);
        await pollFor("the logout let go for the new manuscript", () => held(bus.calls()).length === 0);

        // 4. Closed with unsaved text and the writer's yes: nothing is left held.
        await typeByHand(t, "w");
        await t.page.waitFor("the edit in the new manuscript", (page) => page.badgeUnsaved);
        await waitForHeld("the logout held for the new manuscript", 1);
        await t.screen.requestClose(window);
        await t.dialogs.answerQuestion(CLOSE_QUESTION, "yes");
        assert.equal(await t.waitForExit(), 0);
        await pollFor("the logout let go on closing", () => held(bus.calls()).length === 0);

        const calls = bus.calls().filter((call) => call.call === "Inhibit" || call.call === "Uninhibit");
        assert.deepEqual(
          calls.map((call) => `${call.call} ${call.cookie}`),
          ["Inhibit 1", "Uninhibit 1", "Inhibit 2", "Uninhibit 2", "Inhibit 3", "Uninhibit 3"],
        );
        assert.ok(
          calls.every((call) => call.call !== "Uninhibit" || call.was_held),
          "each cookie let go was one held",
        );
        assert.ok(
          inhibits().every((call) => call.reason === REASON && call.flags === LOGOUT),
          "every hold is a logout hold with the reason",
        );
        assertNothingSaidOfTheSession(t.programLog());
      },
      { env: bus.env },
    );
  } finally {
    // What the session manager was asked, beside the scenario's other artefacts.
    const folder = path.join(artifactsRoot, "e2e", "logout-waits-while-unsaved");
    await mkdir(folder, { recursive: true });
    await writeFile(path.join(folder, "session-manager-calls.json"), `${JSON.stringify(bus.calls(), null, 1)}\n`);
    await bus.stop();
  }
});

// A session bus with no session manager on it, and no session bus at all: the program starts,
// takes edits and still asks before closing with unsaved text.
for (const [name, startBus] of [
  ["logout-with-a-bus-but-no-session-manager", () => startSessionBus({ withSessionManager: false })],
  ["logout-without-a-session-bus", async () => ({ env: {}, stop: async () => {} })],
]) {
  test(name, async () => {
    const bus = await startBus();
    try {
      await runScenario(
        name,
        async (t) => {
          await typeByHand(t, "abc");
          await t.page.waitFor("the typed edit", (page) => page.badgeUnsaved && page.text === "abc");
          await t.screen.requestClose(await t.mainWindow());
          await t.dialogs.answerQuestion(CLOSE_QUESTION, "yes");
          assert.equal(await t.waitForExit(), 0);
          assertNothingSaidOfTheSession(t.programLog());
        },
        { env: bus.env },
      );
    } finally {
      await bus.stop();
    }
  });
}
