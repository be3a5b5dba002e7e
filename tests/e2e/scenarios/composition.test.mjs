// Japanese typed through a real input method (ibus with mozc): a composition still open when the
// keyboard focus leaves the text area, for a question box of the program, another window or a
// minimise, ends once, and its text is in the text area once, with the count, the preview and
// the badge following it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openOtherWindow, startWindowManager } from "../lib/desktop.mjs";
import { startInputMethod } from "../lib/input-method.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { pollFor } from "../lib/x11.mjs";

const CLOSE_QUESTION = "未保存の変更があります";
const NEW_QUESTION = "新規原稿の確認";
// What mozc's romaji table makes of the keys typed, shown underlined and not yet converted.
const TYPED = "tsuzuki";
const COMPOSED = "つずき";

// Records, from here on, the text each of the text area's compositions ends with, and whether
// the text area loses the focus while composing or after.
function watchCompositions() {
  const area = document.getElementById("novel-input");
  const seen = (window.__compositions = { open: false, ended: [], blurred: false });
  // A focus change while the window settles may blur it before the composition starts.
  area.addEventListener("compositionstart", () => Object.assign(seen, { open: true, blurred: false }));
  area.addEventListener("compositionend", (event) => {
    seen.open = false;
    seen.ended.push(event.data);
  });
  area.addEventListener("blur", () => (seen.blurred = true));
}

const compositions = (t) => t.session.executeScript("return window.__compositions");

// Types TYPED with real keys into the fresh editor's empty text area, in the input method's
// hiragana mode, and waits until the composition shows.
async function compose(t) {
  await t.page.click("novel-input");
  await t.session.executeScript(`(${watchCompositions})();`);
  await t.screen.focus(await t.mainWindow());
  await t.screen.key("Zenkaku_Hankaku");
  await t.screen.type(TYPED);
  await t.page.waitFor(`the composition ${COMPOSED}`, (page) => page.text === COMPOSED);
  assert.deepEqual(await compositions(t), { open: true, ended: [], blurred: false }, "still composing");
  await t.screenshot("1-composing");
}

// Waits until the text area has lost the focus with no composition open: the page hears of the
// focus loss after whatever the loss ends has ended.
async function focusLeft(t) {
  let last;
  await pollFor("the text area to lose the focus", async () => {
    last = await compositions(t);
    return last.blurred && !last.open;
  }).catch((error) => {
    throw new Error(`${error.message}; the text area saw ${JSON.stringify(last)}`);
  });
}

const CASES = {
  // The window's close button while composing; the question is answered No.
  "close-question": async (t, window) => {
    await t.screen.requestClose(window);
    await t.screen.waitForWindow(CLOSE_QUESTION);
    await t.screenshot("2-question");
    await t.dialogs.answerQuestion(CLOSE_QUESTION, "no");
    await focusLeft(t);
  },
  // A file action that asks first (a new manuscript), clicked while composing; answered No.
  "file-action-question": async (t) => {
    await t.page.runAction("new");
    await t.screen.waitForWindow(NEW_QUESTION);
    await t.screenshot("2-question");
    await t.dialogs.answerQuestion(NEW_QUESTION, "no");
    await focusLeft(t);
  },
  // Another application's window is given the focus, and then the program's window again.
  "other-window": async (t, window) => {
    const other = await openOtherWindow(t.screen);
    try {
      await t.screen.focus(other.id);
      await focusLeft(t);
      await t.screenshot("2-other-window");
      await t.screen.focus(window);
    } finally {
      await other.stop();
    }
  },
  // Under a window manager, a click on another application's window.
  "click-under-window-manager": async (t, window) => {
    const manager = await startWindowManager(t.screen);
    const other = await openOtherWindow(t.screen);
    try {
      const { x, y } = await t.screen.origin(other.id);
      await t.screen.click({ x: x + 200, y: y + 20 });
      await focusLeft(t);
      await t.screenshot("2-other-window-clicked");
      await t.screen.focus(window);
    } finally {
      await other.stop();
      await manager.stop();
    }
  },
  // Under a window manager, the window minimised and brought back.
  minimise: async (t, window) => {
    const manager = await startWindowManager(t.screen);
    try {
      await t.screen.xdotool("windowminimize", window);
      await focusLeft(t);
      await t.screen.xdotool("windowactivate", window);
      await t.screen.focus(window);
    } finally {
      await manager.stop();
    }
  },
};

for (const [name, takeFocusAway] of Object.entries(CASES)) {
  test(`composition-${name}`, async () => {
    if (!process.env.DAZIV_LOCALES) {
      throw new Error("DAZIV_LOCALES names no folder with the generated locales: run this through ctest");
    }
    const inputMethod = await startInputMethod();
    try {
      await runScenario(
        `composition-${name}`,
        async (t) => {
          await compose(t);
          await takeFocusAway(t, await t.mainWindow());
          await t.screenshot("3-after");
          const page = await t.page.read();
          // The input method may clear its composition before it commits the text: an ending
          // with no text comes first then.
          const ended = (await compositions(t)).ended.filter((text) => text !== "");
          assert.deepEqual(ended, [COMPOSED], "the composition's text is committed once");
          assert.equal(page.text, COMPOSED, "the composed text is there once");
          assert.equal(page.count, String(COMPOSED.length), "the count follows the text");
          assert.equal(page.preview, COMPOSED, "the preview follows the text");
          assert.equal(page.badgeUnsaved, true, "the badge shows the change");
        },
        { env: { ...inputMethod.env, LANG: "ja_JP.UTF-8", LOCPATH: process.env.DAZIV_LOCALES } },
      );
    } finally {
      await inputMethod.stop();
    }
  });
}
