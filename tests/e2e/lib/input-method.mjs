// A Japanese input method of the test's own: ibus with the mozc engine, on a private address,
// with a home folder of its own. The conversion server refuses to run as root, so for a test run
// as root it runs in a user namespace as an ordinary user that root outside maps to: the engine,
// run as root by the daemon, and the server each see the other as themselves, which is all their
// check asks. The namespace numbers its processes apart, so the server ends when it is stopped.
// Nothing outside the test's own folder is changed.
import { execFile, spawn } from "node:child_process";
import { access, mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { pollFor } from "./x11.mjs";

const run = promisify(execFile);

const CONVERSION_SERVER = "/usr/lib/mozc/mozc_server";

function ended(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once("exit", () => resolve());
  });
}

// A child whose standard error is kept for a failure message; `end` is how it is stopped.
function start(command, args, env, end = async (child) => child.kill("SIGTERM")) {
  const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], env });
  child.end = () => end(child);
  child.said = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk) => {
    child.said += chunk;
  });
  return child;
}

// unshare waits for its child through SIGTERM. The child is the namespace's first process: killed,
// it takes the namespace with it, and unshare collects it and ends.
async function endNamespace(unshare) {
  const children = await readFile(`/proc/${unshare.pid}/task/${unshare.pid}/children`, "utf8").catch(() => "");
  const first = children.trim().split(/\s+/).filter(Boolean);
  if (first.length === 0) unshare.kill("SIGKILL");
  for (const pid of first) process.kill(Number(pid), "SIGKILL");
}

const gone = (child) => child.exitCode !== null || child.signalCode !== null;

// `env` points a GTK program at the input method.
export async function startInputMethod() {
  const folder = await mkdtemp(path.join(tmpdir(), "daziv-ime-"));
  const home = path.join(folder, "home");
  // The server keeps its settings there and gives up when the folder above is missing.
  await mkdir(path.join(home, ".config", "mozc"), { recursive: true });
  const address = `unix:path=${path.join(folder, "ibus")}`;
  const env = { PATH: process.env.PATH, HOME: home, GSETTINGS_BACKEND: "memory", LANG: "C.UTF-8" };
  const children = [];
  const stop = async () => {
    for (const child of children.reverse()) {
      if (!gone(child)) await child.end();
      await ended(child);
    }
    await rm(folder, { recursive: true, force: true });
  };
  try {
    const asUser = process.getuid() === 0 ? ["--map-user=65534", "--map-group=65534"] : ["--map-current-user"];
    const server = start("unshare", [...asUser, "--pid", "--fork", "--kill-child", CONVERSION_SERVER], env, endNamespace);
    children.push(server);
    // The engine finds the server by the address it writes there; an engine that finds none
    // starts a server of its own, which as root would refuse.
    const serverAddress = path.join(home, ".config", "mozc", ".session.ipc");
    const listening = await pollFor("the conversion server's address", async () => {
      if (gone(server)) return server;
      await access(serverAddress);
      return true;
    });
    if (listening !== true) throw new Error(`the conversion server ended: ${server.said || "nothing said"}`);
    const daemon = start(
      "ibus-daemon",
      ["--panel=disable", "--emoji-extension=disable", "--config=disable", `--address=${address}`],
      env,
    );
    children.push(daemon);
    const ibus = async (...args) =>
      (await run("ibus", args, { env: { ...env, IBUS_ADDRESS: address }, timeout: 60_000, encoding: "utf8" })).stdout.trim();
    const ready = await pollFor("the input method's engine set to mozc-jp", async () => {
      const stopped = children.find(gone);
      if (stopped) return stopped;
      await ibus("engine", "mozc-jp").catch(() => {}); // it answers a failure while no context has the focus
      return (await ibus("engine")) === "mozc-jp";
    });
    if (ready !== true) throw new Error(`${ready.spawnargs.join(" ")} ended: ${ready.said || "nothing said"}`);
  } catch (error) {
    await stop();
    throw error;
  }
  return { env: { GTK_IM_MODULE: "ibus", IBUS_ADDRESS: address }, stop };
}
