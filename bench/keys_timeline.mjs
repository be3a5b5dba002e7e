// Where one key's time goes, from a folder written by bench/keys_trace.sh: for every key timed
// (key_to_pixel's trace lines), the processor time each process spent between the key and its
// pixels (from the scheduler's switch events), and the area the X server was told was drawn
// (damage_log) from the key until 50 ms after its pixels were seen. Prints one line a key and the
// medians.
//   node bench/keys_timeline.mjs DIR
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { median, round } from "./page/common.mjs";

const dir = process.argv[2];
if (!dir) {
  console.error("usage: node bench/keys_timeline.mjs DIR");
  process.exit(2);
}
const lines = (name) =>
  existsSync(path.join(dir, name)) ? readFileSync(path.join(dir, name), "utf8").split("\n") : [];

const keys = lines("trace.txt")
  .filter((line) => line.startsWith("trace "))
  .map((line) => line.split(" ").slice(1, 3).map(Number))
  .map(([sent, seen]) => ({ sent, seen }));
if (keys.length === 0) {
  console.error(`keys_timeline: ${dir} holds no timed key`);
  process.exit(1);
}

const drawn = lines("damage.txt")
  .map((line) => line.match(/^([\d.]+) (-?\d+),(-?\d+) (\d+)x(\d+)$/))
  .filter(Boolean)
  .map(([, at, , , width, height]) => ({ at: Number(at), pixels: width * height }));

// "comm tgid/tid [cpu] seconds: sched:sched_switch: prev_comm=… prev_pid=… ==> next_comm=… next_pid=…"
const header = /^\s*(.+?)\s+(\d+)\/(\d+)\s+\[\d+\]\s+([\d.]+):\s+sched:sched_switch:\s+(.*)$/;
const switched = /prev_pid=(\d+) .*==> next_comm=.*? next_pid=(\d+)/;
const intervals = []; // { tgid, from, to } of every thread's turn on a processor
const since = new Map(); // tid -> when it was switched in
const processName = new Map(); // tgid -> its main thread's name
for (const line of lines("sched.txt")) {
  const event = line.match(header);
  const change = event?.[5].match(switched);
  if (!change) continue;
  const [, comm, tgid, tid, seconds] = event;
  const at = Number(seconds) * 1000;
  if (tgid === tid && tgid !== "0") processName.set(Number(tgid), comm);
  const out = Number(change[1]);
  if (out !== 0 && since.has(out)) {
    intervals.push({ tgid: Number(tgid), from: since.get(out), to: at });
  }
  since.delete(out);
  if (Number(change[2]) !== 0) since.set(Number(change[2]), at);
}

const cpuByProcess = (from, to) => {
  const total = new Map();
  for (const turn of intervals) {
    const overlap = Math.min(turn.to, to) - Math.max(turn.from, from);
    if (overlap <= 0) continue;
    const name = processName.get(turn.tgid) ?? `pid ${turn.tgid}`;
    total.set(name, (total.get(name) ?? 0) + overlap);
  }
  return total;
};

const perKey = keys.map(({ sent, seen }) => ({
  ms: seen - sent,
  cpu: cpuByProcess(sent, seen),
  pixels: drawn.filter((d) => d.at >= sent && d.at <= seen + 50).reduce((a, d) => a + d.pixels, 0),
}));
// Processes that took half a millisecond a key or more get a column each; the rest (kernel
// threads, mostly) are summed; the timer and the tracers themselves are left out.
const measured = [...new Set(perKey.flatMap((k) => [...k.cpu.keys()]))].filter(
  (name) => !/^(key_to_pixel|perf|damage_log)$/.test(name),
);
const names = measured.filter((name) => median(perKey.map((k) => k.cpu.get(name) ?? 0)) >= 0.5);
const others = measured.filter((name) => !names.includes(name));
for (const k of perKey) {
  k.cpu.set("others", others.reduce((sum, name) => sum + (k.cpu.get(name) ?? 0), 0));
}
names.push("others");
const cell = (k, name) => round(k.cpu.get(name) ?? 0, 1);
console.log(`| key to pixel | ${names.map((n) => `${n} CPU`).join(" | ")} | pixels drawn |`);
console.log(`|---|${names.map(() => "---").join("|")}|---|`);
for (const k of perKey) {
  console.log(`| ${round(k.ms, 1)} | ${names.map((n) => cell(k, n)).join(" | ")} | ${k.pixels} |`);
}
console.log(
  `| **${round(median(perKey.map((k) => k.ms)), 1)}** | ` +
    `${names.map((n) => `**${round(median(perKey.map((k) => k.cpu.get(n) ?? 0)), 1)}**`).join(" | ")} | ` +
    `**${median(perKey.map((k) => k.pixels))}** |`,
);
