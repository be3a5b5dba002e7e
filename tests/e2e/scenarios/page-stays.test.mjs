// Nothing takes the writer's page away: a browser's reload keys, a script's reload, a change of
// window.location, a history step, a link or a file dragged from another program and dropped
// onto the page each leave the text, the file and the unsaved state as they were, and a close
// request afterwards still asks. The page refuses a drop outside the text area; dropped onto the
// text area, a link goes in as text. (drops.test.mjs drags every kind of data.)
import assert from "node:assert/strict";
import path from "node:path";
import { test } from "node:test";
import { layOut } from "../lib/disk.mjs";
import { showDragSource } from "../lib/drag-source.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { sleep } from "../lib/x11.mjs";

const QUESTION = "未保存の変更があります";
const LINK = "https://example.org/novel";
// Right of the program's window on the 1920-pixel screen.
const SOURCE_AT = { x: 1500, y: 100 };

async function stillAsksBeforeClosing(t) {
  const window = await t.mainWindow();
  await t.screen.requestClose(window);
  await t.dialogs.answerQuestion(QUESTION, "no");
  assert.equal(await t.screen.isShown(window), true, "No keeps the window");
}

// Drags `uri` from another X client onto the page at `selector`: only the text area takes it.
async function drop(t, uri, selector) {
  const source = await showDragSource(t.screen.display, uri, SOURCE_AT);
  try {
    await t.screen.drag(source.handle, await t.onScreen(selector));
    const expected = selector === "#novel-input" ? "dropped" : "not dropped";
    assert.equal(await source.outcome(), expected, `${uri} dragged onto ${selector}`);
  } finally {
    await source.close();
  }
  await sleep(1_000); // a navigation would have replaced the page by now
}

test("page-stays-on-reloads-and-history", () =>
  runScenario("page-stays-on-reloads-and-history", async (t) => {
    await openManuscript(t);
    await t.page.type("\n書きかけ");
    const unsaved = await t.page.waitFor("the edit", (page) => page.badgeUnsaved);

    await t.screen.focus(await t.mainWindow());
    for (const keys of ["F5", "ctrl+r", "ctrl+shift+r"]) {
      await t.screen.key(keys);
      await sleep(1_000);
      assert.deepEqual(await t.page.read(), unsaved, `${keys} keeps the page`);
    }
    for (const script of ["location.reload()", `location.href = "${LINK}"`, "history.back()", "history.go(0)"]) {
      await t.session.executeScript(script);
      await sleep(1_000);
      assert.deepEqual(await t.page.read(), unsaved, `${script} keeps the page`);
    }
    await t.screenshot("1-after-reloads");
    await stillAsksBeforeClosing(t);
  }),
);

test("page-stays-on-drops", () =>
  runScenario("page-stays-on-drops", async (t) => {
    const other = path.join(t.home.documents, "other.txt");
    await layOut(t.home.documents, { "other.txt": "別の原稿" });
    await openManuscript(t);
    await t.page.type("\n書きかけ");
    const unsaved = await t.page.waitFor("the edit", (page) => page.badgeUnsaved);

    await drop(t, LINK, ".preview-text");
    await t.screenshot("1-link-dropped-on-preview");
    assert.deepEqual(await t.page.read(), unsaved, "a link dropped onto the page keeps it");
    assert.doesNotMatch(t.programLog(), /refused a navigation/, "no navigation was even tried");

    for (const selector of [".preview-text", "#novel-input"]) {
      await drop(t, `file://${other}`, selector);
      const page = await t.page.read();
      assert.deepEqual([page.fileName, page.badgeUnsaved], ["ch1.txt", true], `a file dropped onto ${selector}`);
      assert.ok(page.text.startsWith(unsaved.text), `a file dropped onto ${selector} keeps the text`);
    }

    await drop(t, LINK, "#novel-input");
    const linked = await t.page.waitFor("the link as text", (page) => page.text.includes(LINK));
    assert.equal(linked.count, String(linked.text.length), "the count follows the drop");
    await t.screenshot("2-link-dropped-in-text");
    await stillAsksBeforeClosing(t);
  }),
);
