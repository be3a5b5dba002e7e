// The layering check on small trees written for each case: a clean one passes, and each kind of
// wrong include, and a HACKING.md untrue to its tree, is found and named.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { layerBreaches } from "./check_layers.mjs";

const checker = fileURLToPath(new URL("./check_layers.mjs", import.meta.url));

// A tree of the real layout's shape whose includes keep to the layers.
const kCleanTree = {
  "shell/core/result.h": "#pragma once\n#include <string>\n",
  "shell/core/values/bytes.h": '#include "shell/core/result.h"\n',
  "shell/core/ipc/call.h": '#include "shell/core/values/bytes.h"\n#include <glib.h>\n',
  "shell/core/platform/backend.h": '#include "shell/core/values/bytes.h"\n',
  "shell/gtk/backend.cpp": '#include <gtk/gtk.h>\n#include "shell/core/platform/backend.h"\n',
  "app/context/build.cpp": '#include "shell/core/ipc/call.h"\n',
  "app/src/lib/run.cpp": '#include "shell/gtk/backend.h"\n',
};

function withTree(extra, body) {
  const root = mkdtempSync(path.join(tmpdir(), "layers-"));
  try {
    for (const [file, text] of Object.entries({ ...kCleanTree, ...extra })) {
      mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
      writeFileSync(path.join(root, file), text);
    }
    return body(root);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

test("a tree that keeps to its layers passes", () => {
  assert.deepEqual(
    withTree({}, (root) => layerBreaches(root)),
    [],
  );
});

const kWrongIncludes = [
  {
    name: "a GTK header in the core",
    files: { "shell/core/ipc/call.cpp": "#include <string>\n#include <gtk/gtk.h>\n" },
    breach: "shell/core/ipc/call.cpp:2: shell/core may not include gtk/gtk.h",
  },
  {
    name: "a WebKit header in the core",
    files: { "shell/core/ipc/call.cpp": "#include <webkit2/webkit2.h>\n" },
    breach: "shell/core/ipc/call.cpp:1: shell/core may not include webkit2/webkit2.h",
  },
  {
    name: "a libsoup header in the core",
    files: { "shell/core/platform/scheme.h": "#  include <libsoup/soup.h>\n" },
    breach: "shell/core/platform/scheme.h:1: shell/core may not include libsoup/soup.h",
  },
  {
    name: "the backend's header in the core",
    files: { "shell/core/platform/backend.cpp": '#include "shell/gtk/backend.h"\n' },
    breach: "shell/core/platform/backend.cpp:1: shell/core may not include shell/gtk/backend.h",
  },
  {
    name: "the program's header in the core",
    files: { "shell/core/ipc/call.cpp": '#include "app/context/build.h"\n' },
    breach: "shell/core/ipc/call.cpp:1: shell/core may not include app/context/build.h",
  },
  {
    name: "the backend's header in the application context",
    files: { "app/context/window.cpp": '#include "shell/gtk/backend.h"\n' },
    breach: "app/context/window.cpp:1: app/context may not include shell/gtk/backend.h",
  },
  {
    name: "a loop of two core folders",
    files: { "shell/core/values/bytes.h": '#include "shell/core/platform/backend.h"\n' },
    breach:
      "the folders of shell/core include each other in a loop: " +
      "shell/core/values/bytes.h:1 includes shell/core/platform/backend.h; " +
      "shell/core/platform/backend.h:1 includes shell/core/values/bytes.h",
  },
  {
    name: "a loop of three core folders",
    files: {
      "shell/core/values/bytes.h": '#include "shell/core/text/ascii.h"\n',
      "shell/core/text/ascii.h": '#include "shell/core/platform/backend.h"\n',
    },
    breach:
      "the folders of shell/core include each other in a loop: " +
      "shell/core/values/bytes.h:1 includes shell/core/text/ascii.h; " +
      "shell/core/text/ascii.h:1 includes shell/core/platform/backend.h; " +
      "shell/core/platform/backend.h:1 includes shell/core/values/bytes.h",
  },
  {
    name: "a loop closed through a header at the core's root",
    files: {
      "shell/core/diagnostics.h": '#include "shell/core/text/concat.h"\n',
      "shell/core/text/concat.h": '#include <string>\n\n#include "shell/core/acl/reach.h"\n',
      "shell/core/acl/reach.h": '#include "shell/core/diagnostics.h"\n',
    },
    breach:
      "the folders of shell/core include each other in a loop: " +
      "shell/core/acl/reach.h:1 includes shell/core/diagnostics.h; " +
      "shell/core/diagnostics.h:1 includes shell/core/text/concat.h; " +
      "shell/core/text/concat.h:3 includes shell/core/acl/reach.h",
  },
];

// Every way of spelling an include is judged by the file it reaches: each of these must be found
// as its plain form is.
const kIncludeForms = [
  ["a toolkit header in quotes", '#include "gtk/gtk.h"', "gtk/gtk.h"],
  ["the newer WebKit's header", "#include <webkit/webkit.h>", "webkit/webkit.h"],
  ["an image loader header", "#include <gdk-pixbuf/gdk-pixbuf.h>", "gdk-pixbuf/gdk-pixbuf.h"],
  ["a script engine header", "#include <JavaScriptCore/JavaScript.h>", "JavaScriptCore/JavaScript.h"],
  ["a drawing header in no folder", "#include <cairo.h>", "cairo.h"],
  ["a text layout header", "#include <pango/pangocairo.h>", "pango/pangocairo.h"],
  ["an accessibility header", "#include <atk/atk.h>", "atk/atk.h"],
  ["an X header", "#include <X11/Xlib.h>", "X11/Xlib.h"],
  ["a GL loader header", "#include <epoxy/gl.h>", "epoxy/gl.h"],
  ["a toolkit header under its versioned folder", "#include <gtk-3.0/gtk/gtk.h>", "gtk-3.0/gtk/gtk.h"],
  ["a toolkit header through include_next", "#include_next <gdk/gdk.h>", "gdk/gdk.h"],
  [
    "the backend's header by a relative path",
    '#include "../../gtk/gtk_backend.h"',
    "../../gtk/gtk_backend.h (shell/gtk/gtk_backend.h)",
  ],
  [
    "the program's header by a relative path",
    '#include "../../../app/context/build.h"',
    "../../../app/context/build.h (app/context/build.h)",
  ],
  ["the backend's header in angle brackets", "#include <shell/gtk/backend.h>", "shell/gtk/backend.h"],
  [
    "a path that leaves the source tree",
    '#include "../../../../usr/include/gtk-3.0/gtk/gtk.h"',
    "../../../../usr/include/gtk-3.0/gtk/gtk.h (../usr/include/gtk-3.0/gtk/gtk.h), outside the source tree",
  ],
  [
    "an absolute path",
    "#include </usr/include/gtk-3.0/gtk/gtk.h>",
    "/usr/include/gtk-3.0/gtk/gtk.h, outside the source tree",
  ],
];

for (const [name, line, shown] of kIncludeForms) {
  kWrongIncludes.push({
    name: `${name} in the core`,
    files: { "shell/core/ipc/call.cpp": `#include <string>\n${line}\n` },
    breach: `shell/core/ipc/call.cpp:2: shell/core may not include ${shown}`,
  });
}

kWrongIncludes.push(
  {
    name: "an include through a macro in the core",
    files: { "shell/core/ipc/call.cpp": "#define TOOLKIT <gtk/gtk.h>\n#include TOOLKIT\n" },
    breach: "shell/core/ipc/call.cpp:2: shell/core may not include through a macro: TOOLKIT",
  },
  {
    name: "a toolkit header in a C file of the core",
    files: { "shell/core/ipc/pixels.c": "#include <gdk/gdk.h>\n" },
    breach: "shell/core/ipc/pixels.c:1: shell/core may not include gdk/gdk.h",
  },
  {
    name: "the backend's header by a relative path in the application context",
    files: { "app/context/window.cpp": '#include "../../shell/gtk/backend.h"\n' },
    breach:
      "app/context/window.cpp:1: app/context may not include " +
      "../../shell/gtk/backend.h (shell/gtk/backend.h)",
  },
  {
    name: "a loop drawn by relative and angle-bracket includes",
    files: {
      "shell/core/values/bytes.h": '#include "../text/ascii.h"\n',
      "shell/core/text/ascii.h": "#include <shell/core/platform/backend.h>\n",
    },
    breach:
      "the folders of shell/core include each other in a loop: " +
      "shell/core/values/bytes.h:1 includes ../text/ascii.h (shell/core/text/ascii.h); " +
      "shell/core/text/ascii.h:1 includes shell/core/platform/backend.h; " +
      "shell/core/platform/backend.h:1 includes shell/core/values/bytes.h",
  },
);

// HACKING.md, when there is one, must name what the tree holds and draw exactly its includes.
const kArrows = [
  "- `app/src/lib` → `shell/gtk`",
  "- `app/context` → `shell/core/ipc`",
  "- `shell/gtk` → `shell/core/platform`",
  "- `shell/core/ipc` → `shell/core/values`",
  "- `shell/core/platform` → `shell/core/values`",
];
const kGuide =
  "Rooms: `shell/core/ipc/`, `app/context/build.cpp`, `tests/<kind>/`.\n" + kArrows.join("\n") + "\n";

test("a guide true to the tree passes", () => {
  assert.deepEqual(
    withTree({ "HACKING.md": kGuide }, (root) => layerBreaches(root)),
    [],
  );
});

// The headers at the core's root belong to no folder: two folders that each include a different
// root header, one of which includes the other folder, draw no loop.
test("headers at the core's root do not join their includers into a loop", () => {
  const files = {
    "shell/core/diagnostics.h": '#include "shell/core/text/concat.h"\n',
    "shell/core/text/concat.h": '#include "shell/core/acl/reach.h"\n',
    "shell/core/acl/reach.h": '#include "shell/core/result.h"\n',
  };
  assert.deepEqual(
    withTree(files, (root) => layerBreaches(root)),
    [],
  );
});

test("includes that stay in their layers pass in every spelling", () => {
  const files = {
    "shell/core/ipc/call.cpp":
      '#include "call.h"\n#include "../values/bytes.h"\n#include <shell/core/values/bytes.h>\n' +
      "#include <glib.h>\n#include <gio/gio.h>\n#include <nlohmann/json.hpp>\n",
    "shell/gtk/view.cpp": "#include <cairo.h>\n#include <webkit/webkit.h>\n#include <X11/Xlib.h>\n",
  };
  assert.deepEqual(
    withTree({ ...files, "HACKING.md": kGuide }, (root) => layerBreaches(root)),
    [],
  );
});

const kWrongGuides = [
  {
    name: "a guide that names a folder the tree lacks",
    guide: kGuide + "The core's `shell/core/ui/` draws.\n",
    breach: "HACKING.md:7: names shell/core/ui/, which does not exist",
  },
  {
    name: "a guide that draws an include no file makes",
    guide: kGuide + "- `shell/core/ipc` → `shell/core/platform`\n",
    breach:
      "HACKING.md:7: no file under shell/core/ipc includes a header under shell/core/platform",
  },
  {
    name: "a guide that leaves out an arrow the code draws",
    guide: kGuide.replace("- `app/context` → `shell/core/ipc`\n", ""),
    breach:
      "HACKING.md: the include list lacks app/context → shell/core/ipc: " +
      "app/context/build.cpp:1 includes shell/core/ipc/call.h",
  },
  {
    name: "a guide that leaves out one arrow of a line",
    guide: kGuide,
    files: { "shell/gtk/view.cpp": '#include "shell/core/values/bytes.h"\n' },
    breach:
      "HACKING.md: the include list lacks shell/gtk → shell/core/values: " +
      "shell/gtk/view.cpp:1 includes shell/core/values/bytes.h",
  },
  {
    name: "a guide that leaves out an arrow a relative include draws",
    guide: kGuide,
    files: { "app/context/window.cpp": '#include "../../shell/core/platform/backend.h"\n' },
    breach:
      "HACKING.md: the include list lacks app/context → shell/core/platform: " +
      "app/context/window.cpp:1 includes ../../shell/core/platform/backend.h " +
      "(shell/core/platform/backend.h)",
  },
  {
    name: "a guide that leaves out an arrow from a subfolder of a core folder",
    guide: kGuide,
    files: { "shell/core/services/fs/fs.cpp": '#include "shell/core/ipc/call.h"\n' },
    breach:
      "HACKING.md: the include list lacks shell/core/services → shell/core/ipc: " +
      "shell/core/services/fs/fs.cpp:1 includes shell/core/ipc/call.h",
  },
];

for (const { name, guide, files = {}, breach } of kWrongGuides) {
  test(`finds ${name}`, () => {
    assert.deepEqual(
      withTree({ ...files, "HACKING.md": guide }, (root) => layerBreaches(root)),
      [breach],
    );
  });
}

for (const { name, files, breach } of kWrongIncludes) {
  test(`finds ${name}`, () => {
    assert.deepEqual(
      withTree(files, (root) => layerBreaches(root)),
      [breach],
    );
  });
}

test("the command line fails and names the breach", () => {
  const run = withTree({ "shell/core/ipc/call.cpp": "#include <gtk/gtk.h>\n" }, (root) =>
    spawnSync(process.execPath, [checker, root], { encoding: "utf8" }),
  );
  assert.equal(run.status, 1);
  assert.match(run.stderr, /shell\/core\/ipc\/call\.cpp:1: shell\/core may not include gtk\/gtk\.h/);
});

test("the command line passes a clean tree", () => {
  const run = withTree({}, (root) =>
    spawnSync(process.execPath, [checker, root], { encoding: "utf8" }),
  );
  assert.equal(run.status, 0, run.stderr);
});
