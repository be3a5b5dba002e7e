// The manuscript editor: all of its state and behaviour. The page reaches the disk and the native
// dialogs only through the shell's page API, whose members are taken once, here.
const { open, save, ask } = window.__SHELL__.dialog;
const { readTextFile, writeTextFile, readDir } = window.__SHELL__.fs;

let currentFilePath = null;
let currentFolderPath = null;
let rootFolderPath = null;
let hasUnsavedChanges = false;

const novelInput = document.getElementById("novel-input");
const previewText = document.getElementById("preview-text");
const charCount = document.getElementById("char-count");
const openFileButton = document.getElementById("open-file-button");
const openFolderButton = document.getElementById("open-folder-button");
const upFolderButton = document.getElementById("up-folder-button");
const actionSelect = document.getElementById("action-select");
const runActionButton = document.getElementById("run-action-button");
const currentFileName = document.getElementById("current-file-name");
const saveStatus = document.getElementById("save-status");
const folderName = document.getElementById("folder-name");
const fileList = document.getElementById("file-list");
const fileListCount = document.getElementById("file-list-count");

const UNTITLED_FILE_NAME = "未保存の原稿";
const PREVIEW_PLACEHOLDER = "ここにプレビューが表示されます。";
const START_PLACEHOLDER = "フォルダを開くと、ここに .txt ファイル一覧が表示されます。";
const OPEN_ANOTHER_FILE_MESSAGE = "別のtxtファイルを開こうとしています。";
const UNSAVED_CHANGES_TITLE = "未保存の変更があります";
const TEXT_FILE_FILTERS = [{ name: "Text", extensions: ["txt"] }];

const ERROR_MESSAGES = {
  folder: [
    "このフォルダは読み込めませんでした。",
    "権限が制限されているフォルダ、同期フォルダ、開発用フォルダなどは、一覧表示できない場合があります。",
    "通常の原稿フォルダを選択してください。",
  ].join("\n\n"),
  save: [
    "ファイルを保存できませんでした。",
    "保存先のフォルダに書き込み権限がない可能性があります。",
    "別の場所に保存するか、通常の原稿フォルダを選択してください。",
  ].join("\n\n"),
  read: [
    "ファイルを読み込めませんでした。",
    "このファイルを開く権限がないか、ファイルが移動・削除された可能性があります。",
    "別のtxtファイルを選択してください。",
  ].join("\n\n"),
  generic: [
    "エラーが発生しました。",
    "操作を完了できませんでした。",
    "何度も発生する場合は、別の原稿フォルダでお試しください。",
  ].join("\n\n"),
};

// Tested in this order; the first group with a key word in the error text picks the message.
const ERROR_KEYWORD_GROUPS = [
  { keywords: ["allow-read-dir", "fs.read_dir", "readDir", "scope"], message: ERROR_MESSAGES.folder },
  { keywords: ["write_text_file", "writeTextFile", "allow-write-text-file"], message: ERROR_MESSAGES.save },
  { keywords: ["read_text_file", "readTextFile", "allow-read-text-file"], message: ERROR_MESSAGES.read },
];

// Paths

function findLastSeparator(pathText) {
  return Math.max(pathText.lastIndexOf("\\"), pathText.lastIndexOf("/"));
}

function removeTrailingSeparators(pathText) {
  return pathText.replace(/[\\/]+$/, "");
}

function getFileNameFromPath(filePath) {
  if (!filePath) {
    return UNTITLED_FILE_NAME;
  }
  return filePath.slice(findLastSeparator(filePath) + 1);
}

function getDirectoryFromPath(filePath) {
  if (!filePath) {
    return "";
  }
  const separatorIndex = findLastSeparator(filePath);
  return separatorIndex < 0 ? "" : filePath.slice(0, separatorIndex);
}

function getParentDirectoryPath(folderPath) {
  if (!folderPath) {
    return "";
  }
  const trimmedPath = removeTrailingSeparators(folderPath);
  const separatorIndex = findLastSeparator(trimmedPath);
  return separatorIndex < 0 ? "" : trimmedPath.slice(0, separatorIndex);
}

function normalizePathForCompare(pathText) {
  if (!pathText) {
    return "";
  }
  return removeTrailingSeparators(pathText).replaceAll("/", "\\").toLowerCase();
}

function isInsideRootFolder(folderPath) {
  if (!rootFolderPath || !folderPath) {
    return false;
  }
  const rootForm = normalizePathForCompare(rootFolderPath);
  const folderForm = normalizePathForCompare(folderPath);
  return folderForm === rootForm || folderForm.startsWith(`${rootForm}\\`);
}

function canMoveUpFolder() {
  if (!rootFolderPath || !currentFolderPath) {
    return false;
  }
  const rootForm = normalizePathForCompare(rootFolderPath);
  const currentForm = normalizePathForCompare(currentFolderPath);
  if (currentForm === rootForm) {
    return false;
  }
  return currentForm.startsWith(`${rootForm}\\`);
}

function joinPath(directoryPath, fileName) {
  const separator = directoryPath.includes("\\") ? "\\" : "/";
  return `${directoryPath}${separator}${fileName}`;
}

function getBackupDefaultPath(filePath) {
  if (!filePath) {
    return "novel_bak.txt";
  }
  const separatorIndex = findLastSeparator(filePath);
  const directoryPart = filePath.slice(0, separatorIndex + 1);
  const fileName = filePath.slice(separatorIndex + 1);
  const dotIndex = fileName.lastIndexOf(".");
  // A dot that starts the name (".txt") belongs to the base name, not to an extension.
  const hasExtension = dotIndex > 0;
  const baseName = hasExtension ? fileName.slice(0, dotIndex) : fileName;
  const extension = hasExtension ? fileName.slice(dotIndex) : ".txt";
  return `${directoryPart}${baseName}_bak${extension}`;
}

// Status shown to the writer

function updateCurrentFileName() {
  if (!currentFileName) {
    return;
  }
  currentFileName.textContent = getFileNameFromPath(currentFilePath);
}

function updateSaveStatus() {
  if (!saveStatus) {
    return;
  }
  if (hasUnsavedChanges) {
    saveStatus.textContent = "未保存変更あり";
    saveStatus.classList.add("unsaved");
  } else {
    saveStatus.textContent = "保存済み";
    saveStatus.classList.remove("unsaved");
  }
}

function updateFileListCount(folderCount = 0, textFileCount = 0) {
  if (!fileListCount) {
    return;
  }
  const folders = folderCount.toLocaleString("ja-JP");
  const textFiles = textFileCount.toLocaleString("ja-JP");
  fileListCount.textContent = `この階層：フォルダ ${folders}件 / txt ${textFiles}件`;
}

function updateUpFolderButton() {
  if (!upFolderButton) {
    return;
  }
  upFolderButton.disabled = !canMoveUpFolder();
}

function updateActiveFileItem() {
  for (const item of document.querySelectorAll(".file-item")) {
    item.classList.toggle("active", item.getAttribute("data-path") === currentFilePath);
  }
}

function markUnsaved() {
  hasUnsavedChanges = true;
  updateSaveStatus();
}

function markSaved() {
  hasUnsavedChanges = false;
  updateSaveStatus();
}

// A save writes the text as it stood when its write began; an edit that arrived while the write
// was under way is not on disk, so the manuscript stays unsaved.
function markSavedUnlessEditedSince(writtenText) {
  if (novelInput.value === writtenText) {
    markSaved();
  }
}

// Preview and length count

function escapeHtml(text) {
  return text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#039;");
}

function updatePreview() {
  const text = novelInput.value;
  charCount.textContent = text.length.toLocaleString("ja-JP");

  // trim() drops exactly the white space and line terminators that make a text count as blank.
  if (text.trim() === "") {
    previewText.classList.add("is-placeholder");
    previewText.innerHTML = PREVIEW_PLACEHOLDER;
    return;
  }

  previewText.classList.remove("is-placeholder");
  previewText.innerHTML = escapeHtml(text).replaceAll("\n", "<br>");
}

// Confirmations, error messages and the close guard

async function confirmDiscardChanges(message) {
  if (!hasUnsavedChanges) {
    return true;
  }
  const question =
    `${message}\n\n現在の変更は保存されていません。\n` +
    "このまま続けると、未保存の内容は失われます。\n\nよろしいですか？";
  return ask(question, { title: UNSAVED_CHANGES_TITLE, kind: "warning" });
}

async function confirmNewDocument() {
  const question =
    "新規原稿を作成します。\n\n" +
    "現在の本文、選択中のファイル、選択中の原稿フォルダは画面上から解除されます。\n" +
    "保存済みのtxtファイルは削除されません。\n\n新規原稿にしますか？";
  return ask(question, { title: "新規原稿の確認", kind: "warning" });
}

function showError(error) {
  console.error(error);
  const errorText = String(error);
  const group = ERROR_KEYWORD_GROUPS.find(({ keywords }) =>
    keywords.some((keyword) => errorText.includes(keyword)),
  );
  alert(group ? group.message : ERROR_MESSAGES.generic);
}

async function setupCloseWarning() {
  const windowApi = window.__SHELL__?.window;
  if (typeof windowApi?.getCurrentWindow !== "function") {
    return;
  }

  const appWindow = windowApi.getCurrentWindow();
  await appWindow.onCloseRequested(async (event) => {
    if (!hasUnsavedChanges) {
      return;
    }
    // Hold the close before anything waits; the shell reads this only after the handler ends.
    event.preventDefault();

    const question =
      "現在の変更は保存されていません。\nこのまま閉じると、未保存の内容は失われます。\n\nアプリを閉じますか？";
    const confirmed = await ask(question, { title: UNSAVED_CHANGES_TITLE, kind: "warning" });
    if (!confirmed) {
      return;
    }

    hasUnsavedChanges = false;
    await appWindow.destroy();
  });
}

// File actions

async function loadTextFile(filePath) {
  const text = await readTextFile(filePath);

  currentFilePath = filePath;
  currentFolderPath = getDirectoryFromPath(filePath);
  novelInput.value = text;

  updatePreview();
  updateCurrentFileName();
  updateActiveFileItem();
  updateUpFolderButton();
  markSaved();
}

async function openTextFile() {
  try {
    const confirmed = await confirmDiscardChanges(OPEN_ANOTHER_FILE_MESSAGE);
    if (!confirmed) {
      return;
    }

    const selectedPath = await open({ multiple: false, filters: TEXT_FILE_FILTERS });
    if (!selectedPath) {
      return;
    }

    await loadTextFile(selectedPath);
  } catch (error) {
    showError(error);
  }
}

async function saveTextFile() {
  try {
    if (!currentFilePath) {
      await saveAsTextFile();
      return;
    }

    const question = `現在のファイルに上書き保存します。\n\n${getFileNameFromPath(currentFilePath)}\n\nよろしいですか？`;
    const confirmed = await ask(question, { title: "上書き保存の確認", kind: "warning" });
    if (!confirmed) {
      return;
    }

    const writtenText = novelInput.value;
    await writeTextFile(currentFilePath, writtenText);
    markSavedUnlessEditedSince(writtenText);
    alert("上書き保存しました。");
  } catch (error) {
    showError(error);
  }
}

async function saveAsTextFile() {
  try {
    const selectedPath = await save({
      filters: TEXT_FILE_FILTERS,
      defaultPath: currentFilePath || "novel.txt",
    });
    if (!selectedPath) {
      return;
    }

    const writtenText = novelInput.value;
    await writeTextFile(selectedPath, writtenText);

    currentFilePath = selectedPath;
    currentFolderPath = getDirectoryFromPath(selectedPath);

    updateCurrentFileName();
    updateActiveFileItem();
    updateUpFolderButton();
    markSavedUnlessEditedSince(writtenText);
    alert("保存しました。");
  } catch (error) {
    showError(error);
  }
}

async function backupTextFile() {
  try {
    const selectedPath = await save({
      filters: TEXT_FILE_FILTERS,
      defaultPath: getBackupDefaultPath(currentFilePath),
    });
    if (!selectedPath) {
      return;
    }

    await writeTextFile(selectedPath, novelInput.value);
    alert("バックアップを保存しました。");
  } catch (error) {
    showError(error);
  }
}

function createPlaceholder(...content) {
  const placeholder = document.createElement("div");
  placeholder.className = "file-placeholder";
  placeholder.append(...content);
  return placeholder;
}

async function createNewDocument() {
  const confirmed = await confirmNewDocument();
  if (!confirmed) {
    return;
  }

  currentFilePath = null;
  currentFolderPath = null;
  rootFolderPath = null;
  hasUnsavedChanges = false;

  novelInput.value = "";
  if (folderName) {
    folderName.textContent = "フォルダ未選択";
  }
  if (fileList) {
    fileList.replaceChildren(createPlaceholder(START_PLACEHOLDER));
  }

  updatePreview();
  updateCurrentFileName();
  updateSaveStatus();
  updateFileListCount();
  updateUpFolderButton();
}

async function runSelectedAction() {
  switch (actionSelect.value) {
    case "save":
      await saveTextFile();
      break;
    case "save-as":
      await saveAsTextFile();
      break;
    case "backup":
      await backupTextFile();
      break;
    case "new":
      await createNewDocument();
      break;
    default:
      break;
  }
}

// Manuscript folder panel

async function openFolder() {
  try {
    const selectedPath = await open({ directory: true, multiple: false, recursive: true });
    if (!selectedPath) {
      return;
    }

    rootFolderPath = selectedPath;
    await loadFolder(selectedPath);
  } catch (error) {
    rootFolderPath = null;
    updateUpFolderButton();
    showError(error);
  }
}

async function loadFolder(folderPath) {
  if (rootFolderPath && !isInsideRootFolder(folderPath)) {
    alert(
      "選択した原稿フォルダより上の階層へは移動できません。\n\n" +
        "別の場所を開きたい場合は、もう一度「原稿フォルダを選択」してください。",
    );
    return;
  }

  const entries = await readDir(folderPath);

  currentFolderPath = folderPath;
  if (folderName) {
    folderName.textContent = folderPath;
  }
  renderFileList(entries);
  updateUpFolderButton();
}

function createEntryButton(className, entryPath, name, onClick) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.setAttribute("data-path", entryPath);
  button.textContent = name;
  button.addEventListener("click", onClick);
  return button;
}

const NAME_COLLATOR = new Intl.Collator("ja", { numeric: true, sensitivity: "base" });

function renderFileList(entries) {
  const compareNames = (a, b) => NAME_COLLATOR.compare(a.name, b.name);
  const folders = entries.filter((entry) => entry.isDirectory).sort(compareNames);
  const textFiles = entries
    .filter((entry) => entry.isFile && entry.name.toLowerCase().endsWith(".txt"))
    .sort(compareNames);

  updateFileListCount(folders.length, textFiles.length);
  fileList.replaceChildren();

  if (folders.length === 0 && textFiles.length === 0) {
    fileList.replaceChildren(
      createPlaceholder(
        "このフォルダには、表示できるフォルダまたは .txt ファイルがありません。",
        document.createElement("br"),
        "Daziv Uzivad【Orvane】では、編集対象として .txt ファイルのみを表示します。",
      ),
    );
    return;
  }

  for (const folder of folders) {
    const folderPath = joinPath(currentFolderPath, folder.name);
    const openSubfolder = async () => {
      try {
        await loadFolder(folderPath);
      } catch (error) {
        showError(error);
      }
    };
    fileList.append(createEntryButton("folder-item", folderPath, folder.name, openSubfolder));
  }

  for (const textFile of textFiles) {
    const filePath = joinPath(currentFolderPath, textFile.name);
    const openListedFile = async () => {
      try {
        const confirmed = await confirmDiscardChanges(OPEN_ANOTHER_FILE_MESSAGE);
        if (!confirmed) {
          return;
        }
        await loadTextFile(filePath);
      } catch (error) {
        showError(error);
      }
    };
    fileList.append(createEntryButton("file-item", filePath, textFile.name, openListedFile));
  }

  if (textFiles.length === 0) {
    fileList.append(
      createPlaceholder(
        "この階層に .txt ファイルはありません。サブフォルダを開くか、別の原稿フォルダを選択してください。",
      ),
    );
  }

  updateActiveFileItem();
}

async function moveUpFolder() {
  if (!canMoveUpFolder()) {
    return;
  }

  const parentPath = getParentDirectoryPath(currentFolderPath);
  if (!parentPath || !isInsideRootFolder(parentPath)) {
    updateUpFolderButton();
    return;
  }

  try {
    await loadFolder(parentPath);
  } catch (error) {
    showError(error);
  }
}

// Start-up

document.addEventListener("DOMContentLoaded", () => {
  updatePreview();
  updateCurrentFileName();
  updateSaveStatus();
  updateFileListCount();
  updateUpFolderButton();

  // Not waited for: without a close guard the window still works and simply closes at once.
  setupCloseWarning().catch((error) => console.error(error));

  novelInput.addEventListener("input", () => {
    updatePreview();
    markUnsaved();
  });
  openFileButton.addEventListener("click", openTextFile);
  openFolderButton.addEventListener("click", openFolder);
  upFolderButton.addEventListener("click", moveUpFolder);
  runActionButton.addEventListener("click", runSelectedAction);
});
