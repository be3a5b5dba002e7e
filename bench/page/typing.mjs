// The time from an input event to the preview and the count being on the screen, for
// manuscripts of 10 thousand, 100 thousand and 1 million characters of Japanese text, in the real
// web view. Two ways, each timed in the page up to the end of the next frame (its style, layout
// and paint):
//  - "event": the text set beforehand and settled, then one input event dispatched: the page's
//    own work for an edit;
//  - "key": a real key press sent to the text area through WebDriver, timed from the input
//    event's time stamp: the edit of the text area itself included.
//   DAZIV_BINARY=... node bench/page/typing.mjs [--repeats N]
import { By, Key } from "selenium-webdriver";
import { callInPage } from "../../tests/harness/bridge.mjs";
import {
  AFTER_NEXT_FRAME,
  japaneseText,
  median,
  round,
  startMeasuredProgram,
  stopProgram,
  writeResult,
} from "./common.mjs";

const repeats = Number(process.argv[process.argv.indexOf("--repeats") + 1]) || 15;
const SIZES = [10_000, 100_000, 1_000_000];

async function inPage(session, expression, ...args) {
  const answer = await callInPage(session, expression, ...args);
  if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
  return answer.value;
}

// Puts the manuscript in the text area as the page does when it opens a file, and lets it settle.
const SET_TEXT = `async (text) => {
  const afterNextFrame = ${AFTER_NEXT_FRAME};
  const area = document.getElementById("novel-input");
  area.value = text;
  area.dispatchEvent(new Event("input"));
  await afterNextFrame();
  await afterNextFrame();
  return document.getElementById("char-count").textContent;
}`;

// One dispatched input event: the page's handler (the preview rebuilt, the count written), then
// the frame that shows them.
const TIME_EVENT = `async (repeats) => {
  const afterNextFrame = ${AFTER_NEXT_FRAME};
  const area = document.getElementById("novel-input");
  const samples = [];
  for (let i = 0; i < repeats; i++) {
    await afterNextFrame();
    const start = performance.now();
    area.dispatchEvent(new Event("input"));
    const handled = performance.now();
    const shown = await afterNextFrame();
    samples.push({ handler: handled - start, total: shown - start });
  }
  return samples;
}`;

// Watches the real input events: from each event's time stamp to the end of the frame after it.
// Registered after the page's own listener, so it runs once the page has handled the event.
const WATCH_KEYS = `async () => {
  const afterNextFrame = ${AFTER_NEXT_FRAME};
  window.__benchKeys = [];
  const area = document.getElementById("novel-input");
  area.addEventListener("input", (event) => {
    const handled = performance.now();
    const stamp = event.timeStamp;
    afterNextFrame().then((shown) =>
      window.__benchKeys.push({ handler: handled - stamp, total: shown - stamp }),
    );
  });
}`;

const program = await startMeasuredProgram();
try {
  const { session } = program;
  const results = [];
  await inPage(session, WATCH_KEYS);
  for (const characters of SIZES) {
    const count = await inPage(session, SET_TEXT, japaneseText(characters));
    await session.executeScript("window.__benchKeys.length = 0;");
    const event = await inPage(session, TIME_EVENT, repeats);

    await session.executeScript("window.__benchKeys.length = 0;");
    const area = await session.findElement(By.id("novel-input"));
    await area.sendKeys(Key.END);
    for (let i = 0; i < repeats; i++) {
      await area.sendKeys("字");
      await session.wait(
        () => session.executeScript("return window.__benchKeys.length >= arguments[0];", i + 1),
        120_000,
      );
    }
    const keys = await session.executeScript("return window.__benchKeys;");
    const summary = {
      characters,
      count_shown: count,
      event_handler_ms: round(median(event.map((s) => s.handler))),
      event_to_frame_ms: round(median(event.map((s) => s.total))),
      key_handler_ms: round(median(keys.map((s) => s.handler))),
      key_to_frame_ms: round(median(keys.map((s) => s.total))),
    };
    console.log(JSON.stringify(summary));
    results.push({ ...summary, samples: { event, keys } });
  }
  await writeResult("typing", { repeats, sizes: results });
} finally {
  await stopProgram(program);
}
