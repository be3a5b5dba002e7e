// A window that grows under a file-size limit: WebKit hands the web view's picture from its web
// process to the program in one memory file, which the limit caps, so a window grown past what
// the limit can hold would stay black and show nothing typed into it. The window grows only as
// far as the limit lets it, by a resize from outside and by a window manager's maximise, and keeps
// drawing what the writer types.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { By } from "selenium-webdriver";
import { pollFor } from "../../e2e/lib/x11.mjs";
import { endChild } from "../../harness/end-child.mjs";
import { startFaultProgram } from "./fault-program.mjs";

const run = promisify(execFile);

// 4 MiB, as `ulimit -f 4096` sets it: at 4 bytes a pixel, 1,048,576 pixels, which the window's
// own 1280 x 720 grow to 1365 x 768 at its proportions.
const LIMIT = 4 * 1024 * 1024;
const TITLE = "Daziv Uzivad【Orvane】";

let program;
let windowId;
let windowManager;

before(async () => {
  program = await startFaultProgram({ artifacts: "faults/window-size-limits", fileSizeLimit: LIMIT });
  windowId = await program.screen.waitForWindow(TITLE);
});

after(async () => {
  if (windowManager) await endChild(windowManager);
  if (!program) return;
  const failures = await program.stop();
  assert.deepEqual(failures, [], "clean-up left something behind");
});

const x = (...args) => run(args[0], args.slice(1), { env: { ...process.env, DISPLAY: program.screen.display } });

// Where the window's own area lies on the screen (inside any frame a window manager adds).
async function windowBox() {
  const { stdout } = await x("xwininfo", "-id", windowId);
  const value = (name) => Number(stdout.match(new RegExp(`^\\s*${name}:\\s+(-?\\d+)$`, "m"))[1]);
  return {
    x: value("Absolute upper-left X"),
    y: value("Absolute upper-left Y"),
    width: value("Width"),
    height: value("Height"),
  };
}

// The window once `isTheNewSize` has held for a second; a resize reaches it in steps (the X
// server's, then the program's own answer). On a time-out the error names the last size seen.
async function settledSize(what, isTheNewSize) {
  let last = "";
  let since = Date.now();
  return pollFor(what, async () => {
    const box = await windowBox();
    const size = `${box.width} x ${box.height}`;
    if (size !== last) [last, since] = [size, Date.now()];
    if (!isTheNewSize(box)) throw new Error(`the window is ${size}`);
    return Date.now() - since > 1_000 ? box : null;
  });
}

const grownWithinTheLimit = (box) => box.width > 1280 && box.width * box.height * 4 <= LIMIT;

// The screen's pixels inside `box`, as raw RGB bytes.
async function pixels(box) {
  const { stdout } = await run(
    "import",
    ["-window", "root", "-crop", `${box.width}x${box.height}+${box.x}+${box.y}`, "-depth", "8", "rgb:-"],
    { env: { ...process.env, DISPLAY: program.screen.display }, encoding: "buffer", maxBuffer: 64 << 20 },
  );
  return stdout;
}

// Clicks into the text area with the real pointer, types with real keys, and waits for the
// window's picture to change; returns the screenshot's file.
async function typeAndSee(box, text, shot) {
  const area = await program.session.findElement(By.id("novel-input")).getRect();
  const before = await pixels(box);
  await program.screen.click({ x: box.x + Math.round(area.x + area.width / 2), y: box.y + Math.round(area.y + 40) });
  await program.screen.focus(windowId);
  await program.screen.type(text);
  await pollFor(`"${text}" in the text area`, async () =>
    (await program.session.findElement(By.id("novel-input")).getAttribute("value")).endsWith(text),
  );
  await pollFor("the typed text on the screen", async () => !(await pixels(box)).equals(before));
  return program.screenshot(shot);
}

// Every part of the window is drawn: its last row, which lies past the start size, holds no pixel
// of the black an undrawn window shows.
async function assertDrawnToTheEdge(box) {
  const lastRow = await pixels({ ...box, y: box.y + box.height - 1, height: 1 });
  const black = [...Array(box.width).keys()].filter((i) => lastRow.readUIntBE(i * 3, 3) === 0);
  assert.deepEqual(black, [], "black pixels in the window's last row");
}

test("a resize to 1900 x 1040 stops where the limit can still draw the window", async () => {
  assert.deepEqual(await windowBox().then(({ width, height }) => [width, height]), [1280, 720]);
  await x("xdotool", "windowsize", windowId, "1900", "1040");
  const box = await settledSize("the resized window within the limit", grownWithinTheLimit);
  await typeAndSee(box, "resized", "resized");
  await assertDrawnToTheEdge(box);
});

test("a maximise under a window manager stops where the limit can still draw the window", async () => {
  await x("xdotool", "windowsize", windowId, "1280", "720");
  await settledSize("the window back at 1280 x 720", (b) => b.width === 1280 && b.height === 720);
  windowManager = spawn("openbox", [], {
    env: { ...process.env, ...program.home.env, DISPLAY: program.screen.display },
    stdio: "ignore",
  });
  // Managed once the window manager has put its frame around it.
  await pollFor("the window in the window manager's frame", async () => {
    const { stdout } = await x("xprop", "-id", windowId, "_NET_FRAME_EXTENTS");
    return stdout.includes("=");
  });
  await x("wmctrl", "-i", "-r", windowId, "-b", "add,maximized_vert,maximized_horz");
  const box = await settledSize("the maximised window within the limit", grownWithinTheLimit);
  const { stdout: state } = await x("xprop", "-id", windowId, "_NET_WM_STATE");
  assert.match(state, /_NET_WM_STATE_MAXIMIZED_HORZ/);
  await typeAndSee(box, "maximised", "maximised");
  await assertDrawnToTheEdge(box);
});
