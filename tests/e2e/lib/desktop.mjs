// What else a desktop has on the screen besides the program: another application's window, and a
// window manager (openbox) that gives the focus to the window clicked and minimises windows.
import { execFile, spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { pollFor } from "./x11.mjs";

const run = promisify(execFile);

function stopper(child, cleanUp = async () => {}) {
  return async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const ended = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      await ended;
    }
    await cleanUp();
  };
}

export const OTHER_WINDOW_TITLE = "another application";

// A small window of another X client in the screen's lower right corner, titled
// OTHER_WINDOW_TITLE; `id` is its X window.
export async function openOtherWindow(screen) {
  const child = spawn(
    "xmessage",
    ["-title", OTHER_WINDOW_TITLE, "-geometry", "400x120-40-40", "another application's window"],
    { stdio: "ignore", env: { ...process.env, DISPLAY: screen.display } },
  );
  const stop = stopper(child);
  try {
    const id = await screen.waitForWindow(OTHER_WINDOW_TITLE);
    return { id, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

// openbox on the screen, with a home folder of its own; it takes over the windows already shown.
export async function startWindowManager(screen) {
  const home = await mkdtemp(path.join(tmpdir(), "daziv-wm-"));
  const env = { PATH: process.env.PATH, HOME: home, DISPLAY: screen.display };
  const child = spawn("openbox", ["--sm-disable"], { stdio: "ignore", env });
  const stop = stopper(child, () => rm(home, { recursive: true, force: true }));
  try {
    await pollFor("openbox to manage the screen", async () => {
      const { stdout } = await run("wmctrl", ["-m"], { env, encoding: "utf8" });
      return /^Name: Openbox$/m.test(stdout);
    });
    return { stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
