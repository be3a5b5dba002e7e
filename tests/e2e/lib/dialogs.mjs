// The program's native dialogs, answered as a person would: a path typed into the file chooser,
// Yes, No or Escape in a question box, OK in a message box.
import { sleep } from "./x11.mjs";

export const TITLES = {
  folderChooser: "Select Folder",
  fileChooser: "Open File",
  saveChooser: "Save File",
  messageBox: "Daziv Uzivad Orvane", // a message box without a title of its own
};

// The chooser completes a typed path inline a moment after the last key; Delete then drops the
// completed tail, so the path stays exactly as typed.
const COMPLETION_SETTLE_MS = 400;

export class Dialogs {
  constructor(screen) {
    this.screen = screen;
  }

  // `beforeConfirm` runs with the typed path in the chooser, before Return (for a screenshot).
  async #typeIntoChooser(title, selectAllKey, text, beforeConfirm) {
    const chooser = await this.screen.waitForWindow(title);
    await this.screen.focus(chooser);
    await this.screen.key(selectAllKey);
    await this.screen.type(text);
    await sleep(COMPLETION_SETTLE_MS);
    await this.screen.key("Delete");
    await beforeConfirm?.();
    await this.screen.pressUntilClosed(chooser, ["Return"]);
  }

  async chooseFolder(folder, { beforeConfirm } = {}) {
    await this.#typeIntoChooser(TITLES.folderChooser, "ctrl+l", folder, beforeConfirm);
  }

  async chooseFile(file, { beforeConfirm } = {}) {
    await this.#typeIntoChooser(TITLES.fileChooser, "ctrl+l", file, beforeConfirm);
  }

  // Replaces the proposed name with `nameOrPath` (a name in the proposed folder, or a whole path).
  async saveAs(nameOrPath, { beforeConfirm } = {}) {
    await this.#typeIntoChooser(TITLES.saveChooser, "ctrl+a", nameOrPath, beforeConfirm);
  }

  // Takes the proposed folder and name as they stand.
  async acceptProposedSave() {
    const chooser = await this.screen.waitForWindow(TITLES.saveChooser);
    await this.screen.pressUntilClosed(chooser, ["Return"]);
  }

  // answer: "yes", "no" or "escape".
  async answerQuestion(title, answer) {
    const keys = { yes: "alt+y", no: "alt+n", escape: "Escape" }[answer];
    if (!keys) throw new Error(`no way to answer "${answer}"`);
    const box = await this.screen.waitForWindow(title);
    await this.screen.pressUntilClosed(box, [keys]);
  }

  async acknowledgeMessage() {
    const box = await this.screen.waitForWindow(TITLES.messageBox);
    await this.screen.pressUntilClosed(box, ["Return"]);
  }
}
