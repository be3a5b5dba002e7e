// A start-up whose window cannot be drawn: with a file-size limit smaller than the window's
// picture, which WebKit hands from its web process to the program in one memory file, the window
// would stay empty. The program says so in a message box and in a fatal report on standard error
// instead, and ends with 101 once the box is answered.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { artifactsRoot } from "../../harness/program.mjs";
import { makeHomeFolder } from "../../harness/home-folder.mjs";
import { startXvfb } from "../../harness/xvfb.mjs";
import { Screen } from "../../e2e/lib/x11.mjs";
import { writeLauncher } from "./fault-program.mjs";

let screen;
let home;
let scratch;

before(async () => {
  screen = await startXvfb();
  home = await makeHomeFolder();
  scratch = await mkdtemp(path.join(tmpdir(), "daziv-start-limits-"));
});

after(async () => {
  await screen?.stop();
  await home?.remove();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

// 1 KiB and 2 MiB, as `ulimit -f 1` and `ulimit -f 2048` set them; the window's picture
// (1280 x 720 pixels, 4 bytes each) needs 3,686,400 bytes.
for (const limit of [1024, 2 * 1024 * 1024]) {
  test(`with a file-size limit of ${limit} bytes the start says why the window cannot be shown`, async () => {
    const launcher = await writeLauncher(scratch, path.join(scratch, `pid-${limit}`), {
      fileSizeLimit: limit,
    });
    const program = spawn(launcher, [], {
      env: {
        PATH: process.env.PATH,
        LANG: "C.UTF-8",
        ...home.env,
        DISPLAY: screen.display,
        GSETTINGS_BACKEND: "memory",
        NO_AT_BRIDGE: "1",
      },
      stdio: ["ignore", "ignore", "pipe"],
    });
    let standardError = "";
    program.stderr.on("data", (chunk) => (standardError += chunk));
    const ended = once(program, "exit");
    try {
      const desktop = new Screen(screen.display);
      const box = await desktop.waitForWindow("Error", { timeoutMs: 60_000 });
      const shot = path.join(artifactsRoot, "faults", "start-limits", `limit-${limit}.png`);
      await mkdir(path.dirname(shot), { recursive: true });
      execFileSync("import", ["-window", "root", shot], { env: { ...process.env, DISPLAY: screen.display } });
      await desktop.pressUntilClosed(box, ["Return"]);
      const [code] = await ended;
      assert.equal(code, 101);
      // A fatal error of the event loop, which runs on the main thread.
      const [position, ...message] = standardError.split("\n");
      assert.match(position, /^fatal error in thread 'main' at shell\/core\/app\/shell\.cpp:\d+:\d+:$/);
      assert.equal(
        message.join("\n"),
        `Failed to setup app: the window cannot be shown: the file-size limit (ulimit -f) of ${limit} bytes ` +
          "is smaller than the 3686400 bytes of its picture; start the program with a larger limit\n",
      );
    } finally {
      if (program.exitCode === null) program.kill("SIGKILL");
    }
  });
}
