// Checks the include lines of the C++ tree against its layers:
//  - shell/core, the portable core, includes nothing from shell/gtk or app/, and no header of the
//    toolkit (GTK, GDK, WebKitGTK, libsoup, cairo, pango and the rest of the drawing stack);
//  - app/context includes nothing from shell/gtk and no header of the toolkit;
//  - the folders of shell/core include each other without a loop (a header at the core's root
//    stands alone, in no folder); a loop is named by the include lines that close it.
// Every include line is judged by the file it reaches, whatever its spelling: in quotes or angle
// brackets, a path relative to the including file ("../../gtk/gtk_backend.h") resolved against
// that file's folder, a toolkit header by its first folder (or its name, for the few that sit in
// none: <cairo.h>). In the two rule-bound folders an include that leaves the source tree, or that
// names its file through a macro, cannot be judged and is refused.
// When the tree has a HACKING.md, it also checks that guide against the tree:
//  - every path in backticks under a source folder (`shell/core/acl`, `app/src/lib/run.cpp`)
//    exists; one with a placeholder, a wildcard or a space in it is not a path and is skipped;
//  - its include list, the lines "- `A` → `B`, `C`", draws exactly the arrows of the code: some
//    file of room A includes a header of room B, and of C, and every such pair of rooms is drawn.
//    The rooms are each folder of shell/core (with its own subfolders; the headers at the core's
//    root belong to none) and each other folder under shell/ and app/ that holds sources.
//
//   node tests/layering/check_layers.mjs <source root>
//
// Prints every breach and exits with 1 when there is one.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const kSourceExtensions = new Set([".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp"]);
// The first folder of a toolkit header, also with the version its pkg-config folder carries
// (gtk-3.0/gtk/gtk.h, webkit2gtk-4.1/webkit2/webkit2.h).
const kToolkitFolder =
  /^(atk|cairo|EGL|epoxy|gdk|gdk-pixbuf|GL|gtk|harfbuzz|JavaScriptCore|jsc|libsoup|pango|wayland|webkit|webkit2|webkit2gtk|webkitgtk|X11|xcb)(-[0-9.]+)?$/;
// The toolkit's headers that sit in no folder: <cairo.h>, <cairo-xlib.h>, <hb.h>, ...
const kToolkitLoneHeader = /^(atk|cairo|epoxy|gdk|gtk|hb|pango|wayland|webkit|xcb)([-_][\w-]*)?\.h$/;
const kCore = "shell/core";

const kRules = [
  { under: kCore, refused: [/^shell\/gtk\//, /^app\//] },
  { under: "app/context", refused: [/^shell\/gtk\//] },
];

function sourceFiles(root, folder) {
  const found = [];
  const walk = (relative) => {
    if (!existsSync(path.join(root, relative))) {
      return;
    }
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

// What an include line reaches, as a path from the source root: a quoted name is looked for
// beside the including file first, as the compiler does, then (like a name in angle brackets)
// on the include path, whose first folder is the source root. A name that starts with "./" or
// "../" can only mean the including file's folder. `outside` when the path leaves the tree.
function resolveInclude(root, file, spelled, quoted) {
  const beside = path.posix.normalize(path.posix.join(path.posix.dirname(file), spelled));
  let target;
  if (path.posix.isAbsolute(spelled)) {
    target = path.posix.normalize(spelled);
  } else if (quoted && (/^\.\.?\//.test(spelled) || existsSync(path.join(root, beside)))) {
    target = beside;
  } else {
    target = path.posix.normalize(spelled);
  }
  const outside = path.posix.isAbsolute(target) || target === ".." || target.startsWith("../");
  return { target, outside };
}

// Every include line of a file: { line, spelled, target, outside }, or { line, computed } for
// one that names its file through a macro.
function includesOf(root, file) {
  const lines = readFileSync(path.join(root, file), "utf8").split("\n");
  const found = [];
  lines.forEach((text, index) => {
    const directive = /^\s*#\s*include(?:_next)?\b\s*(.*)$/.exec(text);
    if (!directive) {
      return;
    }
    const named = /^(?:<([^>]+)>|"([^"]+)")/.exec(directive[1]);
    if (!named) {
      found.push({ line: index + 1, computed: directive[1].trim() });
      return;
    }
    const spelled = named[1] ?? named[2];
    const quoted = named[2] !== undefined;
    found.push({ line: index + 1, spelled, ...resolveInclude(root, file, spelled, quoted) });
  });
  return found;
}

function isToolkitHeader(target) {
  const parts = target.split("/");
  return parts.length === 1 ? kToolkitLoneHeader.test(target) : kToolkitFolder.test(parts[0]);
}

// How an include is named in a breach: as written, and what it reaches when that differs.
function shownInclude({ spelled, target }) {
  return spelled === target ? spelled : `${spelled} (${target})`;
}

function ruleBreaches(root) {
  const breaches = [];
  for (const rule of kRules) {
    for (const file of sourceFiles(root, rule.under)) {
      for (const include of includesOf(root, file)) {
        const where = `${file}:${include.line}: ${rule.under}`;
        if (include.computed !== undefined) {
          breaches.push(`${where} may not include through a macro: ${include.computed}`);
        } else if (include.outside) {
          breaches.push(`${where} may not include ${shownInclude(include)}, outside the source tree`);
        } else if (
          isToolkitHeader(include.target) ||
          rule.refused.some((pattern) => pattern.test(include.target))
        ) {
          breaches.push(`${where} may not include ${shownInclude(include)}`);
        }
      }
    }
  }
  return breaches;
}

// Where a core file sits in the loop check: its folder, or, for a header at the core's root, that
// header alone. The root headers belong to no folder, so they do not join their includers into one:
// a loop through one of them is drawn only by the includes that header really has.
function loopNodeOf(file) {
  const folder = path.posix.dirname(file);
  return folder === kCore ? file : folder;
}

// The include graph of the core's folders: an edge from a file's node to the node of each core
// header it includes, witnessed by the first include line that draws it. Returns one loop as the
// include lines that close it ("file:line includes header", in the loop's order), or null.
function coreFolderLoop(root) {
  const edges = new Map(); // node -> Map(next node -> witness)
  for (const file of sourceFiles(root, kCore)) {
    const from = loopNodeOf(file);
    for (const include of includesOf(root, file)) {
      const { target, outside } = include;
      if (outside || target === undefined || !target.startsWith(`${kCore}/`)) {
        continue;
      }
      const to = loopNodeOf(target);
      if (to === from) {
        continue;
      }
      if (!edges.has(from)) {
        edges.set(from, new Map());
      }
      if (!edges.get(from).has(to)) {
        edges.get(from).set(to, `${file}:${include.line} includes ${shownInclude(include)}`);
      }
    }
  }
  const state = new Map(); // node -> "open" while on the walk's path, "done" after
  const trail = [];
  const visit = (node) => {
    state.set(node, "open");
    trail.push(node);
    for (const next of [...(edges.get(node)?.keys() ?? [])].sort()) {
      if (state.get(next) === "open") {
        const cycle = [...trail.slice(trail.indexOf(next)), next];
        return cycle.slice(1).map((to, index) => edges.get(cycle[index]).get(to));
      }
      if (!state.has(next)) {
        const loop = visit(next);
        if (loop) {
          return loop;
        }
      }
    }
    trail.pop();
    state.set(node, "done");
    return null;
  };
  for (const node of [...edges.keys()].sort()) {
    if (!state.has(node)) {
      const loop = visit(node);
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

// The room of the include list a path lies in, or null: a folder of shell/core with all below
// it, else the folder of a file under shell/ or app/.
function roomOf(file) {
  if (file.startsWith(`${kCore}/`)) {
    const rest = file.slice(kCore.length + 1).split("/");
    return rest.length > 1 ? `${kCore}/${rest[0]}` : null;
  }
  if (file.startsWith("shell/") || file.startsWith("app/")) {
    return path.posix.dirname(file);
  }
  return null;
}

// The arrows the code draws between rooms: "A → B" -> the first include line that draws it.
function codeArrows(root) {
  const arrows = new Map();
  for (const file of [...sourceFiles(root, "app"), ...sourceFiles(root, "shell")]) {
    const from = roomOf(file);
    for (const include of includesOf(root, file)) {
      if (include.target === undefined || include.outside) {
        continue;
      }
      const to = roomOf(include.target);
      const arrow = `${from} → ${to}`;
      if (from && to && to !== from && !arrows.has(arrow)) {
        arrows.set(arrow, `${file}:${include.line} includes ${shownInclude(include)}`);
      }
    }
  }
  return arrows;
}

function guideBreaches(root) {
  if (!existsSync(path.join(root, kGuide))) {
    return [];
  }
  const breaches = [];
  const drawn = codeArrows(root);
  const listed = new Set();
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
    const from = arrow[1].replace(/\/$/, "");
    for (const [, name] of arrow[2].matchAll(/`([^`]+)`/g)) {
      const to = name.replace(/\/$/, "");
      listed.add(`${from} → ${to}`);
      if (!drawn.has(`${from} → ${to}`)) {
        breaches.push(`${where}: no file under ${from} includes a header under ${to}`);
      }
    }
  });
  for (const [arrow, witness] of drawn) {
    if (!listed.has(arrow)) {
      breaches.push(`${kGuide}: the include list lacks ${arrow}: ${witness}`);
    }
  }
  return breaches;
}

export function layerBreaches(root) {
  const breaches = [...ruleBreaches(root), ...guideBreaches(root)];
  const loop = coreFolderLoop(root);
  if (loop) {
    breaches.push(`the folders of ${kCore} include each other in a loop: ${loop.join("; ")}`);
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
