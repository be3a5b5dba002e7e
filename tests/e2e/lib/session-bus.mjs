// A desktop session of the test's own: a private D-Bus session bus and, if asked for, a session
// manager stand-in on it (tests/harness/session_manager_standin.cpp) that records every call a
// program makes of it.
import { spawn } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { programBinary } from "../../harness/program.mjs";
import { pollFor } from "./x11.mjs";

function standInBinary() {
  return (
    process.env.DAZIV_SESSION_MANAGER_STANDIN ??
    path.join(path.dirname(programBinary()), "..", "..", "..", "tests", "harness", "session_manager_standin")
  );
}

// A session bus that starts no service by itself: only what the test runs is on it.
const busConfig = (folder) => `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

// Lines of a child's standard output, as they arrive.
function lines(child) {
  const seen = [];
  let partial = "";
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (chunk) => {
    const parts = (partial + chunk).split("\n");
    partial = parts.pop();
    seen.push(...parts.filter(Boolean));
  });
  return seen;
}

function ended(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once("exit", () => resolve());
  });
}

async function stopChild(child) {
  if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
  await ended(child);
}

// Starts the bus, and the stand-in when `withSessionManager`; `env` points a program at the bus.
// `calls()` is what the stand-in has recorded so far, in order, each a parsed JSON line.
export async function startSessionBus({ withSessionManager = true } = {}) {
  const folder = await mkdtemp(path.join(tmpdir(), "daziv-bus-"));
  const config = path.join(folder, "bus.conf");
  await writeFile(config, busConfig(folder));
  const children = [];
  const stop = async () => {
    for (const child of children.reverse()) await stopChild(child);
    await rm(folder, { recursive: true, force: true });
  };
  try {
    const daemon = spawn("dbus-daemon", [`--config-file=${config}`, "--nofork", "--print-address"], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    children.push(daemon);
    const daemonLines = lines(daemon);
    // Kept for a failure only: run as root it also says that it cannot raise its file limit.
    let daemonSaid = "";
    daemon.stderr.setEncoding("utf8");
    daemon.stderr.on("data", (chunk) => {
      daemonSaid += chunk;
    });
    const address = await pollFor("the session bus's address", () => daemonLines[0]).catch((error) => {
      throw new Error(`${error.message}; dbus-daemon said: ${daemonSaid || "nothing"}`);
    });
    const env = { DBUS_SESSION_BUS_ADDRESS: address };

    let recorded = [];
    if (withSessionManager) {
      const manager = spawn(standInBinary(), [], {
        stdio: ["ignore", "pipe", "inherit"],
        env: { ...process.env, ...env },
      });
      children.push(manager);
      recorded = lines(manager);
      await pollFor("the session manager on the bus", () => recorded.includes('{"ready":true}'));
    }
    const calls = () => recorded.filter((line) => line !== '{"ready":true}').map((line) => JSON.parse(line));
    return { env, calls, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
