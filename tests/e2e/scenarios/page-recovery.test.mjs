// The process that runs the page ends (killed here; a crash ends it the same way): the program
// loads the page again, tells the writer in a message box that the page stopped and that the
// unsaved text is lost, and the window works as after a start, its close guard included. When
// the page stops three times within a minute the program stops loading it again, says so, and
// the window then closes without a question.
//
// The driver ends its session when the page's process ends, so from then on the page is used
// only as a writer uses it: the mouse, the keyboard and the screen.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openManuscript } from "../lib/manuscript.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { pollFor, sleep } from "../lib/x11.mjs";

const STOPPED = "ページが停止しました";
const QUESTION = "未保存の変更があります";

// Kills the page's process, waits for the message box and closes it with OK once a new page
// process runs.
async function killPage(t, { beforeOk } = {}) {
  const killed = t.webProcesses();
  assert.notEqual(killed.length, 0, "the program runs its page in a web process");
  for (const pid of killed) process.kill(pid, "SIGKILL");
  const box = await t.screen.waitForWindow(STOPPED);
  await beforeOk?.();
  await t.screen.pressUntilClosed(box, ["Return"]);
}

async function waitForNewPageProcess(t, killed) {
  await pollFor("a new page process", () => t.webProcesses().some((pid) => !killed.includes(pid)));
}

// Where the writer types, and the saved-state badge, whose colour tells saved from unsaved on
// the screen; read while the driver still sees the page, which is saved when this is called and
// has unsaved text typed into it afterwards.
async function landmarks(t) {
  const colour = () =>
    t.session.executeScript(`
      const [red, green, blue] = getComputedStyle(document.getElementById("save-status"))
        .backgroundColor.match(/\\d+/g).map(Number);
      return "#" + [red, green, blue].map((part) => part.toString(16).padStart(2, "0")).join("");`);
  const area = await t.onScreen("#novel-input");
  const badge = await t.onScreen("#save-status", { fromLeft: 3 });
  const saved = await colour();
  await t.page.type("\n書きかけ");
  await t.page.waitFor("the edit", (page) => page.badgeUnsaved);
  return { area, badge, saved, unsaved: await colour() };
}

// Once the badge shows a fresh page (the dead page's picture stays until then), types into the
// text area with the mouse and the keyboard until the badge turns unsaved, then asks to close
// and answers No: only a page with its close guard asks.
async function typeAndCloseAsks(t, { area, badge, saved, unsaved }) {
  const window = await t.mainWindow();
  await pollFor("a fresh page on screen", async () => (await t.screen.colourAt(badge)) === saved);
  await pollFor(
    "the page to take typing",
    async () => {
      await t.screen.focus(window);
      await t.screen.click(area);
      await t.screen.type("abc");
      await sleep(300);
      return (await t.screen.colourAt(badge)) === unsaved;
    },
    { intervalMs: 1_000 },
  );
  await t.screen.requestClose(window);
  await t.dialogs.answerQuestion(QUESTION, "no");
  assert.equal(await t.screen.isShown(window), true, "No keeps the window");
}

test("page-recovers-after-its-process-ends", () =>
  runScenario("page-recovers-after-its-process-ends", async (t) => {
    await openManuscript(t);
    const marks = await landmarks(t);

    const killed = t.webProcesses();
    await killPage(t, { beforeOk: () => t.screenshot("1-page-stopped") });
    assert.match(t.programLog(), /the page of window main stopped[^\n]*\n[^\n]*loading the page again/);
    await waitForNewPageProcess(t, killed);

    await typeAndCloseAsks(t, marks);
    await t.screenshot("2-typed-after-recovery");
    await t.screen.requestClose(await t.mainWindow());
    await t.dialogs.answerQuestion(QUESTION, "yes");
    assert.equal(await t.waitForExit(), 0);
  }),
);

test("page-not-reloaded-after-three-ends-in-a-minute", () =>
  runScenario("page-not-reloaded-after-three-ends-in-a-minute", async (t) => {
    const marks = await landmarks(t);
    for (let end = 1; end <= 2; end += 1) {
      const killed = t.webProcesses();
      await killPage(t);
      await waitForNewPageProcess(t, killed);
    }
    await typeAndCloseAsks(t, marks);

    await killPage(t, { beforeOk: () => t.screenshot("1-given-up") });
    assert.match(t.programLog(), /stopped 3 times within a minute; it is not loaded again/);
    await t.screen.requestClose(await t.mainWindow());
    const code = await pollFor("the program to end without a question", async () => {
      assert.deepEqual(await t.screen.windowsTitled(QUESTION), [], "no question once the page is gone");
      return t.exitCode();
    });
    assert.equal(code, 0);
  }),
);
