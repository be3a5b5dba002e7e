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
      "shell/core/values -> shell/core/platform -> shell/core/values",
  },
  {
    name: "a loop of three core folders",
    files: {
      "shell/core/values/bytes.h": '#include "shell/core/text/ascii.h"\n',
      "shell/core/text/ascii.h": '#include "shell/core/platform/backend.h"\n',
    },
    breach:
      "the folders of shell/core include each other in a loop: " +
      "shell/core/values -> shell/core/text -> shell/core/platform -> shell/core/values",
  },
];

// HACKING.md, when there is one, must name what the tree holds and draw only real includes.
const kGuide = "Rooms: `shell/core/ipc/`, `app/context/build.cpp`, `tests/<kind>/`.\n" +
  "- `app/context` → `shell/core/ipc`\n";

test("a guide true to the tree passes", () => {
  assert.deepEqual(
    withTree({ "HACKING.md": kGuide }, (root) => layerBreaches(root)),
    [],
  );
});

const kWrongGuides = [
  {
    name: "a guide that names a folder the tree lacks",
    guide: kGuide + "The core's `shell/core/ui/` draws.\n",
    breach: "HACKING.md:3: names shell/core/ui/, which does not exist",
  },
  {
    name: "a guide that draws an include no file makes",
    guide: kGuide + "- `shell/core/ipc` → `shell/core/values`, `shell/core/platform`\n",
    breach:
      "HACKING.md:3: no file under shell/core/ipc includes a header under shell/core/platform",
  },
];

for (const { name, guide, breach } of kWrongGuides) {
  test(`finds ${name}`, () => {
    assert.deepEqual(
      withTree({ "HACKING.md": guide }, (root) => layerBreaches(root)),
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
