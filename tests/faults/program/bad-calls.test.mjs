// Page calls that no page of ours would send, sent raw to the shell's call route of the real
// program: each gets its refusal or its error (or, without the run's key, nothing at all), and
// nothing else changes: files outside the reach stay as they were and the page still works.
import assert from "node:assert/strict";
import { lstat, mkdir, mkdtemp, readFile, readdir, readlink, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pollFor } from "../../e2e/lib/x11.mjs";
import { startFaultProgram } from "./fault-program.mjs";

const DROPPED_LINE = "daziv-uzivad: dropped a page call that carried a wrong invoke key";
const NO_ANSWER_MS = 2_000;

let program;
let outside;
const outsideText = "outside the reach: must never change\n";

// Learns the run's invoke key the way any script of the page could: from a call of the bridge.
async function learnInvokeKey() {
  await program.session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const original = window.fetch;
    window.fetch = (url, init) => {
      window.__runKey = new Headers(init.headers).get("x-shell-invoke-key");
      return original(url, init);
    };
    window.__SHELL__.core.invoke("greet", { name: "key" }).finally(() => {
      window.fetch = original;
      done();
    });`);
}

// One raw POST from the page. `key`: "run" for the run's invoke key, a text for another, null for
// none. `body`: {json}, {text}, {bytes} or {repeat: [before, char, count, after]}.
// Answers {status, kind, length, text (its start when long)}, {pending} when no answer came within
// `waitMs`, or {failed} when the fetch itself failed.
async function rawCall({ command, key = "run", contentType, body, headers = {} }, waitMs = 120_000) {
  return program.session.executeAsyncScript(
    `const [call, waitMs, done] = arguments;
     const headers = new Headers(call.headers);
     if (call.contentType) headers.set("Content-Type", call.contentType);
     if (call.key) headers.set("x-shell-invoke-key", call.key === "run" ? window.__runKey : call.key);
     const body = call.body.json !== undefined ? JSON.stringify(call.body.json)
       : call.body.text !== undefined ? call.body.text
       : call.body.bytes !== undefined ? new Uint8Array(call.body.bytes)
       : call.body.repeat[0] + call.body.repeat[1].repeat(call.body.repeat[2]) + call.body.repeat[3];
     const answered = fetch("shell://localhost/__ipc__/" + encodeURIComponent(call.command),
                            { method: "POST", headers, body })
       .then(async (response) => {
         const text = await response.text();
         return { status: response.status, kind: response.headers.get("x-shell-body"),
                  length: text.length, text: text.length > 4096 ? text.slice(0, 64) : text };
       }, (error) => ({ failed: String(error) }));
     const waited = new Promise((resolve) => setTimeout(() => resolve({ pending: true }), waitMs));
     Promise.race([answered, waited]).then(done);`,
    { command, key, contentType, body, headers },
    waitMs,
  );
}

const refusal = (text) => ({ status: 400, kind: "error", length: text.length, text });
const dropped = (program) => program.programLog().split(DROPPED_LINE).length - 1;

before(async () => {
  program = await startFaultProgram({ artifacts: "faults/bad-calls" });
  outside = await mkdtemp(path.join(tmpdir(), "daziv-outside-"));
  await writeFile(path.join(outside, "secret.txt"), outsideText);
  await writeFile(path.join(program.home.documents, "chapter.txt"), "第一章\n");
  await symlink(path.join(outside, "secret.txt"), path.join(program.home.documents, "link.txt"));
  await symlink(outside, path.join(program.home.documents, "linked-folder"));
  await learnInvokeKey();
});

after(async () => {
  if (outside) await rm(outside, { recursive: true, force: true });
  if (!program) return;
  const failures = await program.stop();
  assert.deepEqual(failures, [], "clean-up left something behind");
});

test("a call without the run's invoke key gets no answer and one line on standard error", async (t) => {
  for (const [name, key] of [
    ["no key", null],
    ["a wrong key", "0000000000000000000x"],
    ["an empty key", ""],
  ]) {
    await t.test(name, async () => {
      const before = dropped(program);
      const answer = await rawCall(
        { command: "greet", key, contentType: "application/json", body: { json: { name: "x" } } },
        NO_ANSWER_MS,
      );
      assert.deepEqual(answer, { pending: true });
      // The line may come later than the wait above on a loaded machine; wait for it.
      await pollFor("the dropped call's line on standard error", () => dropped(program) > before);
      assert.equal(dropped(program), before + 1);
    });
  }
});

test("malformed calls get their refusal", async (t) => {
  const documents = program.home.documents;
  const json = "application/json";
  const bytes = "application/octet-stream";
  const cases = [
    {
      name: "malformed JSON",
      call: { command: "greet", contentType: json, body: { text: '{"name": "x"' } },
      answer: refusal("malformed call: the arguments are not valid JSON"),
    },
    {
      name: "JSON nested deeper than the shell reads",
      call: { command: "greet", contentType: json, body: { repeat: ["", "[", 100_000, "]".repeat(100_000)] } },
      answer: refusal("malformed call: the arguments are nested too deeply"),
    },
    {
      name: "no content type",
      call: { command: "greet", body: { bytes: [123, 125] } },
      answer: refusal("malformed call: the arguments must be application/json or application/octet-stream"),
    },
    {
      name: "no command name",
      call: { command: "", contentType: json, body: { json: {} } },
      answer: refusal("malformed call: the command name is missing or not valid UTF-8"),
    },
    {
      name: "a write without its path header",
      call: { command: "plugin:fs|write_text_file", contentType: bytes, body: { bytes: [120] } },
      answer: refusal(
        "invalid args `path` for command `write_text_file`: command write_text_file missing required key path",
      ),
    },
    {
      name: "a write whose path header holds a NUL byte",
      call: {
        command: "plugin:fs|write_text_file",
        contentType: bytes,
        body: { bytes: [120] },
        headers: { path: encodeURIComponent(path.join(documents, "chapter.txt\0.txt")) },
      },
      answer: refusal(
        "invalid args `path` for command `write_text_file`: the path header is not a percent-encoded UTF-8 path",
      ),
    },
    {
      name: "a command the access table does not grant",
      call: { command: "plugin:fs|remove", contentType: json, body: { json: { path: documents } } },
      answer: refusal("Command plugin:fs|remove not allowed by ACL"),
    },
    {
      name: "an own command the program does not have",
      call: { command: "no_such_command", contentType: json, body: { json: {} } },
      answer: refusal("Command no_such_command not found"),
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      assert.deepEqual(await rawCall(c.call), c.answer);
    });
  }
});

test("paths that leave the reach are forbidden and touch nothing outside it", async (t) => {
  const documents = program.home.documents;
  const climbing = path.join(documents, "..", "..", path.basename(outside), "secret.txt");
  const read = (file) => ({
    command: "plugin:fs|read_text_file",
    contentType: "application/json",
    body: { json: { path: file } },
  });
  const write = (file) => ({
    command: "plugin:fs|write_text_file",
    contentType: "application/octet-stream",
    body: { bytes: [...Buffer.from("overwritten")] },
    headers: { path: encodeURIComponent(file) },
  });
  const list = (folder) => ({
    command: "plugin:fs|read_dir",
    contentType: "application/json",
    body: { json: { path: folder } },
  });
  const nulPath = path.join(documents, "chapter.txt\0/../../../../etc/hostname");
  const cases = [
    { name: "a read through '..'", call: read(climbing), path: climbing },
    { name: "a write through '..'", call: write(climbing), path: climbing },
    { name: "a read through a link", call: read(path.join(documents, "link.txt")) },
    { name: "a write through a link", call: write(path.join(documents, "link.txt")) },
    { name: "a listing through a linked folder", call: list(path.join(documents, "linked-folder")) },
    { name: "a new file through a linked folder", call: write(path.join(documents, "linked-folder", "new.txt")) },
    { name: "a read of a path with a NUL byte", call: read(nulPath) },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const shown = c.path ?? c.call.body.json?.path ?? decodeURIComponent(c.call.headers.path);
      assert.deepEqual(await rawCall(c.call), refusal(`forbidden path: ${shown}`));
    });
  }
  assert.equal(await readFile(path.join(outside, "secret.txt"), "utf8"), outsideText);
  assert.deepEqual(await readdir(outside), ["secret.txt"]);
  assert.ok((await lstat(path.join(documents, "link.txt"))).isSymbolicLink(), "the link is still a link");
  assert.equal(await readlink(path.join(documents, "link.txt")), path.join(outside, "secret.txt"));
});

test("a huge argument is read whole and answered", async (t) => {
  const size = 50 * 1024 * 1024;
  await t.test("a 50 MB name", async () => {
    const answer = await rawCall({
      command: "greet",
      contentType: "application/json",
      body: { repeat: ['{"name":"', "x", size, '"}'] },
    });
    assert.equal(answer.status, 200);
    assert.equal(answer.kind, "json");
    assert.ok(answer.text.startsWith('"Hello, xxxx'), answer.text);
    assert.ok(answer.length > size, `the answer holds the whole name (${answer.length} characters)`);
  });
  await t.test("a 50 MB path", async () => {
    const prefix = `${program.home.documents}/`;
    const answer = await rawCall({
      command: "plugin:fs|read_text_file",
      contentType: "application/json",
      body: { repeat: [`{"path":"${prefix}`, "a", size, '"}'] },
    });
    assert.equal(answer.status, 400);
    assert.ok(answer.text.startsWith(`forbidden path: ${prefix}aaaa`), answer.text);
    assert.equal(answer.length, "forbidden path: ".length + prefix.length + size);
  });
});

test("after the bad calls the page still works", async () => {
  assert.match((await program.greet("Writer")).value ?? "", /^Hello, Writer! /);
  const read = await program.session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__SHELL__.fs.readTextFile(arguments[0]).then((value) => done({ value }), (error) => done({ error: String(error) }));`,
    path.join(program.home.documents, "chapter.txt"),
  );
  assert.deepEqual(read, { value: "第一章\n" });
});

test("a burst of 10,000 calls from the page is answered completely, each call with its own answer", async () => {
  const calls = 10_000;
  const files = 8;
  const folder = path.join(program.home.documents, "burst");
  await mkdir(folder);
  for (let i = 0; i < files; i += 1) await writeFile(path.join(folder, `${i}.txt`), `file ${i}`);
  const outcome = await program.session.executeAsyncScript(
    `const [folder, calls, files, done] = arguments;
     const { invoke } = window.__SHELL__.core;
     const pending = [];
     const expected = [];
     for (let i = 0; i < calls; i += 1) {
       switch (i % 4) {
         case 0:
           pending.push(invoke("greet", { name: "n" + i }));
           expected.push((s) => s.status === "fulfilled" && s.value.startsWith("Hello, n" + i + "! "));
           break;
         case 1:
           pending.push(window.__SHELL__.fs.readTextFile(folder + "/" + (i % files) + ".txt"));
           expected.push((s) => s.status === "fulfilled" && s.value === "file " + (i % files));
           break;
         case 2:
           pending.push(invoke("plugin:window|set_title", { label: "main", value: "t" + i }));
           expected.push((s) => s.status === "rejected" && s.reason === "Command plugin:window|set_title not allowed by ACL");
           break;
         default:
           pending.push(invoke("missing_" + i, {}));
           expected.push((s) => s.status === "rejected" && s.reason === "Command missing_" + i + " not found");
       }
     }
     const started = performance.now();
     Promise.allSettled(pending).then((settled) => {
       const wrong = settled.flatMap((s, i) => (expected[i](s) ? [] : [{ i, s: JSON.stringify(s).slice(0, 200) }]));
       done({ settled: settled.length, wrong: wrong.slice(0, 5), wrongCount: wrong.length,
              ms: Math.round(performance.now() - started) });
     });`,
    folder,
    calls,
    files,
  );
  assert.equal(outcome.settled, calls);
  assert.deepEqual({ wrong: outcome.wrong, wrongCount: outcome.wrongCount }, { wrong: [], wrongCount: 0 });
  assert.match((await program.greet("after the burst")).value ?? "", /^Hello, after the burst! /);
});
