// Keys that must leave the page as it was: a key that changes it does so within a frame or two,
// so what the page shows after a pause of several seconds is what the keys did.
import assert from "node:assert/strict";
import { sleep } from "./x11.mjs";

// Presses `keys` one at a time in the main window, then watches the page for a while; each look
// must find `expected`.
export async function pressAndWatch(t, keys, what, expected) {
  await t.screen.focus(await t.mainWindow());
  for (const key of keys) await t.screen.key(key);
  for (let look = 0; look < 10; look += 1) {
    await sleep(300);
    assert.deepEqual(await t.page.read(), expected, `${what} changed the page`);
  }
}
