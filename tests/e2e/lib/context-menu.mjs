// A context menu opened with the mouse, as the writer opens one: the pop-up windows it maps on
// the screen, and its items run from the keyboard.
import { pollFor, sleep } from "./x11.mjs";

// Right-clicks at `point` and resolves to the pop-up windows that opened: once one has, however
// long that takes, when `menuExpected`; otherwise (none when no menu did) after a while in which a
// menu would have opened.
export async function rightClick(t, point, { menuExpected = true } = {}) {
  const before = new Set(await t.screen.mappedWindows());
  await t.screen.click(point, 3);
  const opened = async () => (await t.screen.mappedWindows()).filter((id) => !before.has(id));
  if (menuExpected) {
    const menus = await pollFor("a menu to open", async () => {
      const found = await opened();
      return found.length > 0 ? found : null;
    });
    await sleep(800); // the menu's items settle a frame or two after it is mapped
    return menus;
  }
  await sleep(800); // a menu is mapped within a frame or two
  return opened();
}

// Runs the first usable item of the open menu, the pointer moved off it first.
export async function runFirstUsableItem(t, menu, away) {
  await t.screen.pointTo(away);
  await t.screen.key("Down", "Return");
  await pollFor("the menu to close", async () => !(await t.screen.isShown(menu)));
}
