// One scenario on the real program: a fresh screen, a throw-away home folder and the program,
// driven through its page and its native dialogs. Screenshots and the program's output go to
// tests/artifacts/e2e/<scenario>/; on failure the error names the scenario and those files.
import { mkdtemp, readFile, rm, writeFile, chmod } from "node:fs/promises";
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
  await writeFile(
    recorder,
    `#!/bin/sh\ncd "$HOME" || exit 1\n${quote(programBinary())} "$@"\ncode=$?\necho "$code" > ${quote(codeFile)}.part && mv ${quote(`${codeFile}.part`)} ${quote(codeFile)}\nexit "$code"\n`,
  );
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
  await session.executeAsyncScript(
    "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));",
  );
}

export async function runScenario(scenario, body) {
  const artifacts = path.join("e2e", scenario);
  await rm(path.join(artifactsRoot, artifacts), { recursive: true, force: true });
  const scratch = await mkdtemp(path.join(tmpdir(), "daziv-e2e-"));
  const outsideFolders = [];
  const recorder = await exitCodeRecorder(scratch);
  let program;
  try {
    program = await startProgram({ binary: recorder.recorder });
  } catch (error) {
    await rm(scratch, { recursive: true, force: true });
    error.message = `scenario "${scenario}": the program did not start: ${error.message}`;
    throw error;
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
    async waitForExit(timeoutMs = 15_000) {
      return pollFor("the program to end", async () => recorder.exitCode().then((code) => code ?? null), { timeoutMs });
    },
    mainWindow: () => screen.waitForWindow(WINDOW_TITLE),
  };

  let failure;
  try {
    await body(context);
  } catch (error) {
    failure = error;
    const shot = await program.screenshot(path.join(artifacts, "failure.png")).catch((e) => `none (${e.message})`);
    const log = await program.saveLog(path.join(artifacts, "program-output.log"));
    failure.message = `scenario "${scenario}" failed: ${failure.message}\n  screenshot: ${shot}\n  program output: ${log}`;
  }
  if (!failure) await program.saveLog(path.join(artifacts, "program-output.log"));
  const ended = (await recorder.exitCode()) !== null;
  const leftovers = await program.stop();
  await Promise.all([scratch, ...outsideFolders].map((folder) => rm(folder, { recursive: true, force: true })));
  if (failure) throw failure;
  // Once the program has ended by itself its session is gone too; ending it then cannot succeed.
  const problems = leftovers.filter((problem) => !(ended && problem.startsWith("end the session")));
  if (problems.length > 0) {
    throw new Error(`scenario "${scenario}": clean-up left something behind: ${problems.join("; ")}`);
  }
}
