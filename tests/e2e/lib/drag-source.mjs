// Another X client with a link, a file or a piece of text to drag onto the program's window: the
// harness's small GTK window that offers one URI as text/uri-list (and as text), or, with `kind`
// "text" or "html", one piece of text as text/plain or as text/html only.
import { spawn } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import { programBinary } from "../../harness/program.mjs";
import { pollFor } from "./x11.mjs";

function dragSourceTool() {
  return (
    process.env.DAZIV_DRAG_SOURCE ??
    path.join(path.dirname(programBinary()), "..", "..", "..", "tests", "harness", "drag_source")
  );
}

// Shows the window at `at` (its top-left corner) and resolves once it is on screen.
export async function showDragSource(display, data, at, { kind = "uri" } = {}) {
  const child = spawn(dragSourceTool(), [kind, data, String(at.x), String(at.y)], {
    env: { ...process.env, DISPLAY: display, GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  const lines = () => output.split("\n");
  await pollFor(`the drag source to show (${output})`, () => child.exitCode === null && lines().includes("ready"), {
    timeoutMs: 60_000,
  });
  return {
    // A point inside the window to start the drag from.
    handle: { x: at.x + 100, y: at.y + 60 },
    // "dropped" or "not dropped", once the drag has ended.
    async outcome() {
      return pollFor("the end of the drag", () => lines().find((line) => line === "dropped" || line === "not dropped"), {
        timeoutMs: 60_000,
      });
    },
    async close() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill("SIGTERM");
        await once(child, "exit");
      }
    },
  };
}
