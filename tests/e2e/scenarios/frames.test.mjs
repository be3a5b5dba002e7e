// Frames of other origins inside the editor page. A page from a local web server is never loaded
// into it. A sandboxed frame of the page's own files (an opaque origin) gets no page API, and a
// call forged in it with the run's invoke key copied in from the top frame is refused: it writes
// nothing and closes nothing.
import assert from "node:assert/strict";
import { once } from "node:events";
import { readdir } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { test } from "node:test";
import { By } from "selenium-webdriver";
import { callInPage } from "../../harness/bridge.mjs";
import { layOut } from "../lib/disk.mjs";
import { pollFor } from "../lib/x11.mjs";
import { runScenario, WINDOW_TITLE } from "../lib/scenario.mjs";

// A web server on the loopback interface whose one page says which frame it is.
async function otherOriginServer() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end("<!DOCTYPE html><title>other</title><p>other origin</p>");
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

// The key travels in a header of every call; the top frame's own fetch shows it on its way out.
const READ_INVOKE_KEY = `() => new Promise((resolve, reject) => {
  const send = window.fetch;
  let key = null;
  window.fetch = (url, init) => {
    window.fetch = send;
    key = new Headers(init.headers).get("x-shell-invoke-key");
    return send(url, init);
  };
  window.__SHELL__.core.invoke("greet", { name: "top" }).then((greeting) => resolve({ key, greeting }), reject);
})`;

// A call as the bridge would send it, made with the frame's own fetch. CORS may hide the answer
// from the frame; then all it learns is that the fetch failed.
const FORGE_CALL = `async (key, command, body, extraHeaders) => {
  const headers = {
    ...extraHeaders,
    "x-shell-invoke-key": key,
    "x-shell-callback": "1",
    "x-shell-error": "2",
  };
  try {
    const response = await fetch("shell://localhost/__ipc__/" + encodeURIComponent(command), {
      method: "POST",
      body,
      headers,
    });
    return { status: response.status, text: await response.text() };
  } catch (error) {
    return { unreadable: String(error) };
  }
}`;

// Any path the page's files do not have is answered with the editor page itself.
const FRAMES = [
  ["sandboxed", (frame) => `${frame}.sandbox = "allow-scripts"; ${frame}.src = "/sandboxed";`],
  ["other-origin", (frame, url) => `${frame}.src = ${JSON.stringify(url)};`],
];

test("frames", () =>
  runScenario("frames", async (t) => {
    const server = await otherOriginServer();
    try {
      const folder = t.home.documents;
      await layOut(folder, { "ch1.txt": "第一章" });
      const { key, greeting } = (await callInPage(t.session, READ_INVOKE_KEY)).value;
      assert.match(key ?? "", /^.{16,}$/, "the top frame's calls carry the invoke key");
      assert.match(greeting, /^Hello, top! /, "the top frame's own call is answered");

      for (const [id, setUp] of FRAMES) {
        await t.session.executeScript(
          `const frame = document.createElement("iframe"); frame.id = ${JSON.stringify(id)};
           ${setUp("frame", server.url)} document.body.append(frame);`,
        );
      }

      const inFrame = async (id, script) => {
        await t.session.switchTo().defaultContent();
        await t.session.switchTo().frame(await t.session.findElement(By.id(id)));
        return t.session.executeScript(script);
      };
      const sandboxed = await pollFor("the sandboxed frame's page", () =>
        inFrame(
          "sandboxed",
          `return document.readyState === "complete" && document.title
             ? { title: document.title, origin: origin, api: typeof window.__SHELL__, internals: typeof window.__SHELL_INTERNALS__ }
             : null;`,
        ),
      );
      assert.deepEqual(sandboxed, { title: WINDOW_TITLE, origin: "null", api: "undefined", internals: "undefined" });
      // The other origin's frame stays the empty page it started as: its address was never asked for.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(await inFrame("other-origin", "return location.href"), "about:blank");
      assert.deepEqual(server.requests, [], "the other origin was never asked for its page");

      const forged = path.join(folder, "forged.txt");
      // The calls below are made from inside the sandboxed frame.
      await inFrame("sandboxed", "return null");

      const forge = (command, body, headers) => callInPage(t.session, FORGE_CALL, key, command, body, headers);
      const refusal = (command) => `Command ${command} not allowed by ACL`;
      const outcomes = [
        ["plugin:fs|write_text_file", await forge("plugin:fs|write_text_file", "forged", {
          "Content-Type": "application/octet-stream",
          path: encodeURIComponent(forged),
        })],
        ["plugin:window|destroy", await forge("plugin:window|destroy", JSON.stringify({ label: "main" }), {
          "Content-Type": "application/json",
        })],
        ["greet", await forge("greet", JSON.stringify({ name: "sandboxed" }), { "Content-Type": "application/json" })],
      ];
      for (const [command, outcome] of outcomes) {
        const { value } = outcome;
        if (!("unreadable" in value)) {
          assert.deepEqual(value, { status: 400, text: refusal(command) }, command);
        }
      }

      await t.session.switchTo().defaultContent();
      // A destroy that ran would have closed the window by now; give it the time it would take.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal((await t.screen.windowsTitled(WINDOW_TITLE)).length, 1, "the window is still open");
      assert.deepEqual(await readdir(folder), ["ch1.txt"], "nothing forged reached the disk");
      assert.equal(await t.session.executeScript("return typeof window.__SHELL__"), "object");
      await t.screenshot("1-after-the-forged-calls");
    } finally {
      server.close();
    }
  }),
);
