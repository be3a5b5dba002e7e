// Ending a helper process (a server the tests started) without waiting for ever.
import { once } from "node:events";

// Asks `child` to end and waits until it has; one that is still there after `graceMs` is killed.
export async function endChild(child, graceMs = 10_000) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, "exit");
  child.kill("SIGTERM");
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, graceMs, "late");
  });
  if ((await Promise.race([exited, late])) === "late") {
    child.kill("SIGKILL");
    await exited;
  }
  clearTimeout(timer);
}
