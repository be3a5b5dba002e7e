// The real program under Xvfb: its window, its embedded page and calls through the real bridge
// to the real services, each answer checked as the page receives it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { callInPage } from "../../harness/bridge.mjs";
import { startProgram } from "../../harness/program.mjs";

let program;

before(async () => {
  program = await startProgram();
});

after(async () => {
  if (!program) return;
  await program.saveLog("integration/program-output.log");
  const failures = await program.stop();
  assert.deepEqual(failures, [], "clean-up left something behind");
});

const invoke = (command, args) =>
  callInPage(program.session, "(command, args) => window.__SHELL__.core.invoke(command, args)", command, args);

test("the window shows the editor page", async () => {
  assert.equal(await program.session.getTitle(), "Daziv Uzivad【Orvane】");
  const editor = await program.session.executeScript("return document.getElementById('novel-input')?.tagName");
  assert.equal(editor, "TEXTAREA", "the page has the editor's text area");
});

test("greet answers the page", async () => {
  const answer = await invoke("greet", { name: "Writer" });
  assert.equal(answer.error, undefined);
  assert.match(answer.value, /^Hello, Writer! .+$/);
});

test("greet refuses a call without its argument", async () => {
  assert.deepEqual(await invoke("greet", {}), {
    error: "invalid args `name` for command `greet`: command greet missing required key name",
  });
});

test("a granted command passes", async () => {
  await writeFile(path.join(program.home.documents, "chapter.txt"), "text");
  const listing = await callInPage(program.session, "(folder) => window.__SHELL__.fs.readDir(folder)", program.home.documents);
  assert.equal(listing.error, undefined);
  assert.deepEqual(listing.value, [{ name: "chapter.txt", isDirectory: false, isFile: true, isSymlink: false }]);
});

test("an ungranted command is refused with the access table's text", async () => {
  assert.deepEqual(await invoke("plugin:window|set_title", { label: "main", value: "x" }), {
    error: "Command plugin:window|set_title not allowed by ACL",
  });
});

test("a text written and read inside the home folder keeps its bytes", async () => {
  const file = path.join(program.home.documents, "第1話.txt");
  const text = "第1話 はじまり\n二行目 — é\n";
  const written = await callInPage(program.session, "(file, text) => window.__SHELL__.fs.writeTextFile(file, text)", file, text);
  assert.equal(written.error, undefined);
  assert.deepEqual(await readFile(file), Buffer.from(text, "utf8"), "UTF-8 on disk, no byte-order mark");

  // Bytes the program did not write: a byte-order mark is dropped, CR LF kept as it is.
  await writeFile(file, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("一\r\n二", "utf8")]));
  const read = await callInPage(program.session, "(file) => window.__SHELL__.fs.readTextFile(file)", file);
  assert.deepEqual(read, { value: "一\r\n二" });
});

// Larger than one read of the request body (1 MiB) and than its second buffer size (8 MiB), so the
// body is read in many pieces into a buffer that grows twice. Saving has no bound; opening has.
test("a manuscript of over 9 MiB is saved whole and refused when read", async () => {
  const file = path.join(program.home.documents, "長編.txt");
  const written = await callInPage(
    program.session,
    `(file) => {
      let text = "";
      for (let i = 0; text.length < 7_000_000; i++) text += \`第\${i}行 — 雨はまだ止まなかった。\\n\`;
      window.__longText = text;
      return window.__SHELL__.fs.writeTextFile(file, text);
    }`,
    file,
  );
  assert.equal(written.error, undefined);
  const onDisk = await readFile(file);
  assert.ok(onDisk.length > 9 * 2 ** 20, `only ${onDisk.length} bytes on disk`);
  const expected = await program.session.executeScript("return window.__longText;");
  assert.ok(onDisk.equals(Buffer.from(expected, "utf8")), "the bytes on disk are the text's UTF-8");

  const read = await callInPage(program.session, "(file) => window.__SHELL__.fs.readTextFile(file)", file);
  assert.deepEqual(read, {
    error:
      `failed to read file as text at path: ${file} with error: the file is too large to open ` +
      `as text (${onDisk.length} bytes; at most ${8 * 1024 * 1024})`,
  });
});

test("a path outside the reach is forbidden", async () => {
  const outside = "/etc/hostname";
  assert.deepEqual(await callInPage(program.session, "(file) => window.__SHELL__.fs.readTextFile(file)", outside), {
    error: `forbidden path: ${outside}`,
  });
  const write = await callInPage(
    program.session,
    "(file) => window.__SHELL__.fs.writeTextFile(file, 'x')",
    path.join(path.dirname(program.home.home), "outside-home.txt"),
  );
  assert.match(write.error ?? "", /^forbidden path: /);
});

test("the screen shows the editor window, drawn", async () => {
  // A window whose web view has not drawn (yet) is one flat colour; the first paint under Xvfb
  // can come a second or two after the page has loaded.
  const greySpread = (file) =>
    Number(
      execFileSync(
        "convert",
        [file, "-crop", "1280x720+0+0", "-colorspace", "Gray", "-format", "%[fx:standard_deviation]", "info:"],
        { encoding: "utf8" },
      ),
    );
  let file;
  let spread = 0;
  for (const deadline = Date.now() + 120_000; spread <= 0.05 && Date.now() < deadline; ) {
    file = await program.screenshot("integration/program.png");
    spread = greySpread(file);
    if (spread <= 0.05) await new Promise((resolve) => setTimeout(resolve, 250));
  }
  assert.ok(spread > 0.05, `the window looks empty (grey spread ${spread}); see ${file}`);
});
