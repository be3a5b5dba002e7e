// The ids of the editor's elements that the tests read and drive, for the page tests in chromium
// and the program's tests through WebDriver alike.
export const ELEMENT_IDS = Object.freeze({
  openFolderButton: "open-folder-button",
  upFolderButton: "up-folder-button",
  folderName: "folder-name",
  fileListCount: "file-list-count",
  fileList: "file-list",
  currentFileName: "current-file-name",
  saveStatus: "save-status",
  openFileButton: "open-file-button",
  actionSelect: "action-select",
  runActionButton: "run-action-button",
  charCount: "char-count",
  novelInput: "novel-input",
  previewText: "preview-text",
});
