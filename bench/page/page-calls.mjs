// Round trips of page calls through the real bridge, timed in the page: greet, and reading and
// writing 1, 10 and 100 MB manuscripts, beside the raw disk time of the same bytes (raw_file_io,
// run between the page's rounds so that both meet the same machine).
//   DAZIV_BINARY=... RAW_FILE_IO=... node bench/page/page-calls.mjs [--rounds N]
import { execFileSync } from "node:child_process";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { callInPage } from "../../tests/harness/bridge.mjs";
import {
  japaneseText,
  median,
  peakMemory,
  programBinary,
  round,
  startMeasuredProgram,
  stopProgram,
  writeResult,
} from "./common.mjs";

const rounds = Number(process.argv[process.argv.indexOf("--rounds") + 1]) || 5;
const GREET_CALLS = 300;
const SIZES_MB = [1, 10, 100];

async function inPage(session, expression, ...args) {
  const answer = await callInPage(session, expression, ...args);
  if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
  return answer.value;
}

// Each greet call timed on its own, after a few to warm up.
const TIME_GREET = `async (calls) => {
  const invoke = window.__SHELL__.core.invoke;
  for (let i = 0; i < 20; i++) await invoke("greet", { name: "Writer" });
  const times = [];
  for (let i = 0; i < calls; i++) {
    const start = performance.now();
    await invoke("greet", { name: "Writer" });
    times.push(performance.now() - start);
  }
  return times;
}`;

// readTextFile as the page calls it, then its two halves: the bytes through the bridge, and
// their decoding. The text is kept in the page for the write.
const TIME_READ = `async (file) => {
  const fs = window.__SHELL__.fs;
  let start = performance.now();
  window.__benchText = await fs.readTextFile(file);
  const whole = performance.now() - start;
  start = performance.now();
  const bytes = await window.__SHELL__.core.invoke("plugin:fs|read_text_file", { path: file });
  const transfer = performance.now() - start;
  start = performance.now();
  new TextDecoder("utf-8").decode(bytes);
  const decode = performance.now() - start;
  return { whole, transfer, decode, characters: window.__benchText.length };
}`;

// writeTextFile as the page calls it, and the encoding half of it on its own.
const TIME_WRITE = `async (file) => {
  const text = window.__benchText;
  let start = performance.now();
  new TextEncoder().encode(text);
  const encode = performance.now() - start;
  start = performance.now();
  await window.__SHELL__.fs.writeTextFile(file, text);
  const whole = performance.now() - start;
  return { whole, encode };
}`;

function rawTimes(file) {
  const tool = process.env.RAW_FILE_IO;
  if (!tool) throw new Error("RAW_FILE_IO names the raw disk-time tool");
  return JSON.parse(execFileSync(tool, [file, "1"], { encoding: "utf8" }));
}

const program = await startMeasuredProgram();
try {
  const { session, home } = program;
  const greet = await inPage(session, TIME_GREET, GREET_CALLS);
  console.log(`greet: median ${round(median(greet), 3)} ms over ${greet.length} calls`);

  const sizes = [];
  for (const megabytes of SIZES_MB) {
    const file = path.join(home.documents, `manuscript-${megabytes}MB.txt`);
    const bytes = megabytes * 1024 * 1024;
    // Three UTF-8 bytes a character, as the Japanese prose is (save for the line ends).
    await writeFile(file, Buffer.from(japaneseText(Math.floor(bytes / 3)), "utf8").subarray(0, bytes));
    const samples = { raw_read: [], raw_write_plain: [], raw_write_durable: [], read: [], write: [] };
    for (let i = 0; i < rounds; i++) {
      const raw = rawTimes(file);
      samples.raw_read.push(raw.read_ms[0]);
      samples.raw_write_plain.push(raw.write_plain_ms[0]);
      samples.raw_write_durable.push(raw.write_durable_ms[0]);
      samples.read.push(await inPage(session, TIME_READ, file));
      samples.write.push(await inPage(session, TIME_WRITE, file));
    }
    const pick = (list, key) => median(list.map((sample) => sample[key]));
    const summary = {
      megabytes,
      bytes,
      raw_read_ms: round(median(samples.raw_read)),
      raw_write_plain_ms: round(median(samples.raw_write_plain)),
      raw_write_durable_ms: round(median(samples.raw_write_durable)),
      read_ms: round(pick(samples.read, "whole")),
      read_transfer_ms: round(pick(samples.read, "transfer")),
      read_decode_ms: round(pick(samples.read, "decode")),
      write_ms: round(pick(samples.write, "whole")),
      write_encode_ms: round(pick(samples.write, "encode")),
    };
    summary.read_ratio = round(summary.read_ms / summary.raw_read_ms, 1);
    summary.write_ratio_to_durable = round(summary.write_ms / summary.raw_write_durable_ms, 1);
    summary.write_ratio_to_plain = round(summary.write_ms / summary.raw_write_plain_ms, 1);
    console.log(JSON.stringify(summary));
    sizes.push({ ...summary, samples });
  }
  await inPage(session, "async () => { delete window.__benchText; }");

  await writeResult("page-calls", {
    greet: {
      calls: greet.length,
      median_ms: round(median(greet), 3),
      p90_ms: round([...greet].sort((a, b) => a - b)[Math.floor(greet.length * 0.9)], 3),
    },
    sizes,
    memory_after: peakMemory(programBinary(), home.home),
  });
} finally {
  await stopProgram(program);
}
