// The writer's saves and opens when the disk refuses them, in the real program: the page shows
// its message and no success message, the editor keeps its text, its file and its badge, and the
// disk keeps the old file byte for byte (or gets no file at all), with no temporary file behind.
// A folder that takes no new files is no such refusal: a writable manuscript in it is saved.
import assert from "node:assert/strict";
import { chmod, mkdir, readdir, readFile, rm, truncate, unlink, writeFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { TITLES } from "../../e2e/lib/dialogs.mjs";
import { ERROR_MESSAGES } from "../../page/support/messages.js";
import { startFaultProgram } from "./fault-program.mjs";

const OLD_TEXT = "第一章 古い原稿\nこの行は残らなければならない。\n";

// Runs `action` and waits for the one message box it leads to; answers the page's alerts.
async function messageAfter(program, action) {
  await program.clearAlerts();
  await action();
  await program.dialogs.acknowledgeMessage();
  // A success message would be requested right after the failed write's answer; give it time.
  await new Promise((resolve) => setTimeout(resolve, 300));
  return program.alerts();
}

async function openFolder(program, folder) {
  await program.page.click("open-folder-button");
  await program.dialogs.chooseFolder(folder);
  await program.page.waitFor(`the folder ${folder} listed`, (shown) => shown.folderLine === folder);
}

async function openEntry(program, name) {
  await program.page.clickEntry(name);
  await program.page.waitFor(`${name} open`, (shown) => shown.fileName === name);
}

async function editedSnapshot(program, typed) {
  await program.page.type(typed);
  return program.page.waitFor("the badge showing unsaved text", (shown) => shown.badgeUnsaved);
}

function withScreenshotOnFailure(program, name, body) {
  return async (...args) => {
    try {
      await body(...args);
    } catch (error) {
      const shot = await program().screenshot(name).catch((e) => `none (${e.message})`);
      error.message += `\n  screenshot: ${shot}`;
      throw error;
    }
  };
}

describe("with read-only and removed folders and files", () => {
  let program;
  let novel;
  const current = () => program;

  before(async () => {
    program = await startFaultProgram({ artifacts: "faults/file-faults" });
    novel = path.join(program.home.documents, "novel");
    await mkdir(path.join(novel, "part2"), { recursive: true });
    await mkdir(path.join(program.home.documents, "locked-folder"));
    await chmod(path.join(program.home.documents, "locked-folder"), 0o555);
    await writeFile(path.join(novel, "locked.txt"), OLD_TEXT);
    await chmod(path.join(novel, "locked.txt"), 0o444);
    await writeFile(path.join(novel, "part2", "chapter2.txt"), OLD_TEXT);
    for (const name of ["removed.txt", "folder.txt", "pipe.txt", "unreadable.txt", "huge.txt", "kept.txt"]) {
      await writeFile(path.join(novel, name), `${name}\n`);
    }
    await openFolder(program, novel);
  });

  after(async () => {
    if (!program) return;
    await chmod(path.join(program.home.documents, "locked-folder"), 0o755).catch(() => {});
    const failures = await program.stop();
    assert.deepEqual(failures, [], "clean-up left something behind");
  });

  test(
    "overwriting a read-only manuscript keeps it byte for byte",
    withScreenshotOnFailure(current, "overwrite-read-only", async () => {
      await openEntry(program, "locked.txt");
      const before = await editedSnapshot(program, "新しい一行");
      const alerts = await messageAfter(program, async () => {
        await program.page.runAction("save");
        await program.dialogs.answerQuestion("上書き保存の確認", "yes");
      });
      assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
      assert.deepEqual(await program.page.read(), before);
      assert.equal(await readFile(path.join(novel, "locked.txt"), "utf8"), OLD_TEXT);
      assert.deepEqual((await readdir(novel)).sort(), [
        "folder.txt", "huge.txt", "kept.txt", "locked.txt", "part2", "pipe.txt", "removed.txt",
        "unreadable.txt",
      ]);
    }),
  );

  test(
    "saving as a new file in a read-only folder creates nothing and keeps the current file",
    withScreenshotOnFailure(current, "save-as-read-only-folder", async () => {
      const before = await program.page.read();
      assert.equal(before.fileName, "locked.txt");
      const target = path.join(program.home.documents, "locked-folder", "copy.txt");
      const alerts = await messageAfter(program, async () => {
        await program.page.runAction("save-as");
        await program.dialogs.saveAs(target);
      });
      assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
      assert.deepEqual(await program.page.read(), before);
      assert.deepEqual(await readdir(path.dirname(target)), []);
    }),
  );

  test(
    "overwriting a manuscript whose folder was removed does not bring the folder back",
    withScreenshotOnFailure(current, "overwrite-removed-folder", async () => {
      // Unsaved text in the editor: the discard question comes first.
      await program.page.clickEntry("part2");
      await program.page.waitFor("part2 listed", (shown) => shown.folderLine === path.join(novel, "part2"));
      await program.page.clickEntry("chapter2.txt");
      await program.dialogs.answerQuestion("未保存の変更があります", "yes");
      await program.page.waitFor("chapter2.txt open", (shown) => shown.fileName === "chapter2.txt");
      const before = await editedSnapshot(program, "消えたフォルダ");
      await rm(path.join(novel, "part2"), { recursive: true });

      const alerts = await messageAfter(program, async () => {
        await program.page.runAction("save");
        await program.dialogs.answerQuestion("上書き保存の確認", "yes");
      });
      assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
      assert.deepEqual(await program.page.read(), before);
      assert.ok(!(await readdir(novel)).includes("part2"), "the removed folder came back");
      // Back to the manuscript folder for the reads below; the text stays unsaved.
      await program.page.click("up-folder-button");
      await program.page.waitFor("the novel folder listed", (shown) => shown.folderLine === novel);
      await program.page.clickEntry("kept.txt");
      await program.dialogs.answerQuestion("未保存の変更があります", "yes");
      await program.page.waitFor("kept.txt open", (shown) => shown.fileName === "kept.txt");
    }),
  );

  // Each manuscript was listed before it changed on disk; the editor holds kept.txt.
  const unreadable = [
    { name: "removed.txt", change: (file) => unlink(file) },
    {
      name: "folder.txt",
      change: async (file) => {
        await unlink(file);
        await mkdir(file);
      },
    },
    {
      name: "pipe.txt",
      change: async (file) => {
        await unlink(file);
        execFileSync("mkfifo", [file]);
      },
    },
    { name: "unreadable.txt", change: (file) => chmod(file, 0) },
    // 200 MB (sparse, so made at once): refused by its size before it is read, where opening it
    // would leave the window unanswering for minutes.
    { name: "huge.txt", change: (file) => truncate(file, 200 * 1024 * 1024) },
  ];
  for (const { name, change } of unreadable) {
    test(
      `clicking ${name} after it changed on disk shows the read's failure and changes nothing`,
      withScreenshotOnFailure(current, `read-${name}`, async () => {
        const before = await program.page.read();
        assert.equal(before.fileName, "kept.txt");
        await change(path.join(novel, name));
        const alerts = await messageAfter(program, () => program.page.clickEntry(name));
        assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
        assert.deepEqual(await program.page.read(), before);
      }),
    );
  }

  test("unsaved text survives a read that fails after the writer agreed to discard it", async () => {
    await writeFile(path.join(novel, "gone.txt"), "x");
    // List the folder again so that gone.txt is shown, then remove it.
    await openFolder(program, novel);
    const before = await editedSnapshot(program, "まだ保存していない");
    await unlink(path.join(novel, "gone.txt"));
    const alerts = await messageAfter(program, async () => {
      await program.page.clickEntry("gone.txt");
      await program.dialogs.answerQuestion("未保存の変更があります", "yes");
    });
    assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
    assert.deepEqual(await program.page.read(), before);
  });
});

describe("in a folder that takes no new files", () => {
  let program;
  let folder;
  const current = () => program;

  before(async () => {
    program = await startFaultProgram({ artifacts: "faults/read-only-folder" });
    folder = path.join(program.home.documents, "read-only-novel");
    await mkdir(folder);
    await writeFile(path.join(folder, "chapter.txt"), OLD_TEXT);
    await chmod(folder, 0o555);
    await openFolder(program, folder);
  });

  after(async () => {
    if (!program) return;
    await chmod(folder, 0o755).catch(() => {});
    const failures = await program.stop();
    assert.deepEqual(failures, [], "clean-up left something behind");
  });

  test(
    "overwriting a writable manuscript there saves it and says so",
    withScreenshotOnFailure(current, "overwrite-in-read-only-folder", async () => {
      await openEntry(program, "chapter.txt");
      const edited = await editedSnapshot(program, "書き足した一行");
      await program.clearAlerts();
      await program.page.runAction("save");
      await program.dialogs.answerQuestion("上書き保存の確認", "yes");
      await program.screen.waitForWindow(TITLES.messageBox);
      await program.screenshot("saved-message");
      assert.deepEqual(await program.alerts(), ["上書き保存しました。"]);
      await program.dialogs.acknowledgeMessage();
      assert.equal(await readFile(path.join(folder, "chapter.txt"), "utf8"), edited.text);
      assert.deepEqual(await readdir(folder), ["chapter.txt"]);
      const saved = await program.page.waitFor("the saved badge", (shown) => !shown.badgeUnsaved);
      assert.equal(saved.fileName, "chapter.txt");
    }),
  );
});

describe("under a file-size limit", () => {
  const limit = 4 * 1024 * 1024;
  let program;
  let folder;
  const current = () => program;

  before(async () => {
    program = await startFaultProgram({ artifacts: "faults/file-size-limit" });
    folder = path.join(program.home.documents, "novel");
    await mkdir(folder);
    await writeFile(path.join(folder, "long.txt"), OLD_TEXT);
    await openFolder(program, folder);
    await openEntry(program, "long.txt");
    await program.limitFileSize(limit);
  });

  after(async () => {
    if (!program) return;
    const failures = await program.stop();
    assert.deepEqual(failures, [], "clean-up left something behind");
  });

  // Three bytes a character: half again as much as the limit. Set as a paste would set it:
  // typing it would take hours.
  async function pasteLongText() {
    await program.session.executeScript(
      `const area = document.getElementById("novel-input");
       area.value += "長".repeat(arguments[0] / 2);
       area.dispatchEvent(new Event("input", { bubbles: true }));`,
      limit,
    );
    return program.page.waitFor("the badge showing unsaved text", (shown) => shown.badgeUnsaved);
  }

  test(
    "a backup larger than the limit leaves no file, and the program goes on",
    withScreenshotOnFailure(current, "backup-over-the-limit", async () => {
      const before = await pasteLongText();
      const alerts = await messageAfter(program, async () => {
        await program.page.runAction("backup");
        await program.dialogs.acceptProposedSave();
      });
      assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
      assert.deepEqual(await program.page.read(), before);
      assert.deepEqual(await readdir(folder), ["long.txt"]);
      assert.match((await program.greet("still here")).value ?? "", /^Hello, still here! /);
    }),
  );

  test(
    "an overwrite larger than the limit keeps the old file byte for byte",
    withScreenshotOnFailure(current, "overwrite-over-the-limit", async () => {
      const before = await program.page.read();
      const alerts = await messageAfter(program, async () => {
        await program.page.runAction("save");
        await program.dialogs.answerQuestion("上書き保存の確認", "yes");
      });
      assert.deepEqual(alerts, [ERROR_MESSAGES.generic]);
      assert.deepEqual(await program.page.read(), before);
      assert.equal(await readFile(path.join(folder, "long.txt"), "utf8"), OLD_TEXT);
      assert.deepEqual(await readdir(folder), ["long.txt"]);
    }),
  );
});

// Set before the start, the limit holds for WebKit's processes too, which hand a request's body to
// the program in one memory file: a body larger than the limit would never arrive.
describe("under a file-size limit set before the program started", () => {
  const limit = 4 * 1024 * 1024;
  let program;
  let folder;
  const current = () => program;

  before(async () => {
    program = await startFaultProgram({ artifacts: "faults/file-size-limit-at-start", fileSizeLimit: limit });
    folder = path.join(program.home.documents, "novel");
    await mkdir(folder);
    await writeFile(path.join(folder, "long.txt"), OLD_TEXT);
    await openFolder(program, folder);
    await openEntry(program, "long.txt");
  });

  after(async () => {
    if (!program) return;
    const failures = await program.stop();
    assert.deepEqual(failures, [], "clean-up left something behind");
  });

  // What the editor shows, with its text as a length and a digest: the page hands a script's
  // result to WebDriver through the same plumbing, so a whole 5 MB text would never come back.
  const shown = () =>
    program.session.executeScript(`
      const text = document.getElementById("novel-input").value;
      let hash = 2166136261;
      for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 16777619) >>> 0;
      const badge = document.getElementById("save-status");
      return { fileName: document.getElementById("current-file-name").textContent,
               badgeUnsaved: badge.classList.contains("unsaved"), length: text.length, hash };`);

  // Set as a paste would set it: typing it would take hours.
  async function setText(characters) {
    await program.session.executeScript(
      `const area = document.getElementById("novel-input");
       area.value = "長".repeat(arguments[0]);
       area.dispatchEvent(new Event("input", { bubbles: true }));`,
      characters,
    );
    const edited = await shown();
    assert.ok(edited.badgeUnsaved, "the badge shows unsaved text");
    return edited;
  }

  test(
    "an overwrite of 5.2 MB shows the save message and keeps the old file byte for byte",
    withScreenshotOnFailure(current, "overwrite-past-the-limit", async () => {
      // Three bytes a character.
      const before = await setText(Math.ceil(5_200_000 / 3));
      await program.clearAlerts();
      await program.page.runAction("save");
      await program.dialogs.answerQuestion("上書き保存の確認", "yes");
      await program.screen.waitForWindow(TITLES.messageBox);
      await program.screenshot("save-message");
      await program.dialogs.acknowledgeMessage();
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await program.alerts(), [ERROR_MESSAGES.save]);
      assert.deepEqual(await shown(), before);
      assert.equal(await readFile(path.join(folder, "long.txt"), "utf8"), OLD_TEXT);
      assert.deepEqual(await readdir(folder), ["long.txt"]);
    }),
  );

  test(
    "an overwrite of 3 MB is saved",
    withScreenshotOnFailure(current, "overwrite-under-the-limit", async () => {
      await setText(1_000_000);
      await program.clearAlerts();
      await program.page.runAction("save");
      await program.dialogs.answerQuestion("上書き保存の確認", "yes");
      await program.screen.waitForWindow(TITLES.messageBox);
      assert.deepEqual(await program.alerts(), ["上書き保存しました。"]);
      await program.dialogs.acknowledgeMessage();
      assert.equal(await readFile(path.join(folder, "long.txt"), "utf8"), "長".repeat(1_000_000));
      assert.equal((await shown()).badgeUnsaved, false);
    }),
  );
});
