// The X clipboard (and the primary selection, which the middle button pastes) as another program
// leaves it: owned by xclip, which hands out one piece of text until it is ended, or owned by no
// one.
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { promisify } from "node:util";
import { pollFor } from "./x11.mjs";

const run = promisify(execFile);

// What the clipboard (or `selection`) hands out as text, or null when it holds none.
export async function clipboardText(display, selection = "clipboard") {
  try {
    const { stdout } = await run("xclip", ["-out", "-selection", selection], {
      env: { ...process.env, DISPLAY: display },
      encoding: "utf8",
      timeout: 60_000,
    });
    return stdout;
  } catch {
    return null; // xclip fails when no one owns the clipboard or it has no text
  }
}

// Puts `text` on the clipboard (or `selection`) and resolves once it is handed out.
export async function copyToClipboard(display, text, selection = "clipboard") {
  const owner = spawn("xclip", ["-quiet", "-selection", selection, "-in"], {
    env: { ...process.env, DISPLAY: display },
    stdio: ["pipe", "ignore", "ignore"], // it reports each request it answers
  });
  owner.stdin.end(text);
  await pollFor(`the text on the ${selection}`, async () => (await clipboardText(display, selection)) === text);
  return {
    async close() {
      if (owner.exitCode === null && owner.signalCode === null) {
        owner.kill("SIGTERM");
        await once(owner, "exit");
      }
    },
  };
}
