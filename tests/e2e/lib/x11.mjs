// The X screen as a person at the keyboard meets it: windows found by their titles, focus, keys
// and typing, through xdotool. Every wait polls until its condition holds or its time is up.
import { execFile } from "node:child_process";
import path from "node:path";
import { promisify } from "node:util";
import { programBinary } from "../../harness/program.mjs";

const run = promisify(execFile);
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it yields a value other than null/undefined/false; throws `what` on time-out.
// The default limit is ample for a loaded machine: it only ends a wait for what never comes.
export async function pollFor(what, probe, { timeoutMs = 120_000, intervalMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value !== null && value !== undefined && value !== false) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      const cause = lastError ? ` (${lastError.message})` : "";
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${cause}`);
    }
    await sleep(intervalMs);
  }
}

// The harness's tool that asks a window to close as a window manager would; built beside the
// program unless the test runner names it.
function closeRequestTool() {
  return (
    process.env.DAZIV_SEND_CLOSE_REQUEST ??
    path.join(path.dirname(programBinary()), "..", "..", "..", "tests", "harness", "send_close_request")
  );
}

const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

export class Screen {
  constructor(display) {
    this.display = display;
  }

  async xdotool(...args) {
    const { stdout } = await run("xdotool", args, {
      env: { ...process.env, DISPLAY: this.display },
      timeout: 60_000,
      encoding: "utf8",
    });
    return stdout;
  }

  // The ids of the visible windows whose title is exactly `title`.
  async windowsTitled(title) {
    try {
      const found = await this.xdotool("search", "--onlyvisible", "--name", `^${escapeRegExp(title)}$`);
      return found.split("\n").filter(Boolean);
    } catch (error) {
      if (error.code === 1) return []; // xdotool's answer for "no window"
      throw error;
    }
  }

  async waitForWindow(title, options) {
    return pollFor(`a window titled "${title}"`, async () => (await this.windowsTitled(title))[0], options);
  }

  // The close button's request (WM_DELETE_WINDOW), which the program may hold or refuse.
  async requestClose(windowId) {
    await run(closeRequestTool(), [windowId], { env: { ...process.env, DISPLAY: this.display }, timeout: 60_000 });
  }

  async isShown(windowId) {
    try {
      const state = await run("xwininfo", ["-id", windowId], { env: { ...process.env, DISPLAY: this.display } });
      return state.stdout.includes("IsViewable");
    } catch {
      return false; // the window no longer exists
    }
  }

  // Gives `windowId` the keyboard focus, asking again until the server reports it there.
  async focus(windowId) {
    const focused = async () => {
      await this.xdotool("windowfocus", windowId);
      return (await this.xdotool("getwindowfocus")).trim() === windowId;
    };
    await pollFor(`the focus on window ${windowId}`, focused, { timeoutMs: 60_000 });
  }

  // Plain key presses after focusing: `key --window` sends synthetic events that GTK may take
  // for a held key.
  async key(...keys) {
    await this.xdotool("key", "--clearmodifiers", ...keys);
  }

  async type(text) {
    await this.xdotool("type", "--delay", "5", text);
  }

  // The top-left corner of `windowId` on the screen.
  async origin(windowId) {
    const shell = await this.xdotool("getwindowgeometry", "--shell", windowId);
    const value = (name) => Number(shell.match(new RegExp(`^${name}=(\\d+)$`, "m"))[1]);
    return { x: value("X"), y: value("Y") };
  }

  // Moves the pointer to `point`. (xdotool's --sync would wait for ever when the pointer is
  // already there.)
  async pointTo({ x, y }) {
    await this.xdotool("mousemove", String(x), String(y));
    await sleep(100);
  }

  async click(point, button = 1) {
    await this.pointTo(point);
    await this.xdotool("click", String(button));
  }

  // Presses the first button at `from`, moves the pointer to `to` in small steps, as a hand
  // would, and lets go there.
  async drag(from, to, { steps = 20, stepMs = 30 } = {}) {
    await this.pointTo(from);
    await this.xdotool("mousedown", "1");
    for (let step = 1; step <= steps; step += 1) {
      const x = Math.round(from.x + ((to.x - from.x) * step) / steps);
      const y = Math.round(from.y + ((to.y - from.y) * step) / steps);
      await this.xdotool("mousemove", String(x), String(y));
      await sleep(stepMs);
    }
    await sleep(300); // the drop target answers the last position before the button goes up
    await this.xdotool("mouseup", "1");
  }

  // The colour of the screen's pixel at `point`, as "#rrggbb".
  async colourAt({ x, y }) {
    const { stdout } = await run("import", ["-window", "root", "-crop", `1x1+${x}+${y}`, "-depth", "8", "txt:-"], {
      env: { ...process.env, DISPLAY: this.display },
      encoding: "utf8",
    });
    return stdout.match(/#[0-9A-F]{6}/i)[0].toLowerCase();
  }

  // The ids of the top-level windows mapped on the screen, menus and other pop-ups included.
  async mappedWindows() {
    const { stdout } = await run("xwininfo", ["-root", "-children"], { env: { ...process.env, DISPLAY: this.display } });
    const ids = [...stdout.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((match) => match[1]);
    const mapped = [];
    for (const id of ids) {
      if (await this.isShown(id)) mapped.push(id);
    }
    return mapped;
  }

  // Presses `keys` in the window `windowId` until that window has gone; a key press that
  // arrives while GTK is still settling the window is sometimes lost, so press again.
  async pressUntilClosed(windowId, keys, { timeoutMs = 120_000, repeatAfterMs = 1_500 } = {}) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if (!(await this.isShown(windowId))) return;
      try {
        await this.focus(windowId);
      } catch (error) {
        if (!(await this.isShown(windowId))) return; // it closed while being focused
        throw error;
      }
      await this.key(...keys);
      const retryAt = Math.min(deadline, Date.now() + repeatAfterMs);
      while (Date.now() < retryAt) {
        if (!(await this.isShown(windowId))) return;
        await sleep(100);
      }
    }
    throw new Error(`window ${windowId} was still open ${timeoutMs} ms after pressing ${keys.join(" ")}`);
  }
}
