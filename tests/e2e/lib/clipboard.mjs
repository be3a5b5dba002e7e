// The X clipboard (and the primary selection, which the middle button pastes) as another program
// leaves it: owned by xclip, which hands out one piece of data until it is ended, or owned by no
// one.
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { promisify } from "node:util";
import { pollFor } from "./x11.mjs";

const run = promisify(execFile);

// The types the clipboard (or `selection`) offers its data as; none when no one owns it.
export async function clipboardTargets(display, selection = "clipboard") {
  try {
    const { stdout } = await run("xclip", ["-out", "-selection", selection, "-target", "TARGETS"], {
      env: { ...process.env, DISPLAY: display },
      encoding: "utf8",
      timeout: 60_000,
    });
    return stdout.split("\n").filter(Boolean);
  } catch {
    return []; // xclip fails when no one owns the selection
  }
}

// Whether the clipboard offers text, as GTK's text fields judge it: by the types on offer (xclip
// answers a request for any type with its data).
const TEXT_TARGETS = ["UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/plain", "text/plain;charset=utf-8"];
export async function clipboardOffersText(display) {
  return (await clipboardTargets(display)).some((target) => TEXT_TARGETS.includes(target));
}

// Puts `data` on the clipboard (or `selection`), as text or only as the MIME type `type`, and
// resolves once it is on offer.
export async function copyToClipboard(display, data, { selection = "clipboard", type } = {}) {
  const owner = spawn("xclip", ["-quiet", "-selection", selection, ...(type ? ["-target", type] : []), "-in"], {
    env: { ...process.env, DISPLAY: display },
    stdio: ["pipe", "ignore", "ignore"], // it reports each request it answers
  });
  owner.stdin.end(data);
  const offered = type ?? "UTF8_STRING";
  await pollFor(`${offered} on the ${selection}`, async () =>
    (await clipboardTargets(display, selection)).includes(offered),
  );
  return {
    async close() {
      if (owner.exitCode === null && owner.signalCode === null) {
        owner.kill("SIGTERM");
        await once(owner, "exit");
      }
    },
  };
}
