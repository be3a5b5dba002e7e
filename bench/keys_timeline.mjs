// Where one key's time goes, from a folder written by bench/keys_trace.sh: for every key timed
// (key_to_pixel's trace lines), the processor time each process spent between the key and its
// pixels (from the scheduler's switch events), and the area the X server was told was drawn
// (damage_log): the union of the rectangles from the key until nothing has been drawn for 300 ms,
// in pixels and as a share of the 1280x720 window; then the same processor time
// over the whole key, from the key until the text area had settled after it, with the share of
// each process's main thread in brackets. Prints one table for each kind of key (ASCII,
// Japanese): one line a key and the medians.
//   node bench/keys_timeline.mjs DIR
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { drawingOfKey, parseDamageLine, unionArea } from "./damage_area.mjs";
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
  .map((line) => line.split(" "))
  .map(([, sent, seen, , kind, settled]) => ({
    sent: Number(sent),
    seen: Number(seen),
    kind: kind ?? "key",
    settled: Number(settled ?? seen),
  }));
if (keys.length === 0) {
  console.error(`keys_timeline: ${dir} holds no timed key`);
  process.exit(1);
}

const drawn = lines("damage.txt").map(parseDamageLine).filter(Boolean);
const kWindowPixels = 1280 * 720;

// Only the case's own processes count, where keys_trace.sh listed them.
const ours = new Set(lines("processes.txt").filter(Boolean).map(Number));
const counted = (tgid) => ours.size === 0 || ours.has(tgid);
// "comm tgid/tid [cpu] seconds: sched:sched_switch: prev_comm=… prev_pid=… ==> next_comm=… next_pid=…"
const header = /^\s*(.+?)\s+(\d+)\/(\d+)\s+\[\d+\]\s+([\d.]+):\s+sched:sched_switch:\s+(.*)$/;
const switched = /prev_pid=(\d+) .*==> next_comm=.*? next_pid=(\d+)/;
const intervals = []; // { tgid, tid, from, to } of every thread's turn on a processor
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
  if (out !== 0 && since.has(out) && counted(Number(tgid))) {
    intervals.push({ tgid: Number(tgid), tid: out, from: since.get(out), to: at });
  }
  since.delete(out);
  if (Number(change[2]) !== 0) since.set(Number(change[2]), at);
}

// Each process's processor time between two moments, and its main thread's part of it.
const cpuByProcess = (from, to) => {
  const total = new Map();
  for (const turn of intervals) {
    const overlap = Math.min(turn.to, to) - Math.max(turn.from, from);
    if (overlap <= 0) continue;
    const name = processName.get(turn.tgid) ?? `pid ${turn.tgid}`;
    const sum = total.get(name) ?? { all: 0, main: 0 };
    sum.all += overlap;
    if (turn.tid === turn.tgid) sum.main += overlap;
    total.set(name, sum);
  }
  return total;
};

const perKey = keys.map(({ sent, seen, kind, settled }) => ({
  kind,
  ms: seen - sent,
  settleMs: settled - sent,
  cpu: cpuByProcess(sent, seen),
  whole: cpuByProcess(sent, settled),
  pixels: unionArea(drawingOfKey(drawn, sent, settled)),
}));
// Processes that took half a millisecond a key or more over the whole key get a column each; the
// rest (kernel threads, mostly) are summed; the timer and the tracers themselves are left out.
const measured = [...new Set(perKey.flatMap((k) => [...k.whole.keys()]))].filter(
  (name) => !/^(key_to_pixel|perf|damage_log)$/.test(name),
);
const names = measured.filter(
  (name) => median(perKey.map((k) => k.whole.get(name)?.all ?? 0)) >= 0.5,
);
const others = measured.filter((name) => !names.includes(name));
for (const k of perKey) {
  for (const cpu of [k.cpu, k.whole]) {
    const all = others.reduce((sum, name) => sum + (cpu.get(name)?.all ?? 0), 0);
    cpu.set("others", { all, main: 0 });
  }
}
names.push("others");
const drawnCell = (pixels) => `${pixels} (${round((100 * pixels) / kWindowPixels, 0)} %)`;
const figure = (cpu, name, part = "all") => cpu.get(name)?.[part] ?? 0;
const cell = (k, name) => round(figure(k.cpu, name), 1);
const wholeCell = (k, name) =>
  name === "others"
    ? `${round(figure(k.whole, name), 1)}`
    : `${round(figure(k.whole, name), 1)} (${round(figure(k.whole, name, "main"), 1)})`;
const medianOf = (keysOfKind, value) => median(keysOfKind.map(value));
for (const kind of [...new Set(perKey.map((k) => k.kind))]) {
  const ofKind = perKey.filter((k) => k.kind === kind);
  console.log(`\n${kind}, ${ofKind.length} keys:\n`);
  console.log(
    `| key to pixel | ${names.map((n) => `${n} CPU`).join(" | ")} | pixels drawn | ` +
      `key to settled | ${names.map((n) => `${n} CPU, whole key (main thread)`).join(" | ")} |`,
  );
  console.log(`|---|${names.map(() => "---").join("|")}|---|---|${names.map(() => "---").join("|")}|`);
  for (const k of ofKind) {
    console.log(
      `| ${round(k.ms, 1)} | ${names.map((n) => cell(k, n)).join(" | ")} | ${drawnCell(k.pixels)} | ` +
        `${round(k.settleMs, 1)} | ${names.map((n) => wholeCell(k, n)).join(" | ")} |`,
    );
  }
  const bold = (value, digits = 1) => `**${round(value, digits)}**`;
  console.log(
    `| ${bold(medianOf(ofKind, (k) => k.ms))} | ` +
      `${names.map((n) => bold(medianOf(ofKind, (k) => figure(k.cpu, n)))).join(" | ")} | ` +
      `**${drawnCell(medianOf(ofKind, (k) => k.pixels))}** | ${bold(medianOf(ofKind, (k) => k.settleMs))} | ` +
      names
        .map((n) =>
          n === "others"
            ? bold(medianOf(ofKind, (k) => figure(k.whole, n)))
            : `${bold(medianOf(ofKind, (k) => figure(k.whole, n)))} ` +
              `(${round(medianOf(ofKind, (k) => figure(k.whole, n, "main")), 1)})`,
        )
        .join(" | ") +
      " |",
  );
}
