// Behaviour of the bridge and the page API scripts, run in a fresh script context per test with
// fetch replaced by a recording stand-in for the shell.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const scriptFolder = new URL("../../../shell/core/page_scripts/js/", import.meta.url);
const source = (name) => readFileSync(new URL(name, scriptFolder), "utf8");

const bridge = (largestCallBody) =>
  source("bridge.js")
    .replace("SHELL_INVOKE_KEY", JSON.stringify("test-key"))
    .replace("SHELL_OS_NAME", JSON.stringify("linux"))
    .replace("SHELL_CHANNEL_FETCH_COMMAND", JSON.stringify("plugin:__shell_channel__|fetch"))
    .replace("SHELL_WINDOW_LABEL", JSON.stringify("main"))
    .replace("SHELL_WEBVIEW_LABEL", JSON.stringify("main"))
    .replace("SHELL_LARGEST_CALL_BODY", JSON.stringify(largestCallBody));
const pageScripts = (largestCallBody) => [
  bridge(largestCallBody),
  source("core_api.js"),
  source("dialog_api.js"),
  source("fs_api.js"),
  source("opener_api.js"),
  source("dialog_startup.js"),
];

// A page with the scripts injected. `answer(call)` returns {status, kind, body} for each call, or
// a Response of its own; a call it throws for fails as a fetch that never reached the shell.
function makePage(answer = () => ({ status: 200, kind: "json", body: "null" }), { largestCallBody = null } = {}) {
  const calls = [];
  const page = {
    Headers,
    TextDecoder,
    TextEncoder,
    URL,
    crypto: globalThis.crypto,
    console: { error: () => {} },
    async fetch(url, init) {
      const call = {
        command: decodeURIComponent(url.slice("shell://localhost/__ipc__/".length)),
        url,
        headers: init.headers,
        body: init.body,
        args: init.headers.get("Content-Type") === "application/json" ? JSON.parse(init.body) : null,
      };
      calls.push(call);
      const answered = answer(call);
      if (answered instanceof Response) return answered;
      const { status, kind, body } = answered;
      return new Response(body, { status, headers: { "x-shell-body": kind } });
    },
  };
  page.window = page;
  vm.createContext(page);
  for (const script of pageScripts(largestCallBody)) {
    vm.runInContext(script, page);
  }
  return { page, calls, api: page.__SHELL__, internals: page.__SHELL_INTERNALS__ };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test("a call is a POST on the call route carrying the key and JSON arguments", async () => {
  const { api, calls } = makePage(() => ({ status: 200, kind: "json", body: '{"ok":true}' }));
  assert.deepEqual(await api.core.invoke("plugin:fs|read_dir", { path: "/x" }), { ok: true });
  assert.equal(calls[0].url, "shell://localhost/__ipc__/plugin%3Afs%7Cread_dir");
  assert.equal(calls[0].headers.get("x-shell-invoke-key"), "test-key");
  assert.deepEqual(calls[0].args, { path: "/x" });
});

test("a rejected call rejects with the shell's text", async () => {
  const { api } = makePage(() => ({ status: 400, kind: "error", body: "forbidden path: /etc" }));
  await assert.rejects(api.fs.readDir("/etc"), (error) => error === "forbidden path: /etc");
});

// A call that cannot reach the shell fails at once, naming the command, so that the page's message
// for that command's failure is shown; nothing waits for an answer that cannot come.
test("a call whose request fails rejects with its command named", async () => {
  const { api } = makePage(() => {
    throw new TypeError("Load failed");
  });
  await assert.rejects(
    api.fs.writeTextFile("/home/w/a.txt", "本文"),
    (error) => error === "Command plugin:fs|write_text_file was not delivered: TypeError: Load failed",
  );
});

test("a call whose answer breaks off rejects with its command named", async () => {
  const broken = new ReadableStream({
    start(controller) {
      controller.enqueue(new Uint8Array([0x61]));
      controller.error(new TypeError("the connection was lost"));
    },
  });
  const { api } = makePage(() => new Response(broken, { status: 200, headers: { "x-shell-body": "bytes" } }));
  await assert.rejects(
    api.fs.readTextFile("/home/w/a.txt"),
    (error) =>
      error ===
      "Command plugin:fs|read_text_file was not delivered: its answer could not be read: TypeError: the connection was lost",
  );
});

// 6 bytes of UTF-8 for "本文"; the JSON of readDir's arguments is longer than 6.
const boundCases = [
  { name: "a body at the bound is sent", largest: 6, sent: true },
  { name: "a body past the bound is refused unsent", largest: 5, sent: false },
  { name: "no bound sends any body", largest: null, sent: true },
];
for (const { name, largest, sent } of boundCases) {
  test(`the largest call body: ${name}`, async () => {
    const { api, calls } = makePage(undefined, { largestCallBody: largest });
    const written = api.fs.writeTextFile("/home/w/a.txt", "本文");
    if (sent) {
      await written;
      assert.equal(calls.length, 1);
    } else {
      await assert.rejects(
        written,
        (error) =>
          error ===
          "Command plugin:fs|write_text_file was not delivered: its 6 bytes are more than the 5 that the file-size limit (ulimit -f) lets the page hand over",
      );
      assert.equal(calls.length, 0);
    }
  });
}

test("a JSON body past the bound is refused too", async () => {
  const { api, calls } = makePage(undefined, { largestCallBody: 5 });
  await assert.rejects(api.fs.readDir("/home/w"), /^Command plugin:fs\|read_dir was not delivered: its \d+ bytes/);
  assert.equal(calls.length, 0);
});

const decodingCases = [
  { name: "byte-order mark dropped", bytes: [0xef, 0xbb, 0xbf, 0x61], text: "a" },
  { name: "invalid bytes replaced", bytes: [0x61, 0xff, 0x62], text: "a\uFFFDb" },
  { name: "line ends kept as sent", bytes: [0x61, 0x0d, 0x0a], text: "a\r\n" },
  { name: "Japanese text", bytes: [...Buffer.from("原稿")], text: "原稿" },
];
for (const { name, bytes, text } of decodingCases) {
  test(`readTextFile decodes UTF-8 in replacing mode: ${name}`, async () => {
    const { api, calls } = makePage(() => ({ status: 200, kind: "bytes", body: new Uint8Array(bytes) }));
    assert.equal(await api.fs.readTextFile("/home/w/a.txt"), text);
    assert.deepEqual(calls[0].args, { path: "/home/w/a.txt" });
  });
}

test("writeTextFile sends the UTF-8 bytes as the body and the path percent-encoded", async () => {
  const { api, calls } = makePage();
  await api.fs.writeTextFile("/home/w/第1話 #1.txt", "本文\n");
  assert.equal(calls[0].command, "plugin:fs|write_text_file");
  assert.equal(calls[0].headers.get("Content-Type"), "application/octet-stream");
  assert.equal(calls[0].headers.get("path"), encodeURIComponent("/home/w/第1話 #1.txt"));
  assert.deepEqual([...calls[0].body], [...Buffer.from("本文\n")]);
});

for (const [answer, expected] of [["Yes", true], ["No", false], ["Cancel", false]]) {
  test(`ask yields ${expected} for "${answer}"`, async () => {
    const { api, calls } = makePage(() => ({ status: 200, kind: "json", body: JSON.stringify(answer) }));
    assert.equal(await api.dialog.ask("続けますか？", { title: "確認", kind: "warning" }), expected);
    assert.equal(calls[0].command, "plugin:dialog|message");
    assert.deepEqual(calls[0].args, {
      message: "続けますか？",
      title: "確認",
      kind: "warning",
      buttons: "YesNo",
    });
  });
}

test("alert sends the message alone and does not wait for the box", async () => {
  const { page, calls } = makePage(() => ({ status: 200, kind: "json", body: '"Ok"' }));
  assert.equal(page.alert("保存しました。"), undefined);
  await settle();
  assert.equal(calls[0].command, "plugin:dialog|message");
  assert.deepEqual(calls[0].args, { message: "保存しました。" });
});

test("confirm is never read as yes", () => {
  const { page } = makePage();
  assert.equal(page.confirm("Really?"), false);
});

test("the page API members cannot be replaced", () => {
  const { page } = makePage();
  assert.throws(() => vm.runInContext('"use strict"; window.__SHELL__.dialog = {};', page));
  assert.throws(() => vm.runInContext('"use strict"; window.__SHELL__.fs.readDir = null;', page));
});

// The close guard: the wrapper waits for the handler and destroys the window unless prevented.
async function closeRequest(handler, expectFailure = false) {
  const { api, internals, calls } = makePage((call) =>
    call.command === "plugin:event|listen"
      ? { status: 200, kind: "json", body: "7" }
      : { status: 200, kind: "json", body: "null" },
  );
  const unlisten = await api.window.getCurrentWindow().onCloseRequested(handler);
  assert.equal(typeof unlisten, "function");
  const listen = calls[0];
  assert.equal(listen.command, "plugin:event|listen");
  assert.equal(listen.args.event, "shell://close-requested");
  assert.deepEqual(listen.args.target, { kind: "Window", label: "main" });
  const handled = internals.runCallback(listen.args.handler, {
    event: "shell://close-requested",
    id: 7,
    payload: null,
  });
  if (expectFailure) {
    await assert.rejects(handled);
  } else {
    await handled;
  }
  await settle();
  return calls.slice(1).map((call) => [call.command, call.args]);
}

test("a close request without preventDefault destroys the window after the handler", async () => {
  const order = [];
  const sent = await closeRequest(async () => {
    await settle();
    order.push("handler done");
  });
  assert.deepEqual(order, ["handler done"]);
  assert.deepEqual(sent, [["plugin:window|destroy", { label: "main" }]]);
});

test("a close request with preventDefault leaves the window", async () => {
  assert.deepEqual(await closeRequest((event) => event.preventDefault()), []);
});

test("a handler that fails leaves the window", async () => {
  const sent = await closeRequest(async () => {
    throw new Error("the question failed");
  }, true);
  assert.deepEqual(sent, []);
});

// The editor's saved-state badge, with the class list and observer the report of unsaved work
// reads; the shell's answers wait until the test lets each one go.
function makeEditorPage() {
  const calls = [];
  const observers = [];
  const classes = new Set();
  const badge = {
    classList: { contains: (name) => classes.has(name) },
  };
  const loaded = [];
  const page = {
    Headers,
    TextDecoder,
    TextEncoder,
    URL,
    crypto: globalThis.crypto,
    console: { error: () => {} },
    document: {
      readyState: "loading",
      addEventListener: (type, listener) => type === "DOMContentLoaded" && loaded.push(listener),
      getElementById: (id) => (id === "save-status" ? badge : null),
    },
    MutationObserver: class {
      constructor(callback) {
        this.callback = callback;
      }
      observe(target, options) {
        observers.push({ target, options, callback: this.callback });
      }
    },
    fetch(url, init) {
      return new Promise((resolve) => {
        calls.push({
          command: decodeURIComponent(url.slice("shell://localhost/__ipc__/".length)),
          args: JSON.parse(init.body),
          answer: () => resolve(new Response("null", { status: 200, headers: { "x-shell-body": "json" } })),
        });
      });
    },
  };
  page.window = page;
  vm.createContext(page);
  vm.runInContext(bridge(null), page);
  vm.runInContext(source("unsaved_work.js"), page);
  const show = (unsaved) => {
    if (unsaved) classes.add("unsaved");
    else classes.delete("unsaved");
    for (const observer of observers) observer.callback([]);
  };
  return { calls, observers, loaded, show };
}

test("the badge's unsaved state reaches the shell in order, one report at a time", async () => {
  const { calls, observers, loaded, show } = makeEditorPage();
  loaded.forEach((listener) => listener());
  assert.equal(observers.length, 1);
  assert.deepEqual(JSON.parse(JSON.stringify(observers[0].options)), { attributes: true, attributeFilter: ["class"] });
  assert.equal(calls.length, 0, "a saved badge at start is nothing to report");

  show(true);
  show(true); // the page rewrites the badge on every edit
  await settle();
  assert.equal(calls.length, 1);
  show(false);
  show(true);
  show(false);
  await settle();
  assert.equal(calls.length, 1, "nothing more while the shell has not answered");

  calls[0].answer();
  await settle();
  await settle();
  assert.equal(calls.length, 2);
  calls[1].answer();
  await settle();
  await settle();
  assert.deepEqual(
    calls.map((call) => [call.command, call.args]),
    [
      ["plugin:event|emit", { event: "shell://unsaved-work", payload: true }],
      ["plugin:event|emit", { event: "shell://unsaved-work", payload: false }],
    ],
    "the shell ends on what the badge shows last",
  );
});
