// Checks the include lines of the C++ tree against its layers:
//  - shell/core, the portable core, includes nothing from shell/gtk or app/, and no header of the
//    toolkit (GTK, GDK, WebKitGTK, libsoup);
//  - app/context includes nothing from shell/gtk and no header of the toolkit;
//  - the folders of shell/core include each other without a loop.
// When the tree has a HACKING.md, it also checks that guide against the tree:
//  - every path in backticks under a source folder (`shell/core/acl`, `app/src/lib/run.cpp`)
//    exists; one with a placeholder, a wildcard or a space in it is not a path and is skipped;
//  - every line "- `A` → `B`, `C`" names includes that exist: some file under A includes a header
//    under B, and one under C.
//
//   node tests/layering/check_layers.mjs <source root>
//
// Prints every breach and exits with 1 when there is one.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const kSourceExtensions = new Set([".h", ".hpp", ".cpp", ".cc"]);
const kToolkitHeader = /^(gtk|gdk|webkit2|libsoup)\//;
const kCore = "shell/core";

const kRules = [
  { under: kCore, refused: [/^shell\/gtk\//, /^app\//], toolkit: true },
  { under: "app/context", refused: [/^shell\/gtk\//], toolkit: true },
];

function sourceFiles(root, folder) {
  const found = [];
  const walk = (relative) => {
    for (const entry of readdirSync(path.join(root, relative), { withFileTypes: true })) {
      const child = path.posix.join(relative, entry.name);
      if (entry.isDirectory()) {
        walk(child);
      } else if (kSourceExtensions.has(path.extname(entry.name))) {
        found.push(child);
      }
    }
  };
  walk(folder);
  return found.sort();
}

// Every include line of a file: { line, target, system }.
function includesOf(root, file) {
  const lines = readFileSync(path.join(root, file), "utf8").split("\n");
  const found = [];
  lines.forEach((text, index) => {
    const match = /^\s*#\s*include\s*([<"])([^>"]+)[>"]/.exec(text);
    if (match) {
      found.push({ line: index + 1, target: match[2], system: match[1] === "<" });
    }
  });
  return found;
}

function ruleBreaches(root) {
  const breaches = [];
  for (const rule of kRules) {
    for (const file of sourceFiles(root, rule.under)) {
      for (const { line, target, system } of includesOf(root, file)) {
        const refused = system
          ? rule.toolkit && kToolkitHeader.test(target)
          : rule.refused.some((pattern) => pattern.test(target));
        if (refused) {
          breaches.push(`${file}:${line}: ${rule.under} may not include ${target}`);
        }
      }
    }
  }
  return breaches;
}

// The folder graph of the core: an edge from a file's folder to the folder of each core header it
// includes. Returns one loop as a list of folders (first == last), or null.
function coreFolderLoop(root) {
  const edges = new Map();
  for (const file of sourceFiles(root, kCore)) {
    const from = path.posix.dirname(file);
    for (const { target, system } of includesOf(root, file)) {
      const to = path.posix.dirname(target);
      if (system || !target.startsWith(`${kCore}/`) || to === from) {
        continue;
      }
      if (!edges.has(from)) {
        edges.set(from, new Set());
      }
      edges.get(from).add(to);
    }
  }
  const state = new Map(); // folder -> "open" while on the walk's path, "done" after
  const trail = [];
  const visit = (folder) => {
    state.set(folder, "open");
    trail.push(folder);
    for (const next of [...(edges.get(folder) ?? [])].sort()) {
      if (state.get(next) === "open") {
        return [...trail.slice(trail.indexOf(next)), next];
      }
      if (!state.has(next)) {
        const loop = visit(next);
        if (loop) {
          return loop;
        }
      }
    }
    trail.pop();
    state.set(folder, "done");
    return null;
  };
  for (const folder of [...edges.keys()].sort()) {
    if (!state.has(folder)) {
      const loop = visit(folder);
      if (loop) {
        return loop;
      }
    }
  }
  return null;
}

const kGuide = "HACKING.md";
const kSourceFolders = new Set([
  "app", "bench", "cmake", "fuzz", "scripts", "shell", "src", "tests", "tools",
]);

// The quoted includes of every source file under `folder`, which must exist.
function includeTargetsUnder(root, folder) {
  return sourceFiles(root, folder).flatMap((file) =>
    includesOf(root, file)
      .filter(({ system }) => !system)
      .map(({ target }) => target),
  );
}

function guideBreaches(root) {
  if (!existsSync(path.join(root, kGuide))) {
    return [];
  }
  const breaches = [];
  const lines = readFileSync(path.join(root, kGuide), "utf8").split("\n");
  lines.forEach((text, index) => {
    const where = `${kGuide}:${index + 1}`;
    for (const [, name] of text.matchAll(/`([^`]+)`/g)) {
      const isPath = kSourceFolders.has(name.split("/")[0]) && !/[\s<>*|]/.test(name);
      if (isPath && !existsSync(path.join(root, name))) {
        breaches.push(`${where}: names ${name}, which does not exist`);
      }
    }
    const arrow = /^- `([^`]+)` → (.*)$/.exec(text);
    if (!arrow || !existsSync(path.join(root, arrow[1]))) {
      return; // a missing folder is named above
    }
    const targets = includeTargetsUnder(root, arrow[1]);
    for (const [, to] of arrow[2].matchAll(/`([^`]+)`/g)) {
      if (!targets.some((target) => target.startsWith(`${to}/`))) {
        breaches.push(`${where}: no file under ${arrow[1]} includes a header under ${to}`);
      }
    }
  });
  return breaches;
}

export function layerBreaches(root) {
  const breaches = [...ruleBreaches(root), ...guideBreaches(root)];
  const loop = coreFolderLoop(root);
  if (loop) {
    breaches.push(`the folders of ${kCore} include each other in a loop: ${loop.join(" -> ")}`);
  }
  return breaches;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const root = process.argv[2];
  if (!root) {
    console.error("usage: check_layers.mjs <source root>");
    process.exit(2);
  }
  const breaches = layerBreaches(root);
  for (const breach of breaches) {
    console.error(breach);
  }
  process.exit(breaches.length ? 1 : 0);
}
