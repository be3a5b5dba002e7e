// What is on the disk, byte for byte: manuscripts laid out before a scenario and read back after.
import { lstat, mkdir, readdir, readFile, readlink, symlink, writeFile } from "node:fs/promises";
import path from "node:path";

export const BOM = Buffer.from([0xef, 0xbb, 0xbf]);
export const utf8 = (text) => Buffer.from(text, "utf8");

// Lays out `tree` under `root`: a Buffer or string is a file, an object a folder, and
// { linkTo } a symbolic link.
export async function layOut(root, tree) {
  await mkdir(root, { recursive: true });
  for (const [name, content] of Object.entries(tree)) {
    const target = path.join(root, name);
    if (Buffer.isBuffer(content) || typeof content === "string") {
      await writeFile(target, content);
    } else if (content.linkTo) {
      await symlink(content.linkTo, target);
    } else {
      await layOut(target, content);
    }
  }
}

// Every file under `root` with its bytes (hex) and every link with its target, by relative path;
// two snapshots are equal exactly when nothing under `root` was written, created or removed.
export async function snapshot(root) {
  const found = {};
  const walk = async (folder) => {
    for (const name of (await readdir(folder)).sort()) {
      const entry = path.join(folder, name);
      const relative = path.relative(root, entry);
      const info = await lstat(entry);
      if (info.isSymbolicLink()) found[relative] = `link to ${await readlink(entry)}`;
      else if (info.isDirectory()) await walk(entry);
      else found[relative] = (await readFile(entry)).toString("hex");
    }
  };
  await walk(root);
  return found;
}
