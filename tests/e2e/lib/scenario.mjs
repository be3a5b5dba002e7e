// One scenario on the real program: a fresh screen, a throw-away home folder and the program,
// driven through its page and its native dialogs. Screenshots and the program's output go to
// tests/artifacts/e2e/<scenario>/; on failure the error names the scenario and those files.
import { execFileSync } from "node:child_process";
import { chmod, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { artifactsRoot, programBinary, startProgram } from "../../harness/program.mjs";
import { Dialogs } from "./dialogs.mjs";
import { EditorPage } from "./editor-page.mjs";
import { pollFor, Screen } from "./x11.mjs";

export const WINDOW_TITLE = "Daziv Uzivad【Orvane】";

// The driver starts whatever binary it is given; this one starts the program from the home
// folder, as a desktop launcher does, and keeps its exit code, which the driver does not report.
async function exitCodeRecorder(scratch) {
  const recorder = path.join(scratch, "daziv-uzivad");
  const codeFile = path.join(scratch, "exit-code");
  const quote = (text) => `'${text.replaceAll("'", "'\\''")}'`;
  const script = [
    "#!/bin/sh",
    'cd "$HOME" || exit 1',
    `${quote(programBinary())} "$@"`,
    "code=$?",
    // Written aside and moved, so a reader never sees a half-written file.
    `echo "$code" > ${quote(`${codeFile}.part`)} && mv ${quote(`${codeFile}.part`)} ${quote(codeFile)}`,
    'exit "$code"',
  ];
  await writeFile(recorder, `${script.join("\n")}\n`);
  await chmod(recorder, 0o755);
  return {
    recorder,
    async exitCode() {
      try {
        return Number((await readFile(codeFile, "utf8")).trim());
      } catch {
        return null; // still running
      }
    },
  };
}

// The web view draws a change a frame or two after the page made it; a picture taken before
// then shows the page as it was.
async function untilPainted(session) {
  try {
    await session.executeAsyncScript(
      "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));",
    );
  } catch (error) {
    // The driver drops its session when the page's process ends; then a short wait stands in.
    if (error.name !== "NoSuchSessionError") throw error;
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

function processesNamed(pids, name) {
  if (pids.length === 0) return [];
  try {
    const listing = execFileSync("ps", ["-o", "pid=,args=", "-p", pids.join(",")], { encoding: "utf8" });
    return listing
      .split("\n")
      .map((line) => line.trim().split(/\s+/))
      .filter(([pid, command]) => pid && command && path.basename(command) === name)
      .map(([pid]) => Number(pid));
  } catch {
    return []; // ps exits 1 when none of them is left
  }
}

// Programs under way, ended on an interrupt so that no screen, driver or program outlives us.
const running = new Set();
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.once(signal, async () => {
    await Promise.allSettled([...running].map((program) => program.stop()));
    process.exit(128 + (signal === "SIGINT" ? 2 : 15));
  });
}

// The time limit ends a scenario that hangs, well inside the test's own limit in CMake, so that
// the failure still shows what the program was waiting for; a loaded machine may need many times
// a quiet one's time. `env`: more of the program's environment (startProgram).
export async function runScenario(scenario, body, { timeLimitMs = 600_000, env } = {}) {
  const artifacts = path.join("e2e", scenario);
  await rm(path.join(artifactsRoot, artifacts), { recursive: true, force: true });
  const scratch = await mkdtemp(path.join(tmpdir(), "daziv-e2e-"));
  const outsideFolders = [];
  const recorder = await exitCodeRecorder(scratch);
  let program;
  try {
    program = await startProgram({ binary: recorder.recorder, env });
  } catch (error) {
    await rm(scratch, { recursive: true, force: true });
    throw new Error(`scenario "${scenario}": the program did not start: ${error.message}`, { cause: error });
  }
  const screen = new Screen(program.display);

  const context = {
    session: program.session,
    home: program.home,
    screen,
    dialogs: new Dialogs(screen),
    page: new EditorPage(program.session),
    async screenshot(name) {
      await untilPainted(program.session);
      return program.screenshot(path.join(artifacts, `${name}.png`));
    },
    exitCode: recorder.exitCode,
    // A folder outside the home folder (and so outside the program's reach), removed afterwards.
    async outsideFolder() {
      const folder = await mkdtemp(path.join(tmpdir(), "daziv-outside-"));
      outsideFolders.push(folder);
      return folder;
    },
    async waitForExit(timeoutMs = 120_000) {
      return pollFor("the program to end", recorder.exitCode, { timeoutMs });
    },
    mainWindow: () => screen.waitForWindow(WINDOW_TITLE),
    // Where on the screen a point of the page's element `selector` is (EditorPage.pointOf; the
    // web view fills the window).
    async onScreen(selector, options) {
      const [origin, point] = await Promise.all([
        screen.origin(await context.mainWindow()),
        context.page.pointOf(selector, options),
      ]);
      return { x: origin.x + point.x, y: origin.y + point.y };
    },
    // What the program has written to its standard output and error so far.
    programLog: program.programLog,
    // The processes that run the program's page (WebKit's web processes).
    webProcesses: () => processesNamed(program.processes(), "WebKitWebProcess"),
  };

  // Past its time limit a scenario fails while its program still shows what it was waiting for.
  let timer;
  const overtime = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`still running after ${timeLimitMs / 1000} s`)), timeLimitMs);
  });
  running.add(program);
  let failure;
  try {
    await Promise.race([body(context), overtime]);
  } catch (error) {
    const shot = await program.screenshot(path.join(artifacts, "failure.png")).catch((e) => `none (${e.message})`);
    const log = await program.saveLog(path.join(artifacts, "program-output.log"));
    const where = `  screenshot: ${shot}\n  program output: ${log}`;
    console.error(`scenario "${scenario}" failed; kept:\n${where}`);
    failure = new Error(`scenario "${scenario}" failed: ${error.message}\n${where}`, { cause: error });
  }
  clearTimeout(timer);
  if (!failure) await program.saveLog(path.join(artifacts, "program-output.log"));
  const ended = (await recorder.exitCode()) !== null;
  const leftovers = await program.stop();
  running.delete(program);
  await Promise.all([scratch, ...outsideFolders].map((folder) => rm(folder, { recursive: true, force: true })));
  if (failure) throw failure;
  // Once the program has ended by itself its session is gone too; ending it then cannot succeed.
  const problems = leftovers.filter((problem) => !(ended && problem.startsWith("end the session")));
  if (problems.length > 0) {
    throw new Error(`scenario "${scenario}": clean-up left something behind: ${problems.join("; ")}`);
  }
}
