// Pasting into the text area with the keys and with its context menu, on the keyboard and mouse
// through the X server, the clipboard left by another program. A paste of text is inserted,
// counted, previewed and undoable, and leaves the manuscript unsaved. A paste with no text on the
// clipboard (nothing at all, or only HTML, which a text area does not take) changes nothing: not
// the text (a selection stays), not the badge, not the desktop's logout, and it leaves no undo
// step; the menu's Paste is usable only while the clipboard holds text, as in the desktop's own
// text fields.
import assert from "node:assert/strict";
import { test } from "node:test";
import { clipboardOffersText, copyToClipboard } from "../lib/clipboard.mjs";
import { rightClick } from "../lib/context-menu.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { pressAndWatch } from "../lib/press-and-watch.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { startSessionBus } from "../lib/session-bus.mjs";
import { pollFor, sleep } from "../lib/x11.mjs";

const COPIED = "吾輩は猫である。";
const shows = (page) => [page.text, page.count, page.preview, page.badge, page.badgeUnsaved];
const logoutHolds = (bus) => bus.calls().filter((call) => call.call === "Inhibit");

// [what is on the clipboard, how to put it there]: no text either way.
const NO_TEXT = [
  ["nothing", async () => ({ close: async () => {} })],
  ["html-only", (t) => copyToClipboard(t.screen.display, "<b>太字</b>", { type: "text/html" })],
];

// Puts the caret at the end of the text with the pointer and keys, as the writer does.
async function caretToEnd(t) {
  await t.screen.focus(await t.mainWindow());
  await t.screen.click(await t.onScreen("#novel-input"));
  await t.screen.key("ctrl+End");
}

// Runs `body` with a session manager that records whether the logout is held.
async function withSession(scenario, body) {
  const bus = await startSessionBus();
  try {
    await runScenario(scenario, (t) => body(t, bus), { env: bus.env });
  } finally {
    await bus.stop();
  }
}

for (const [onClipboard, fillClipboard] of NO_TEXT) {
  test(`paste-of-${onClipboard}-by-keys`, () =>
    withSession(`paste-of-${onClipboard}-by-keys`, async (t, bus) => {
      await openManuscript(t, "第一章");
      const clipboard = await fillClipboard(t);
      try {
        assert.equal(await clipboardOffersText(t.screen.display), false, "the clipboard holds no text");
        await caretToEnd(t);
        const saved = await t.page.read();
        assert.deepEqual(shows(saved), ["第一章", "3", "第一章", "保存済み", false]);

        await pressAndWatch(t, ["ctrl+v", "shift+Insert"], "a paste of no text", saved);
        await pressAndWatch(t, ["ctrl+a", "ctrl+v"], "a paste of no text over the selected text", saved);
        await t.screenshot("1-after-pastes-of-no-text");
        assert.deepEqual(logoutHolds(bus), [], "the logout is not held for a paste of no text");

        // The writer's typing is the last step, so one Ctrl+Z takes it back.
        await caretToEnd(t);
        await t.screen.type("uv");
        const typed = await t.page.waitFor("the typing", (page) => page.text === "第一章uv");
        await pressAndWatch(t, ["ctrl+v"], "a paste of no text after typing", typed);
        await t.screen.key("ctrl+z");
        const undone = await t.page.waitFor("one Ctrl+Z to take the typing back", (page) => page.text === "第一章");
        assert.deepEqual(shows(undone), ["第一章", "3", "第一章", "未保存変更あり", true]);
      } finally {
        await clipboard.close();
      }
    }));
}

test("paste-of-text-by-keys", () =>
  withSession("paste-of-text-by-keys", async (t, bus) => {
    await openManuscript(t, "第一章");
    const clipboard = await copyToClipboard(t.screen.display, COPIED);
    try {
      await caretToEnd(t);
      await t.screen.key("ctrl+v");
      const pasted = await t.page.waitFor("the pasted text", (page) => page.text === `第一章${COPIED}`);
      assert.deepEqual(shows(pasted), [`第一章${COPIED}`, "11", `第一章${COPIED}`, "未保存変更あり", true]);
      await pollFor("the logout held for the pasted text", () => logoutHolds(bus).length === 1);
      await t.screenshot("1-pasted");

      await t.screen.key("ctrl+z");
      const undone = await t.page.waitFor("the paste undone", (page) => page.text === "第一章");
      assert.deepEqual(shows(undone), ["第一章", "3", "第一章", "未保存変更あり", true]);
    } finally {
      await clipboard.close();
    }
  }));

// The middle button pastes the primary selection, another program's selected text, whatever the
// clipboard holds; the clipboard here is empty.
test("middle-button-paste-of-the-primary-selection", () =>
  runScenario("middle-button-paste-of-the-primary-selection", async (t) => {
    await openManuscript(t, "第一章");
    const selected = await copyToClipboard(t.screen.display, COPIED, { selection: "primary" });
    try {
      assert.equal(await clipboardOffersText(t.screen.display), false, "the clipboard is empty");
      await caretToEnd(t);
      await t.screen.click(await t.onScreen("#novel-input"), 2);
      const pasted = await t.page.waitFor("the pasted selection", (page) => page.text === `第一章${COPIED}`);
      assert.deepEqual(shows(pasted), [`第一章${COPIED}`, "11", `第一章${COPIED}`, "未保存変更あり", true]);
    } finally {
      await selected.close();
    }
  }));

// Opens the text area's menu with the caret at the end of the text, the pointer off the menu. The
// scenarios run its Paste by the item's mnemonic, P: GTK runs an item so only when it is usable,
// and running an item closes the menu.
async function openTextAreaMenu(t) {
  const area = await t.onScreen("#novel-input");
  await t.screen.focus(await t.mainWindow());
  await t.screen.click(area); // below the one line of text: the caret goes to its end
  const [menu] = await rightClick(t, area);
  assert.ok(menu, "the text area opens its menu");
  await t.screen.pointTo({ x: area.x - 300, y: area.y });
  return menu;
}

for (const [onClipboard, fillClipboard] of NO_TEXT) {
  test(`paste-of-${onClipboard}-in-the-menu`, () =>
    runScenario(`paste-of-${onClipboard}-in-the-menu`, async (t) => {
      await openManuscript(t, "第一章");
      const clipboard = await fillClipboard(t);
      try {
        const saved = await t.page.read();
        const menu = await openTextAreaMenu(t);
        await t.screenshot("1-menu-with-no-text-to-paste");
        await t.screen.key("p");
        for (let look = 0; look < 10; look += 1) {
          await sleep(300);
          assert.ok(await t.screen.isShown(menu), "Paste is not usable with no text on the clipboard");
        }
        await t.screen.key("Escape");
        await pollFor("the menu to close", async () => !(await t.screen.isShown(menu)));
        assert.deepEqual(await t.page.read(), saved);
      } finally {
        await clipboard.close();
      }
    }));
}

test("paste-of-text-in-the-menu", () =>
  runScenario("paste-of-text-in-the-menu", async (t) => {
    await openManuscript(t, "第一章");
    const clipboard = await copyToClipboard(t.screen.display, COPIED);
    try {
      const menu = await openTextAreaMenu(t);
      await t.screenshot("1-menu-with-text-to-paste");
      await t.screen.key("p");
      await pollFor("Paste run, the menu closed", async () => !(await t.screen.isShown(menu)));
      const pasted = await t.page.waitFor("the pasted text", (page) => page.text === `第一章${COPIED}`);
      assert.deepEqual(shows(pasted), [`第一章${COPIED}`, "11", `第一章${COPIED}`, "未保存変更あり", true]);
      await t.screen.focus(await t.mainWindow());
      await t.screen.key("ctrl+z");
      await t.page.waitFor("the paste undone", (page) => page.text === "第一章");
    } finally {
      await clipboard.close();
    }
  }));
