// The real program as the fault tests need it: started through a launcher script that notes its
// process id (so that a file-size limit can be put on the program alone, not on its web
// processes) and, when the tests run as root, takes away the two capabilities that let root
// write and read past permission bits, so that a read-only folder or file is read-only to the
// program as it is to a writer.
import { execFileSync } from "node:child_process";
import { chmod, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { programBinary, startProgram } from "../../harness/program.mjs";
import { Dialogs } from "../../e2e/lib/dialogs.mjs";
import { EditorPage } from "../../e2e/lib/editor-page.mjs";
import { Screen } from "../../e2e/lib/x11.mjs";

const quote = (text) => `'${text.replaceAll("'", "'\\''")}'`;

// The launcher keeps its process id through each exec, so the id it notes is the program's.
// `fileSizeLimit`: a limit set before the program starts, as `ulimit -f` in the writer's shell
// sets it, so that WebKit's processes inherit it too.
export async function writeLauncher(folder, pidFile, { fileSizeLimit } = {}) {
  const words = [];
  if (fileSizeLimit !== undefined) {
    words.push("prlimit", `--fsize=${fileSizeLimit}:${fileSizeLimit}`, "--");
  }
  if (process.getuid() === 0) {
    const caps = "-dac_override,-dac_read_search";
    words.push("setpriv", `--bounding-set=${caps}`, `--inh-caps=${caps}`, "--");
  }
  words.push(programBinary());
  const launcher = path.join(folder, "daziv-uzivad");
  await writeFile(launcher, `#!/bin/sh\necho $$ > ${quote(pidFile)}\nexec ${words.map(quote).join(" ")} "$@"\n`);
  await chmod(launcher, 0o755);
  return launcher;
}

// `artifacts`: the folder under tests/artifacts/ for the program's output and screenshots.
export async function startFaultProgram({ artifacts, fileSizeLimit } = {}) {
  const scratch = await mkdtemp(path.join(tmpdir(), "daziv-faults-"));
  const pidFile = path.join(scratch, "pid");
  let program;
  try {
    program = await startProgram({ binary: await writeLauncher(scratch, pidFile, { fileSizeLimit }) });
  } catch (error) {
    await rm(scratch, { recursive: true, force: true });
    throw error;
  }
  const screen = new Screen(program.display);
  const page = new EditorPage(program.session);
  return {
    session: program.session,
    home: program.home,
    screen,
    dialogs: new Dialogs(screen),
    page,
    programLog: program.programLog,
    screenshot: (name) => program.screenshot(path.join(artifacts, `${name}.png`)),
    // Starts a fresh record of the texts the page hands to alert(); alerts() reads it, in order.
    async clearAlerts() {
      const recording = await program.session.executeScript(
        "if (!window.__shownAlerts) { return false; } window.__shownAlerts.length = 0; return true;",
      );
      if (!recording) await page.recordAlerts();
    },
    alerts: () => page.alerts(),
    // From now on no file the program itself writes may grow past `bytes`, as on a full quota;
    // its web processes, started already, keep their own limits.
    async limitFileSize(bytes) {
      const pid = (await readFile(pidFile, "utf8")).trim();
      execFileSync("prlimit", ["--pid", pid, `--fsize=${bytes}:${bytes}`]);
    },
    // The program still answers its page.
    async greet(name) {
      return program.session.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         window.__SHELL__.core.invoke("greet", { name: arguments[0] }).then(
           (value) => done({ value }), (error) => done({ error: String(error) }));`,
        name,
      );
    },
    async stop() {
      await program.saveLog(path.join(artifacts, "program-output.log"));
      const failures = await program.stop();
      await rm(scratch, { recursive: true, force: true });
      return failures;
    },
  };
}

