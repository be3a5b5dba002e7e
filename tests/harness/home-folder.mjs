// A throw-away home folder, so the program's file-system reach (home, documents, desktop,
// downloads) is made of test folders, and the environment that points the program at it.
import { mkdtemp, mkdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";

export async function makeHomeFolder() {
  const home = await mkdtemp(path.join(tmpdir(), "daziv-home-"));
  const folders = {
    home,
    documents: path.join(home, "Documents"),
    desktop: path.join(home, "Desktop"),
    downloads: path.join(home, "Downloads"),
  };
  for (const folder of Object.values(folders)) {
    await mkdir(folder, { recursive: true });
  }
  const env = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_DATA_HOME: path.join(home, ".local", "share"),
    XDG_CACHE_HOME: path.join(home, ".cache"),
    XDG_STATE_HOME: path.join(home, ".local", "state"),
  };
  // The desktop's names for the special folders live in user-dirs.dirs, not in the environment.
  await mkdir(env.XDG_CONFIG_HOME, { recursive: true });
  await writeFile(
    path.join(env.XDG_CONFIG_HOME, "user-dirs.dirs"),
    `XDG_DOCUMENTS_DIR="${folders.documents}"\n` +
      `XDG_DESKTOP_DIR="${folders.desktop}"\n` +
      `XDG_DOWNLOAD_DIR="${folders.downloads}"\n`,
  );
  return {
    ...folders,
    env,
    async remove() {
      await rm(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    },
  };
}
