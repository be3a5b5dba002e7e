// A manuscript folder of 10,000 .txt files: the listing (readDir through the bridge, timed in
// the page) and the panel's rendering through the page's own path. The folder is chosen once in
// the real folder chooser; each further rendering comes from the panel itself (into a subfolder,
// then "ひとつ上へ" back to the 10,000 files), timed from the listing's answer reaching the page
// to the end of the frame that shows the list.
//   DAZIV_BINARY=... node bench/page/folder.mjs [--repeats N]
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { By } from "selenium-webdriver";
import { callInPage } from "../../tests/harness/bridge.mjs";
import { Dialogs } from "../../tests/e2e/lib/dialogs.mjs";
import { Screen, pollFor } from "../../tests/e2e/lib/x11.mjs";
import { AFTER_NEXT_FRAME, median, round, startMeasuredProgram, stopProgram, writeResult } from "./common.mjs";

const repeats = Number(process.argv[process.argv.indexOf("--repeats") + 1]) || 5;
const FILES = 10_000;

async function inPage(session, expression, ...args) {
  const answer = await callInPage(session, expression, ...args);
  if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
  return answer.value;
}

const TIME_LISTING = `async (folder, repeats) => {
  const times = [];
  for (let i = 0; i < repeats; i++) {
    const start = performance.now();
    const entries = await window.__SHELL__.fs.readDir(folder);
    times.push(performance.now() - start);
    if (entries.length < 10000) throw new Error("short listing: " + entries.length);
  }
  return times;
}`;

// From here on, every listing the page asks for is timed: the call going out, its answer
// arriving, and the end of the first frame after the panel holds the list.
const WATCH_RENDERING = `async () => {
  const afterNextFrame = ${AFTER_NEXT_FRAME};
  window.__benchRenders = [];
  const pageFetch = window.fetch.bind(window);
  let current = null;
  window.fetch = async (url, init) => {
    const listing = String(url).endsWith(encodeURIComponent("plugin:fs|read_dir"));
    if (listing) current = { sent: performance.now() };
    const response = await pageFetch(url, init);
    if (listing) current.answered = performance.now();
    return response;
  };
  new MutationObserver(() => {
    if (!current || current.listed) return;
    current.listed = performance.now();
    const render = current;
    current = null;
    afterNextFrame().then((shown) => {
      render.shown = shown;
      render.items = document.querySelectorAll("#file-list > button").length;
      window.__benchRenders.push(render);
    });
  }).observe(document.getElementById("file-list"), { childList: true });
}`;

const program = await startMeasuredProgram();
try {
  const { session, home, display } = program;
  const root = path.join(home.documents, "manuscripts");
  await mkdir(path.join(root, "資料"), { recursive: true });
  for (let i = 1; i <= FILES; i++) {
    await writeFile(path.join(root, `第${i}話.txt`), `第${i}話\n`);
  }

  const listing = await inPage(session, TIME_LISTING, root, repeats);
  await inPage(session, WATCH_RENDERING);

  const renders = () => session.executeScript("return window.__benchRenders;");
  const waitForRenders = (count) =>
    pollFor(`rendering ${count}`, async () => (await renders()).length >= count, { timeoutMs: 120_000 });

  await session.findElement(By.id("open-folder-button")).click();
  await new Dialogs(new Screen(display)).chooseFolder(root);
  await waitForRenders(1);
  for (let i = 0; i < repeats; i++) {
    const subfolder = await session.findElement(By.css("#file-list > button.folder-item"));
    await subfolder.click();
    await waitForRenders(2 + 2 * i);
    await session.findElement(By.id("up-folder-button")).click();
    await waitForRenders(3 + 2 * i);
  }
  const all = await renders();
  const full = all.filter((render) => render.items === FILES + 1);
  const summary = {
    files: FILES,
    listing_ms: round(median(listing)),
    listing_in_panel_ms: round(median(full.map((r) => r.answered - r.sent))),
    render_ms: round(median(full.map((r) => r.shown - r.answered))),
    render_to_list_ms: round(median(full.map((r) => r.listed - r.answered))),
    renders: full.length,
  };
  console.log(JSON.stringify(summary));
  await writeResult("folder", { ...summary, samples: { listing, renders: all } });
} finally {
  await stopProgram(program);
}
