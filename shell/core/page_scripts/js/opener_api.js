// The opener member of the global page API object.
(function () {
  "use strict";
  const api = window.__SHELL__;
  const internals = window.__SHELL_INTERNALS__;
  if (!api || !internals) {
    return;
  }
  const invoke = internals.invoke;

  async function openUrl(url, openWith) {
    await invoke("plugin:opener|open_url", { url: String(url), with: openWith });
  }

  async function openPath(path, openWith) {
    await invoke("plugin:opener|open_path", { path: String(path), with: openWith });
  }

  async function revealItemInDir(path) {
    await invoke("plugin:opener|reveal_item_in_dir", { path: String(path) });
  }

  Object.defineProperty(api, "opener", {
    value: Object.freeze({ openUrl, openPath, revealItemInDir }),
    enumerable: true,
  });
})();
