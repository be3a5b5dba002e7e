// What the writer meets when opening a manuscript of 200 MB through the folder panel: the folder
// is chosen in the real chooser, the file's entry clicked, and then the page is asked, once a
// second with a short time limit, what it shows; an unanswered question means the page is busy
// (the window shows nothing new). Reports when the count and the preview showed the file, how
// long the page stayed unanswering, whether the web process survived, and its peak memory.
//   DAZIV_BINARY=... node bench/page/large-file.mjs [--megabytes N] [--limit-s S]
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { By } from "selenium-webdriver";
import { Dialogs } from "../../tests/e2e/lib/dialogs.mjs";
import { Screen, pollFor, sleep } from "../../tests/e2e/lib/x11.mjs";
import { japaneseText, peakMemory, programBinary, round, startMeasuredProgram, stopProgram, writeResult } from "./common.mjs";

const option = (name, fallback) => Number(process.argv[process.argv.indexOf(name) + 1]) || fallback;
const megabytes = option("--megabytes", 200);
const limitMs = option("--limit-s", 300) * 1000;

const program = await startMeasuredProgram();
try {
  const { session, home, display } = program;
  const folder = path.join(home.documents, "large");
  await mkdir(folder, { recursive: true });
  const name = `原稿-${megabytes}MB.txt`;
  const bytes = megabytes * 1024 * 1024;
  const text = japaneseText(Math.floor(bytes / 3));
  await writeFile(path.join(folder, name), text, "utf8");
  const characters = text.length;

  await session.findElement(By.id("open-folder-button")).click();
  await new Dialogs(new Screen(display)).chooseFolder(folder);
  const entry = await pollFor("the file's entry", () =>
    session.executeScript(
      "return [...document.querySelectorAll('#file-list > button.file-item')].find((e) => e.textContent === arguments[0]) ?? null;",
      name,
    ),
  );

  await session.manage().setTimeouts({ script: 2_000 });
  const expectedCount = characters.toLocaleString("ja-JP");
  const timeline = [];
  const started = Date.now();
  await entry.click();
  let outcome = "still busy at the time limit";
  while (Date.now() - started < limitMs) {
    const at = Date.now() - started;
    try {
      const shown = await session.executeAsyncScript(`const done = arguments[arguments.length - 1];
        done({ count: document.getElementById("char-count").textContent,
               preview: document.getElementById("preview-text").textContent.length,
               value: document.getElementById("novel-input").value.length });`);
      timeline.push({ at_ms: at, answered_ms: Date.now() - started - at, ...shown });
      if (shown.count === expectedCount) {
        outcome = "opened";
        break;
      }
    } catch (error) {
      timeline.push({ at_ms: at, unanswered: String(error.name ?? error) });
      const processes = peakMemory(programBinary(), home.home);
      if (!processes.some((p) => p.name.startsWith("WebKitWebProces"))) {
        outcome = "the web process ended";
        break;
      }
    }
    await sleep(1_000);
  }
  const elapsed = Date.now() - started;
  const answered = timeline.filter((t) => t.unanswered === undefined);
  const longestSilence = timeline.reduce(
    (state, t) => {
      if (t.unanswered === undefined) return { ...state, since: null };
      const since = state.since ?? t.at_ms;
      return { since, longest: Math.max(state.longest, t.at_ms + 2_000 - since) };
    },
    { since: null, longest: 0 },
  ).longest;
  const summary = {
    megabytes,
    characters,
    outcome,
    elapsed_s: round(elapsed / 1000, 1),
    page_unanswering_s: round(longestSilence / 1000, 1),
    last_answer: answered.at(-1) ?? null,
    memory: peakMemory(programBinary(), home.home),
  };
  console.log(JSON.stringify(summary));
  await program.screenshot("bench/large-file.png");
  await writeResult("large-file", { ...summary, timeline });
} finally {
  await stopProgram(program);
}
