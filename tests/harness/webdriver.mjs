// WebKit's WebDriver server, started on a free loopback port, and a session on the program.
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import { createServer } from "node:net";
import { Builder } from "selenium-webdriver";
import { endChild } from "./end-child.mjs";

async function freePort() {
  const server = createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

function childrenOf(pid) {
  try {
    return execFileSync("ps", ["-o", "pid=", "--ppid", String(pid)], { encoding: "utf8" })
      .split("\n")
      .map((line) => Number(line.trim()))
      .filter((child) => child > 0);
  } catch {
    return []; // ps exits 1 when there are none
  }
}

function descendantsOf(pid) {
  const found = [];
  for (let next = childrenOf(pid); next.length > 0; next = next.flatMap(childrenOf)) {
    found.push(...next);
  }
  return found;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function isAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// The limit only ends a start that never comes; a loaded machine may take many seconds.
export async function startDriver({ env, timeoutMs = 60_000 }) {
  const port = await freePort();
  const server = spawn("WebKitWebDriver", [`--port=${port}`], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  // The program the driver starts writes into the driver's streams.
  let log = "";
  server.stdout.on("data", (chunk) => (log += chunk));
  server.stderr.on("data", (chunk) => (log += chunk));

  const url = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (server.exitCode !== null) {
      throw new Error(`WebKitWebDriver ended with code ${server.exitCode}:\n${log}`);
    }
    try {
      const status = await fetch(`${url}/status`);
      if (status.ok) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) {
      server.kill("SIGTERM");
      throw new Error(`WebKitWebDriver did not answer on port ${port} within ${timeoutMs} ms`);
    }
    await sleep(50);
  }

  return {
    url,
    log: () => log,
    // The processes the driver started (the program and the web processes it started), by id.
    descendants: () => descendantsOf(server.pid),
    stop: () => endChild(server),
  };
}

// Opens a session: the driver starts `binary` with no argument and hands its window to us.
export async function openSession(driverUrl, binary) {
  return new Builder()
    .usingServer(driverUrl)
    .withCapabilities({
      browserName: "daziv-uzivad",
      "webkitgtk:browserOptions": { binary, args: [] },
    })
    .build();
}

// Waits until each pid has ended; the ones still running after `graceMs` are killed. A program
// and its web processes that are shutting down on a loaded machine can take many seconds.
export async function reap(pids, graceMs = 60_000) {
  const deadline = Date.now() + graceMs;
  while (pids.some(isAlive) && Date.now() < deadline) {
    await sleep(50);
  }
  const survivors = pids.filter(isAlive);
  for (const pid of survivors) {
    process.kill(pid, "SIGKILL");
  }
  return survivors;
}
