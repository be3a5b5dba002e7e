// Test-only routes that load the page script as a module with its functions exported, so that the
// pure path functions can be checked on their own. The script's text is the stored main.js; only
// an export list (and a way to set the two folder variables) is appended.
import { readFile } from "node:fs/promises";
import path from "node:path";
import { FRONT_END_DIR } from "./static-server.js";

const EXPORTED = [
  "getFileNameFromPath",
  "getDirectoryFromPath",
  "getParentDirectoryPath",
  "normalizePathForCompare",
  "isInsideRootFolder",
  "canMoveUpFolder",
  "joinPath",
  "getBackupDefaultPath",
  "escapeHtml",
];

export const SCRIPT_MODULE_ROUTES = {
  "/script-module.html": {
    contentType: "text/html; charset=utf-8",
    body: '<!DOCTYPE html><html lang="ja"><head><meta charset="UTF-8"></head><body></body></html>',
  },
  "/script-module.js": async () => {
    const source = await readFile(path.join(FRONT_END_DIR, "main.js"), "utf8");
    const appendix = [
      `export { ${EXPORTED.join(", ")} };`,
      "export function setFolderState(root, current) {",
      "  rootFolderPath = root;",
      "  currentFolderPath = current;",
      "}",
    ].join("\n");
    return { contentType: "text/javascript; charset=utf-8", body: `${source}\n${appendix}\n` };
  },
};

// Calls exported function `name` with `args` inside the page; `folders` sets the folder state first.
export async function callScriptFunction(page, name, args, folders) {
  return page.evaluate(
    async ([fn, fnArgs, state]) => {
      const module = await import("/script-module.js");
      if (state) {
        module.setFolderState(state.root, state.current);
      }
      return module[fn](...fnArgs);
    },
    [name, args, folders],
  );
}
