// A private Xvfb screen for one test run: the server picks a free display number itself.
import { spawn } from "node:child_process";
import { endChild } from "./end-child.mjs";

// The limit only ends a start that never comes; a loaded machine may take many seconds.
export async function startXvfb({ width = 1920, height = 1080, timeoutMs = 60_000 } = {}) {
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] },
  );
  let log = "";
  server.stderr.on("data", (chunk) => (log += chunk));

  const number = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`Xvfb gave no display within ${timeoutMs} ms\n${log}`)), timeoutMs);
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    server.once("exit", (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended (${signal ?? `code ${code}`}) before it was ready\n${log}`));
    });
    // A server that cannot be started at all (not installed) ends with no exit.
    server.once("error", (error) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb could not be started: ${error.message}`));
    });
  });

  return {
    display: `:${number}`,
    stop: () => endChild(server),
  };
}
