// A manuscript opened through the file chooser, as a writer starts the day's work.
import path from "node:path";
import { layOut } from "./disk.mjs";

// Lays out ch1.txt with `text` in the documents folder, opens it and waits for it in the editor;
// resolves to its path.
export async function openManuscript(t, text = "第一章") {
  const file = path.join(t.home.documents, "ch1.txt");
  await layOut(t.home.documents, { "ch1.txt": text });
  await t.page.click("open-file-button");
  await t.dialogs.chooseFile(file);
  await t.page.waitFor("ch1.txt in the editor", (page) => page.fileName === "ch1.txt");
  return file;
}
