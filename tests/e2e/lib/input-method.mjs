// A Japanese input method of the test's own: ibus with the mozc engine, on a private address,
// with a home folder of its own. The conversion server refuses to run as root, so for a test run
// as root it runs in a user namespace as an ordinary user that root outside maps to: the engine,
// run as root by the daemon, and the server each see the other as themselves, which is all their
// check asks. The namespace numbers its processes apart, so the server ends when it is stopped.
// Nothing outside the test's own folder is changed.
import { execFile, spawn } from "node:child_process";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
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

// A child whose standard error is kept for a failure message.
function start(command, args, env) {
  const child = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], env });
  child.said = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk) => {
    child.said += chunk;
  });
  return child;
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
    // unshare waits for its child through SIGTERM; killed, it takes the namespace with it.
    for (const child of children.reverse()) {
      if (!gone(child)) child.kill("SIGKILL");
      await ended(child);
    }
    await rm(folder, { recursive: true, force: true });
  };
  try {
    const asUser = process.getuid() === 0 ? ["--map-user=65534", "--map-group=65534"] : ["--map-current-user"];
    const server = start("unshare", [...asUser, "--pid", "--fork", "--kill-child", CONVERSION_SERVER], env);
    children.push(server);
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
