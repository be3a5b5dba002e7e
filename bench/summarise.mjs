// Turns the raw results in bench/out/ into one Markdown summary (medians and ratios), printed and
// written to bench/out/summary.md.
//   node bench/summarise.mjs [OUT_DIR]
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { cpus, totalmem } from "node:os";
import path from "node:path";
import { median, outRoot as defaultOut, round } from "./page/common.mjs";

const outRoot = process.argv[2] ?? defaultOut;
const read = (name) => {
  const file = path.join(outRoot, name);
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
};
const lines = [];
const table = (header, rows) => {
  lines.push(`| ${header.join(" | ")} |`, `|${header.map(() => "---").join("|")}|`);
  for (const row of rows) lines.push(`| ${row.join(" | ")} |`);
  lines.push("");
};

lines.push(
  `Machine: ${cpus().length} CPUs (${cpus()[0]?.model ?? "unknown"}), ` +
    `${round(totalmem() / 2 ** 30, 1)} GiB memory; ${new Date().toISOString()}`,
  "",
);

const startupFile = path.join(outRoot, "startup.jsonl");
if (existsSync(startupFile)) {
  const runs = readFileSync(startupFile, "utf8").trim().split("\n").map((line) => JSON.parse(line));
  const of = (program, key) =>
    median(runs.filter((r) => r.program === program && !r.probe.timed_out).map((r) => r.probe[key]));
  const peak = (program, name) =>
    median(
      runs
        .filter((r) => r.program === program)
        .map((r) => r.probe.memory.filter((m) => m.name.startsWith(name)).reduce((sum, m) => sum + m.peak_kb, 0)),
    );
  lines.push(`## Start-up (medians of ${runs.length / 2} runs each, ms from exec)`, "");
  table(
    ["", "bare web view", "editor", "ratio"],
    ["window_shown_ms", "first_paint_ms", "startup_end_ms"].map((key) => [
      key,
      round(of("bare", key), 1),
      round(of("editor", key), 1),
      round(of("editor", key) / of("bare", key), 2),
    ]),
  );
  lines.push("Peak resident memory (MiB, median):", "");
  table(
    ["process", "bare web view", "editor"],
    [
      ["program", (p) => (p === "bare" ? "bare_web_view" : "daziv-uzivad")],
      ["web process", () => "WebKitWebProces"],
      ["network process", () => "WebKitNetworkPr"],
    ].map(([label, name]) => [
      label,
      round(peak("bare", name("bare")) / 1024, 1),
      round(peak("editor", name("editor")) / 1024, 1),
    ]),
  );
}

const calls = read("page-calls.json");
if (calls) {
  lines.push(`## Page calls (medians, ms)`, "", `greet: ${calls.greet.median_ms} ms (p90 ${calls.greet.p90_ms}) over ${calls.greet.calls} calls`, "");
  table(
    ["size", "raw read", "readTextFile", "of it: bytes", "of it: decode", "ratio", "raw write (plain / durable)", "writeTextFile", "of it: encode", "ratio to durable"],
    calls.sizes.map((s) => [
      `${s.megabytes} MB`,
      s.raw_read_ms,
      s.read_ms,
      s.read_transfer_ms,
      s.read_decode_ms,
      s.read_ratio,
      `${s.raw_write_plain_ms} / ${s.raw_write_durable_ms}`,
      s.write_ms,
      s.write_encode_ms,
      s.write_ratio_to_durable,
    ]),
  );
  const memory = calls.memory_after ?? [];
  lines.push(
    `Peak memory after the page calls: ${memory.map((m) => `${m.name} ${round(m.peak_kb / 1024, 0)} MiB`).join(", ")}`,
    "",
  );
}

const typing = read("typing.json");
if (typing) {
  lines.push(`## Typing (medians of ${typing.repeats}, ms)`, "");
  table(
    ["characters", "input event: handler", "input event: to frame", "key: handler", "key: to frame"],
    typing.sizes.map((s) => [s.characters.toLocaleString("en"), s.event_handler_ms, s.event_to_frame_ms, s.key_handler_ms, s.key_to_frame_ms]),
  );
}

const folder = read("folder.json");
if (folder) {
  lines.push(`## Folder of ${folder.files.toLocaleString("en")} .txt files (medians, ms)`, "");
  table(
    ["readDir alone", "listing in the panel", "answer to list built", "answer to list shown", "renderings"],
    [[folder.listing_ms, folder.listing_in_panel_ms, folder.render_to_list_ms, folder.render_ms, folder.renders]],
  );
}

const large = read("large-file.json");
if (large) {
  lines.push(
    `## A manuscript of ${large.megabytes} MB`,
    "",
    `${large.outcome} after ${large.elapsed_s} s; the page answered nothing for ${large.page_unanswering_s} s; ` +
      `peak memory ${large.memory.map((m) => `${m.name} ${round(m.peak_kb / 1024, 0)} MiB`).join(", ")}`,
    "",
  );
}

const text = lines.join("\n");
writeFileSync(path.join(outRoot, "summary.md"), `${text}\n`);
console.log(text);
