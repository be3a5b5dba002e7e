// The file-system reach: a path outside the home folder is refused until the writer picks it in
// a dialog; a picked file opens just that file, a picked folder opens everything beneath it, and
// a path that climbs out of the reach through ".." stays refused.
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { callInPage } from "../../harness/bridge.mjs";
import { layOut, utf8 } from "../lib/disk.mjs";
import { runScenario } from "../lib/scenario.mjs";

test("reach", () =>
  runScenario("reach", async (t) => {
    const outside = await t.outsideFolder();
    const story = path.join(outside, "story.txt");
    await layOut(outside, { "story.txt": "外の話", sub: {} });
    const fs = (call, ...args) => callInPage(t.session, `(...args) => window.__SHELL__.fs.${call}(...args)`, ...args);
    const forbidden = (target) => ({ error: `forbidden path: ${target}` });

    assert.deepEqual(await fs("readTextFile", story), forbidden(story));
    assert.deepEqual(await fs("readDir", outside), forbidden(outside));
    const created = path.join(outside, "new.txt");
    assert.deepEqual(await fs("writeTextFile", created, "x"), forbidden(created));
    // Inside the documents folder as written, in the outside folder once ".." is resolved.
    const climbing = `${t.home.documents}/../../${path.basename(outside)}/climb.txt`;
    assert.match((await fs("writeTextFile", climbing, "x")).error ?? "", /^forbidden path: /);
    assert.deepEqual(await readdir(outside), ["story.txt", "sub"], "nothing refused reached the disk");

    await t.page.click("open-file-button");
    await t.dialogs.chooseFile(story);
    const opened = await t.page.waitFor("the picked file in the editor", (page) => page.fileName === "story.txt");
    assert.equal(opened.text, "外の話");
    assert.deepEqual(await fs("readTextFile", story), { value: "外の話" }, "the picked file is in reach");
    assert.deepEqual(await fs("readDir", outside), forbidden(outside), "its folder is not");

    await t.page.click("open-folder-button");
    await t.dialogs.chooseFolder(outside);
    await t.page.waitFor("the picked folder's list", (page) => page.folderLine === outside);
    await t.screenshot("1-outside-folder-picked");
    const later = path.join(outside, "sub", "later.txt");
    assert.deepEqual(await fs("writeTextFile", later, "後から"), { value: null }, "a new file beneath it");
    assert.deepEqual(await readFile(later), utf8("後から"));
  }),
);
