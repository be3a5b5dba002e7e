// The editor's fixed desktop layout, measured inside a page. `measureLayout` is evaluated in the
// page (playwright's page.evaluate, or WebDriver's executeScript with `return (${measureLayout})()`),
// so it must not refer to anything outside itself. `layoutProblems` checks its result in node.

export function measureLayout() {
  const box = (selector) => {
    const element = document.querySelector(selector);
    if (!element) {
      return null;
    }
    const { left, top, width, height } = element.getBoundingClientRect();
    return { left, top, width, height };
  };
  const scroller = document.scrollingElement;
  const fileList = document.querySelector(".file-list");
  return {
    viewport: { width: window.innerWidth, height: window.innerHeight },
    page: {
      scrollWidth: scroller.scrollWidth,
      scrollHeight: scroller.scrollHeight,
      clientWidth: scroller.clientWidth,
      clientHeight: scroller.clientHeight,
    },
    appShell: box(".app-shell"),
    sidebar: box(".sidebar"),
    editorArea: box(".editor-area"),
    editorHeader: box(".editor-header"),
    editorActions: box(".editor-actions"),
    currentFileBox: box(".current-file-box"),
    editorPane: box(".editor-pane"),
    novelInput: box("#novel-input"),
    previewPane: box(".preview-pane"),
    phonePreview: box(".phone-preview"),
    fileList: box(".file-list"),
    fileListMaxHeight: parseFloat(getComputedStyle(fileList).maxHeight),
    // The action bar's controls beside the current-file box, left to right.
    actionControls: [...document.querySelectorAll(".editor-actions > :not(.current-file-box)")].map(
      (element) => ({ name: element.id || element.className, height: element.getBoundingClientRect().height }),
    ),
  };
}

// Every way in which `measured` departs from the layout for its viewport, as readable lines.
export function layoutProblems(measured) {
  const problems = [];
  const expect = (what, actual, expected) => {
    if (Math.abs(actual - expected) > 0.5) {
      problems.push(`${what}: ${actual}, expected ${expected}`);
    }
  };
  const { viewport, page } = measured;
  const editorPaneWidth = viewport.width - 260 - 2 * 24 - 22 - 410;

  expect("sidebar width", measured.sidebar.width, 260);
  expect("sidebar height", measured.sidebar.height, viewport.height);
  expect("editor area width", measured.editorArea.width, viewport.width - 260);
  expect("editor area height", measured.editorArea.height, viewport.height);
  expect("editor pane width", measured.editorPane.width, editorPaneWidth);
  expect("text area width", measured.novelInput.width, editorPaneWidth);
  expect("preview pane width", measured.previewPane.width, 410);
  expect("phone frame width", measured.phonePreview.width, 360);
  expect("space left of the phone frame", measured.phonePreview.left - measured.previewPane.left, 25);
  expect(
    "space right of the phone frame",
    measured.previewPane.left + measured.previewPane.width - (measured.phonePreview.left + measured.phonePreview.width),
    25,
  );
  expect("file list height limit", measured.fileListMaxHeight, viewport.height - 274);
  if (measured.fileList.height > measured.fileListMaxHeight + 0.5) {
    problems.push(`file list height ${measured.fileList.height} above its limit`);
  }
  expect("text area bottom", measured.novelInput.top + measured.novelInput.height, viewport.height - 20);
  expect("phone frame bottom", measured.phonePreview.top + measured.phonePreview.height, viewport.height - 20);
  const [first, ...others] = measured.actionControls;
  for (const control of others) {
    expect(`height of ${control.name} beside ${first.name}`, control.height, first.height);
  }
  if (page.scrollHeight > page.clientHeight || page.scrollWidth > page.clientWidth) {
    problems.push(`the page scrolls: ${page.scrollWidth} x ${page.scrollHeight} in ${page.clientWidth} x ${page.clientHeight}`);
  }
  return problems;
}
