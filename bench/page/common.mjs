// What the page-level benchmarks share: the program started as the tests start it, manuscript
// text, medians, the peak memory of the program's processes and writing raw results.
import { readFileSync, readdirSync, readlinkSync } from "node:fs";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startProgram } from "../../tests/harness/program.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const benchRoot = path.resolve(here, "..");
export const outRoot = process.env.DAZIV_BENCH_OUT ?? path.join(benchRoot, "out");

export function programBinary() {
  const binary = process.env.DAZIV_BINARY;
  if (!binary) throw new Error("DAZIV_BINARY names the program to measure");
  return path.resolve(binary);
}

export async function startMeasuredProgram() {
  const program = await startProgram({ binary: programBinary() });
  // A page busy for long (a 100 MB call) must not turn into a WebDriver time-out.
  await program.session.manage().setTimeouts({ script: 600_000 });
  return program;
}

export async function stopProgram(program) {
  const failures = await program.stop();
  if (failures.length > 0) console.error(`clean-up: ${failures.join("; ")}`);
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export const round = (value, digits = 2) => Number(value.toFixed(digits));

// Japanese prose in lines of a manuscript's length, cut to exactly `characters` UTF-16 units.
const LINES = [
  "　雨はまだ止まなかった。窓の向こうで、街灯の光が濡れた石畳ににじんでいる。",
  "「本当に、ここで待っていればいいの？」と彼女は言った。",
  "　僕は答えなかった。答えるかわりに、古い腕時計のねじを巻いた。",
  "　駅前の喫茶店は、十年前と同じ場所に、同じ看板を掲げて建っていた。",
  "「約束の時間は、とうに過ぎているわ」",
  "　遠くで電車の音がした。それは最終列車の、長く尾を引く汽笛だった。",
];
export function japaneseText(characters) {
  const block = `${LINES.join("\n")}\n`;
  return block.repeat(Math.ceil(characters / block.length)).slice(0, characters);
}

// The program's own process (found by its executable and its home folder) and every process it
// started, with each one's peak resident memory.
export function peakMemory(binary, home) {
  const processes = new Map();
  for (const entry of readdirSync("/proc")) {
    const pid = Number(entry);
    if (!pid) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      processes.set(pid, parent);
    } catch {
      // ended meanwhile
    }
  }
  const ours = [...processes.keys()].filter((pid) => {
    try {
      return (
        readlinkSync(`/proc/${pid}/exe`) === binary &&
        readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(`HOME=${home}`)
      );
    } catch {
      return false;
    }
  });
  const tree = [...ours];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of processes) if (parent === tree[i]) tree.push(pid);
  }
  return tree.map((pid) => {
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      return {
        pid,
        name: /^Name:\s*(.*)$/m.exec(status)[1],
        peak_kb: Number(/^VmHWM:\s*(\d+)/m.exec(status)[1]),
      };
    } catch {
      return { pid, name: "ended", peak_kb: 0 };
    }
  });
}

export async function writeResult(name, result) {
  await mkdir(outRoot, { recursive: true });
  const file = path.join(outRoot, `${name}.json`);
  await writeFile(file, `${JSON.stringify(result, null, 1)}\n`);
  console.log(`${name}: written to ${file}`);
}

// Runs in the page: resolves once the frame after now has been rendered (its animation-frame
// callbacks, style, layout and paint), by a task queued from that frame's callback.
export const AFTER_NEXT_FRAME = `() => new Promise((resolve) => requestAnimationFrame(() => {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => resolve(performance.now());
  channel.port2.postMessage(0);
}))`;
