// The real program as the fault tests need it: started through a launcher script that can give
// it a file-size limit and, when the tests run as root, take away the two capabilities that let
// root write and read past permission bits, so that a read-only folder or file is read-only to
// the program as it is to a writer.
import { chmod, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { programBinary, startProgram } from "../../harness/program.mjs";
import { Dialogs } from "../../e2e/lib/dialogs.mjs";
import { EditorPage } from "../../e2e/lib/editor-page.mjs";
import { pollFor, Screen } from "../../e2e/lib/x11.mjs";

const quote = (text) => `'${text.replaceAll("'", "'\\''")}'`;

// The four messages the page picks from when an action fails.
export const MESSAGES = {
  save: "ファイルを保存できませんでした。\n\n保存先のフォルダに書き込み権限がない可能性があります。\n\n別の場所に保存するか、通常の原稿フォルダを選択してください。",
  read: "ファイルを読み込めませんでした。\n\nこのファイルを開く権限がないか、ファイルが移動・削除された可能性があります。\n\n別のtxtファイルを選択してください。",
  generic: "エラーが発生しました。\n\n操作を完了できませんでした。\n\n何度も発生する場合は、別の原稿フォルダでお試しください。",
};

async function writeLauncher(folder, { fileSizeLimit }) {
  const words = [];
  if (process.getuid() === 0) {
    const caps = "-dac_override,-dac_read_search";
    words.push("setpriv", `--bounding-set=${caps}`, `--inh-caps=${caps}`, "--");
  }
  if (fileSizeLimit !== undefined) words.push("prlimit", `--fsize=${fileSizeLimit}`, "--");
  words.push(programBinary());
  const launcher = path.join(folder, "daziv-uzivad");
  await writeFile(launcher, `#!/bin/sh\nexec ${words.map(quote).join(" ")} "$@"\n`);
  await chmod(launcher, 0o755);
  return launcher;
}

// `artifacts`: the folder under tests/artifacts/ for the program's output and screenshots.
export async function startFaultProgram({ artifacts, fileSizeLimit } = {}) {
  const scratch = await mkdtemp(path.join(tmpdir(), "daziv-faults-"));
  let program;
  try {
    program = await startProgram({ binary: await writeLauncher(scratch, { fileSizeLimit }) });
  } catch (error) {
    await rm(scratch, { recursive: true, force: true });
    throw error;
  }
  const screen = new Screen(program.display);
  const page = new EditorPage(program.session);
  await program.session.manage().setTimeouts({ script: 180_000 });
  return {
    session: program.session,
    home: program.home,
    screen,
    dialogs: new Dialogs(screen),
    page,
    programLog: program.programLog,
    screenshot: (name) => program.screenshot(path.join(artifacts, `${name}.png`)),
    // Every text the page hands to alert() from now on, in order.
    async clearAlerts() {
      await program.session.executeScript(
        "if (!window.__shownAlerts) { return false; } window.__shownAlerts.length = 0; return true;",
      ).then((recording) => recording || page.recordAlerts());
    },
    alerts: () => page.alerts(),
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

export { pollFor };
