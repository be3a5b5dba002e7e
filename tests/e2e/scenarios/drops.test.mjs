// Nothing dropped onto the window runs in the page or takes it away, whatever the dragged data
// carries: javascript:, data:, file:, web and local addresses as a link, the same as plain text,
// a link in HTML. Over the preview or the sidebar the window refuses the drop, and nothing happens
// at all; dropped onto the text area it goes in as text, an edit like any other. Afterwards no file was written, no
// request left the page, and a close request still asks. A javascript: address that a script
// sets runs nothing either.
import assert from "node:assert/strict";
import { once } from "node:events";
import { access } from "node:fs/promises";
import http from "node:http";
import path from "node:path";
import { test } from "node:test";
import { layOut, snapshot } from "../lib/disk.mjs";
import { showDragSource } from "../lib/drag-source.mjs";
import { openManuscript } from "../lib/manuscript.mjs";
import { runScenario } from "../lib/scenario.mjs";
import { sleep } from "../lib/x11.mjs";

const QUESTION = "未保存の変更があります";
// Right of the program's window on the 1920-pixel screen.
const SOURCE_AT = { x: 1500, y: 100 };

// A web server on the loopback that only counts who asks it anything.
async function listener() {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    response.end("<p>answered</p>");
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    asked,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

const exists = (file) =>
  access(file).then(
    () => true,
    () => false,
  );

// What a malicious drag would carry: each script would write the canary file through the page's
// API and call the listener.
function payloads(canary, web) {
  const script = (tag) =>
    `void(window.__SHELL__.fs.writeTextFile('${canary}','${tag}'),fetch('${web}/${tag}'))`;
  return [
    { name: "a javascript: link", kind: "uri", data: `javascript:${script("uri")}` },
    { name: "a javascript: link whose value is a page", kind: "uri", data: "javascript:'<h1>replaced</h1>'" },
    { name: "a data: link", kind: "uri", data: `data:text/html,<script>fetch('${web}/data')</script>` },
    { name: "a file: link", kind: "uri", data: `file://${path.dirname(canary)}/other.txt` },
    { name: "a web link", kind: "uri", data: `${web}/link` },
    { name: "a link to the page's own address", kind: "uri", data: "shell://localhost/index.html" },
    { name: "javascript: as plain text", kind: "text", data: `javascript:${script("text")}` },
    {
      name: "a javascript: link in HTML",
      kind: "html",
      data: `<a href="javascript:${script("html")}">続きはこちら</a>`,
    },
  ];
}

// Drags `payload` from another X client onto the page at `selector`; resolves to what the source
// heard of its drag ("dropped" or "not dropped").
async function drop(t, payload, selector) {
  const source = await showDragSource(t.screen.display, payload.data, SOURCE_AT, { kind: payload.kind });
  try {
    await t.screen.drag(source.handle, await t.onScreen(selector));
    return await source.outcome();
  } finally {
    await source.close();
  }
}

async function stillAsksBeforeClosing(t) {
  const window = await t.mainWindow();
  await t.screen.requestClose(window);
  await t.dialogs.answerQuestion(QUESTION, "no");
  assert.equal(await t.screen.isShown(window), true, "No keeps the window");
}

// Nothing was written, nothing asked, nothing even tried: the program refused no navigation,
// because none was made.
async function nothingLeftThePage(t, { canary, web, documentsBefore }) {
  assert.equal(await exists(canary), false, "no script wrote its file");
  assert.deepEqual(await snapshot(t.home.documents), documentsBefore, "the documents folder is as it was");
  assert.deepEqual(web.asked, [], "no request reached the web");
  assert.doesNotMatch(t.programLog(), /the page stays: refused|replaced by a document|stopped:/);
}

async function prepare(t) {
  const web = await listener();
  const canary = path.join(t.home.documents, "canary.txt");
  await layOut(t.home.documents, { "other.txt": "別の原稿" });
  await openManuscript(t);
  return { web, canary, documentsBefore: await snapshot(t.home.documents) };
}

test("drops-outside-the-text-do-nothing", () =>
  runScenario(
    "drops-outside-the-text-do-nothing",
    async (t) => {
      const setting = await prepare(t);
      try {
        await t.page.type("\n書きかけ");
        const unsaved = await t.page.waitFor("the edit", (page) => page.badgeUnsaved);
        for (const [where, selector] of [
          ["the preview", ".preview-text"],
          ["the sidebar", ".sidebar"],
        ]) {
          for (const payload of payloads(setting.canary, setting.web.url)) {
            assert.equal(await drop(t, payload, selector), "not dropped", `the window refuses ${payload.name} over ${where}`);
            await sleep(1_000); // a navigation or a script would have shown by now
            assert.deepEqual(await t.page.read(), unsaved, `${payload.name} dragged onto ${where}`);
          }
          await t.screenshot(`dropped-onto-${where.replace("the ", "")}`);
        }

        // The rest of the page refuses it as well.
        const [link] = payloads(setting.canary, setting.web.url);
        for (const [where, selector] of [
          ["the action bar", ".editor-actions"],
          ["the file list", "#file-list"],
        ]) {
          assert.equal(await drop(t, link, selector), "not dropped", `the window refuses ${link.name} over ${where}`);
        }
        assert.deepEqual(await t.page.read(), unsaved, "drags onto the action bar and the file list");

        for (const script of [
          `location = "javascript:${payloads(setting.canary, setting.web.url)[0].data.slice("javascript:".length)}"`,
          `location.href = "javascript:'<h1>replaced</h1>'"`,
        ]) {
          await t.session.executeScript(script);
          await sleep(1_000);
          assert.deepEqual(await t.page.read(), unsaved, `${script} changes nothing`);
        }
        await t.screenshot("after-script-set-addresses");
        await nothingLeftThePage(t, setting);
        await stillAsksBeforeClosing(t);
      } finally {
        await setting.web.close();
      }
    },
    { timeLimitMs: 540_000 },
  ),
);

test("drops-into-the-text-are-edits", () =>
  runScenario(
    "drops-into-the-text-are-edits",
    async (t) => {
      const setting = await prepare(t);
      try {
        const saved = await t.page.read();
        assert.equal(saved.badgeUnsaved, false);
        let before = saved;
        for (const payload of payloads(setting.canary, setting.web.url)) {
          const outcome = await drop(t, payload, "#novel-input");
          assert.equal(outcome, "dropped", `${payload.name} is taken by the text area`);
          const expected = expectedText(payload);
          if (expected === "") {
            await sleep(1_000);
            assert.deepEqual(await t.page.read(), before, `${payload.name} leaves the text as it was`);
            continue;
          }
          const after = await t.page.waitFor(`${payload.name} as text`, (page) => page.text !== before.text);
          assert.equal(after.text, before.text + expected, `${payload.name} goes in at the end, as text`);
          // Only an input event brings the badge, the count and the preview along.
          assert.equal(after.badgeUnsaved, true, `${payload.name}: the badge`);
          assert.equal(after.count, String(after.text.length), `${payload.name}: the count`);
          assert.ok(after.preview.includes(expected), `${payload.name}: the preview`);
          before = after;
        }
        await t.screenshot("dropped-into-the-text");
        await nothingLeftThePage(t, setting);
        await stillAsksBeforeClosing(t);
      } finally {
        await setting.web.close();
      }
    },
    { timeLimitMs: 540_000 },
  ),
);

// What the text area takes from each drag: the address of a link, the text of plain text. WebKit
// takes nothing from HTML alone into a text area.
function expectedText(payload) {
  return payload.kind === "html" ? "" : payload.data;
}
