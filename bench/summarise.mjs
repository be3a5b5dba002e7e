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
  const programs = [...new Set(runs.map((r) => r.program))];
  lines.push(`## Start-up (medians of ${runs.length / programs.length} runs each, ms from exec)`, "");
  // The editor's page in the bare window parts the page's cost (bare-editor / bare) from the
  // shell's (editor / bare-editor-never: the bare window drawing as the editor does under Xvfb).
  table(
    [
      "",
      "bare web view",
      "bare window, editor's page",
      "the same, never composited",
      "editor",
      "editor / bare",
      "editor's page / bare",
      "editor / editor's page never composited",
    ],
    ["window_shown_ms", "first_paint_ms", "startup_end_ms"].map((key) => [
      key,
      round(of("bare", key), 1),
      round(of("bare-editor", key), 1),
      round(of("bare-editor-never", key), 1),
      round(of("editor", key), 1),
      round(of("editor", key) / of("bare", key), 2),
      round(of("bare-editor", key) / of("bare", key), 2),
      round(of("editor", key) / of("bare-editor-never", key), 2),
    ]),
  );
  if (programs.includes("editor-before")) {
    lines.push(
      `The editor against its earlier build (editor-before): ${["window_shown_ms", "first_paint_ms", "startup_end_ms"]
        .map((key) => `${key} ${round(of("editor", key), 1)} against ${round(of("editor-before", key), 1)}`)
        .join("; ")}.`,
      "",
    );
  }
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

const keysFile = path.join(outRoot, "keys.jsonl");
if (existsSync(keysFile)) {
  const runs = readFileSync(keysFile, "utf8").trim().split("\n").map((line) => JSON.parse(line));
  const percentile = (values, p) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
  };
  // A key whose pixels did not change within 5 s counts as missed, apart from the figures.
  const samples = (run) => [...run.ascii, ...run.japanese].filter((v) => v >= 0);
  const missedKeys = (run) => [...run.ascii, ...run.japanese].filter((v) => v < 0).length;
  const sizes = [...new Set(runs.map((r) => r.chars))];
  const cases = [...new Set(runs.map((r) => r.case))];
  const at = (name, chars) => runs.find((r) => r.case === name && r.chars === chars);
  const cell = (name, chars) => {
    const run = at(name, chars);
    if (!run) return "";
    const all = samples(run);
    const missed = missedKeys(run);
    const ratio = (floor) => (at(floor, chars) ? round(median(all) / median(samples(at(floor, chars))), 2) : "–");
    return `${round(median(all), 1)} / ${round(percentile(all, 90), 1)} (${ratio("bare-editor-never")}×, ${ratio("bare-textarea-never")}×)${missed ? ` ${missed} missed` : ""}`;
  };
  // The floors are drawn as the program draws here (never composited): the editor's own page in a
  // bare window, and a bare text area.
  lines.push(
    "## Key to pixel (median / p90 ms; ratio of medians to the editor's page in a bare window and to a bare text area, both never composited)",
    "",
    `Keys a case and size: ${runs[0].ascii.length + runs[0].japanese.length} (ASCII and Japanese); load: ${sizes
      .map((chars) => `${chars}: ${at(cases[0], chars)?.load_before} → ${at(cases[0], chars)?.load_after}`)
      .join("; ")}`,
    "",
  );
  table(["case", ...sizes.map((chars) => `${chars.toLocaleString("en")} chars`)], cases.map((name) => [name, ...sizes.map((chars) => cell(name, chars))]));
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
