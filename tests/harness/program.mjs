// Starts the real program as a writer would meet it, on a private screen with a throw-away home
// folder, driven through a WebDriver session on its own web view. Every process it starts is
// ended by stop(), also after a failure part-way.
import { execFileSync } from "node:child_process";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { makeHomeFolder } from "./home-folder.mjs";
import { startXvfb } from "./xvfb.mjs";
import { openSession, reap, startDriver } from "./webdriver.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repositoryRoot = path.resolve(here, "..", "..");
export const artifactsRoot = path.join(repositoryRoot, "tests", "artifacts");

// The executable the tests drive: DAZIV_BINARY when the test runner gives it, else the default
// build folder's.
export function programBinary() {
  return path.resolve(
    process.env.DAZIV_BINARY ?? path.join(repositoryRoot, "build", "app", "src", "lib", "daziv-uzivad"),
  );
}

// Ending a session takes a second or two; a loaded machine may take many more.
const QUIT_LIMIT_MS = 180_000;

// `promise`, or once `ms` have passed without it settling, the error that `expire()` names.
function withinLimit(promise, ms, expire) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${expire()} within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// `env`: more of the program's environment (a desktop language, a session bus); without a session
// bus the program runs with no desktop session at all. The limits only end a start that never
// comes: a program that never shows its window or never loads its page. A sanitizer build on a
// loaded machine can take minutes to get there.
export async function startProgram({
  binary = programBinary(),
  env: extraEnv = {},
  timeoutMs = 120_000,
  sessionLimitMs = 300_000,
} = {}) {
  const started = { home: null, screen: null, server: null, session: null, program: [] };
  // `quitLimitMs`: how long the driver may take to end the session.
  const stop = async ({ quitLimitMs = QUIT_LIMIT_MS } = {}) => {
    const failures = [];
    const attempt = async (what, step) => {
      try {
        await step();
      } catch (error) {
        failures.push(`${what}: ${error.message ?? error}`);
      }
    };
    // Taken before the session ends: once the program is gone its web processes have no parent
    // to be found by.
    const processes = started.server ? [...new Set([...started.program, ...started.server.descendants()])] : [];
    let answering = true;
    if (started.session) {
      // Ending the session closes the program's window, which ends the program. A program that
      // no longer answers would keep the driver, and the test with it, waiting for ever: past the
      // limit it is killed at once.
      await attempt("end the session", () =>
        withinLimit(started.session.quit(), quitLimitMs, () => {
          answering = false;
          return "the driver did not end the session";
        }),
      );
    }
    if (started.server) {
      const survivors = await reap(processes, answering ? undefined : 0);
      if (survivors.length > 0) failures.push(`the program did not end by itself (killed ${survivors})`);
      await attempt("stop the driver", () => started.server.stop());
    }
    if (started.screen) await attempt("stop Xvfb", () => started.screen.stop());
    if (started.home) await attempt("remove the home folder", () => started.home.remove());
    return failures;
  };

  try {
    started.home = await makeHomeFolder();
    started.screen = await startXvfb();
    const env = {
      PATH: process.env.PATH,
      LANG: process.env.LANG ?? "C.UTF-8",
      ...started.home.env,
      DISPLAY: started.screen.display,
      GSETTINGS_BACKEND: "memory",
      NO_AT_BRIDGE: "1",
      ...extraEnv,
    };
    started.server = await startDriver({ env });
    // A program that never gets to its window would otherwise keep the test waiting on the driver.
    let timer;
    started.session = await Promise.race([
      openSession(started.server.url, binary),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`no session with the program within ${sessionLimitMs} ms`)), sessionLimitMs);
      }),
    ]).finally(() => clearTimeout(timer));
    started.program = started.server.descendants();
    const session = started.session;
    // A script the tests run in the page may wait on the program (a save, a large call); the
    // driver's own limit of 30 s is short for that on a loaded machine.
    await session.manage().setTimeouts({ script: 300_000 });
    await session.wait(
      () => session.executeScript("return document.readyState === 'complete' && !!window.__SHELL__"),
      timeoutMs,
      "the editor page did not finish loading with the shell's page API",
    );
  } catch (error) {
    const log = started.server?.log() ?? "";
    await stop();
    throw new Error(`${error.message}${log ? `\nprogram and driver output:\n${log}` : ""}`);
  }

  return {
    session: started.session,
    home: started.home,
    display: started.screen.display,
    programLog: () => started.server.log(),
    // The ids of the processes the program runs as (itself and WebKit's helpers).
    processes: () => started.server.descendants(),
    // The whole screen as the writer sees it (the window and any dialog over it).
    async screenshot(name) {
      const file = path.join(artifactsRoot, name);
      await mkdir(path.dirname(file), { recursive: true });
      execFileSync("import", ["-window", "root", file], { env: { ...process.env, DISPLAY: started.screen.display } });
      return file;
    },
    async saveLog(name) {
      const file = path.join(artifactsRoot, name);
      await mkdir(path.dirname(file), { recursive: true });
      await writeFile(file, started.server.log());
      return file;
    },
    stop,
  };
}
