// Calls the editor page never makes, made from its own window: commands the access table does not
// grant are refused with its text and leave the disk alone; the program's own "greet" answers.
import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { callInPage } from "../../harness/bridge.mjs";
import { layOut } from "../lib/disk.mjs";
import { runScenario, WINDOW_TITLE } from "../lib/scenario.mjs";

test("page-calls", () =>
  runScenario("page-calls", async (t) => {
    const folder = t.home.documents;
    await layOut(folder, { "ch1.txt": "第一章" });
    const invoke = (command, args) =>
      callInPage(t.session, "(command, args) => window.__SHELL__.core.invoke(command, args)", command, args);

    const notAllowed = (command) => `Command ${command} not allowed by ACL`;
    // [command, arguments, the refusal]
    const REFUSED = [
      ["plugin:fs|remove", { path: path.join(folder, "ch1.txt") }, notAllowed("plugin:fs|remove")],
      ["plugin:fs|write_file", { path: path.join(folder, "new.txt") }, notAllowed("plugin:fs|write_file")],
      ["plugin:window|set_title", { label: "main", value: "x" }, notAllowed("plugin:window|set_title")],
      ["plugin:opener|open_path", { path: folder }, notAllowed("plugin:opener|open_path")],
      ["plugin:dialog|confirm", { message: "?" }, notAllowed("plugin:dialog|confirm")],
      // Granted by the table, but no command of the file-system service.
      ["plugin:fs|scope-app-index", {}, "Command scope-app-index not found"],
    ];
    for (const [command, args, refusal] of REFUSED) {
      assert.deepEqual(await invoke(command, args), { error: refusal }, command);
    }
    assert.deepEqual(await readdir(folder), ["ch1.txt"], "nothing refused touched the disk");
    assert.equal((await t.screen.windowsTitled(WINDOW_TITLE)).length, 1, "the window keeps its title");

    const name = "<作家> & co";
    const greeting = await invoke("greet", { name });
    assert.match(greeting.value ?? "", /^Hello, <作家> & co! .+!$/);
    assert.equal(greeting.value.length, "Hello, ".length + name.length + 32);
    await t.screenshot("1-after-the-calls");
  }),
);
