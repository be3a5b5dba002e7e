// The harness itself on its failure paths: a failing start or a program that stops answering
// ends the test with the reason, instead of keeping the run waiting.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { pollFor } from "../e2e/lib/x11.mjs";
import { startProgram } from "./program.mjs";
import { startXvfb } from "./xvfb.mjs";

const isAlive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

test("an Xvfb that cannot be started fails the start with the reason", async () => {
  const empty = await mkdtemp(path.join(tmpdir(), "daziv-no-xvfb-"));
  const searched = process.env.PATH;
  process.env.PATH = empty;
  try {
    await assert.rejects(startXvfb(), /^Error: Xvfb could not be started: spawn Xvfb ENOENT$/);
  } finally {
    process.env.PATH = searched;
    await rm(empty, { recursive: true, force: true });
  }
});

test("a program that no longer answers is ended, and stop() says so", async () => {
  const program = await startProgram();
  const processes = program.processes();
  const [main] = processes.filter(
    (pid) => execFileSync("ps", ["-o", "comm=", "-p", String(pid)], { encoding: "utf8" }).trim() === "daziv-uzivad",
  );
  assert.ok(main, `no program among ${processes}`);
  process.kill(main, "SIGSTOP");
  const failures = await program.stop({ quitLimitMs: 5_000 });
  assert.deepEqual(failures, [
    "end the session: the driver did not end the session within 5 s",
    `the program did not end by itself (killed ${processes})`,
  ]);
  // Killed, they are gone once their parents have collected them.
  await pollFor("the killed processes to be gone", () => !processes.some(isAlive));
});
