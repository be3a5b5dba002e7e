// What the writer meets when opening a manuscript of 200 MB through the folder panel: the folder
// is chosen in the real chooser, the file's entry clicked, and then the page is asked, once a
// second, what it shows; a question the page takes long to answer means it was busy that long
// (the window showed nothing new). Reports when the count and the preview showed the file, or
// when the page's error message came instead, how long the page stayed unanswering, whether the
// web process survived, and its peak memory.
//   DAZIV_BINARY=... node bench/page/large-file.mjs [--megabytes N] [--limit-s S]
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { By } from "selenium-webdriver";
import { Dialogs, TITLES } from "../../tests/e2e/lib/dialogs.mjs";
import { Screen, pollFor, sleep } from "../../tests/e2e/lib/x11.mjs";
import { japaneseText, peakMemory, programBinary, round, startMeasuredProgram, stopProgram, writeResult } from "./common.mjs";

const option = (name, fallback) => Number(process.argv[process.argv.indexOf(name) + 1]) || fallback;
const megabytes = option("--megabytes", 200);
const limitMs = option("--limit-s", 900) * 1000;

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

  const screen = new Screen(display);
  const dialogs = new Dialogs(screen);
  await session.findElement(By.id("open-folder-button")).click();
  await dialogs.chooseFolder(folder);
  const entry = await pollFor("the file's entry", () =>
    session.executeScript(
      "return [...document.querySelectorAll('#file-list > button.file-item')].find((e) => e.textContent === arguments[0]) ?? null;",
      name,
    ),
  );

  // While the page is busy no question is answered, whatever the script time-out says: each
  // question's wait is how long the window showed nothing new. The web process is watched
  // meanwhile, as a page that dies answers nothing either.
  const expectedCount = characters.toLocaleString("ja-JP");
  const timeline = [];
  const started = Date.now();
  let watch;
  const webProcessEnded = new Promise((resolve) => {
    watch = setInterval(() => {
      const processes = peakMemory(programBinary(), home.home);
      if (!processes.some((p) => p.name.startsWith("WebKitWebProces"))) {
        resolve({ failed: "the web process ended" });
      }
    }, 1_000);
  });
  await entry.click();
  let outcome = "still busy at the time limit";
  try {
    while (Date.now() - started < limitMs) {
      const at = Date.now() - started;
      const question = session.executeScript(`return {
        count: document.getElementById("char-count").textContent,
        preview: document.getElementById("preview-text").textContent.length,
        value: document.getElementById("novel-input").value.length };`);
      const shown = await Promise.race([
        question.catch((error) => ({ failed: String(error.message ?? error) })),
        webProcessEnded,
      ]);
      timeline.push({ at_ms: at, answered_ms: Date.now() - started - at, ...shown });
      if (shown.failed) {
        outcome = shown.failed;
        break;
      }
      if (shown.count === expectedCount) {
        outcome = "opened";
        break;
      }
      if ((await screen.windowsTitled(TITLES.messageBox)).length > 0) {
        outcome = "refused with the error message";
        await program.screenshot("bench/large-file.png");
        await dialogs.acknowledgeMessage();
        break;
      }
      await sleep(1_000);
    }
  } finally {
    clearInterval(watch);
  }
  const elapsed = Date.now() - started;
  const summary = {
    megabytes,
    characters,
    outcome,
    elapsed_s: round(elapsed / 1000, 1),
    page_unanswering_s: round(Math.max(...timeline.map((t) => t.answered_ms)) / 1000, 1),
    last_answer: timeline.at(-1) ?? null,
    memory: peakMemory(programBinary(), home.home),
  };
  console.log(JSON.stringify(summary));
  if (outcome !== "refused with the error message") await program.screenshot("bench/large-file.png");
  await writeResult("large-file", { ...summary, timeline });
} finally {
  await stopProgram(program);
}
