// The file-system member of the global page API object.
(function () {
  "use strict";
  const api = window.__SHELL__;
  const internals = window.__SHELL_INTERNALS__;
  if (!api || !internals) {
    return;
  }
  const invoke = internals.invoke;

  function pathText(path) {
    return path instanceof URL ? path.toString() : String(path);
  }

  // The file arrives as raw bytes and is decoded here: invalid sequences become U+FFFD and a
  // leading byte-order mark is dropped.
  async function readTextFile(path, options) {
    const bytes = await invoke("plugin:fs|read_text_file", { path: pathText(path), options });
    return new TextDecoder("utf-8").decode(bytes);
  }

  // The text travels as its UTF-8 bytes; the path in a header, percent-encoded.
  async function writeTextFile(path, data) {
    const bytes = new TextEncoder().encode(data);
    await invoke("plugin:fs|write_text_file", bytes, {
      headers: { path: encodeURIComponent(pathText(path)) },
    });
  }

  // Entries { name, isDirectory, isFile, isSymlink } in the order the system lists them.
  async function readDir(path, options) {
    return invoke("plugin:fs|read_dir", { path: pathText(path), options });
  }

  Object.defineProperty(api, "fs", {
    value: Object.freeze({ readTextFile, writeTextFile, readDir }),
    enumerable: true,
  });
})();
