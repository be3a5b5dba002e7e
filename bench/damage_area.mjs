// What the X server was told was drawn for one key, from damage_log's lines. Raw rectangles
// overlap (a frame often reports the same box more than once, and a key may draw several frames),
// so the area is that of their union, never their sum.

// One damage_log line ("<ms> <x>,<y> <w>x<h>") as { at, x, y, width, height }, or null.
export function parseDamageLine(line) {
  const match = line.match(/^([\d.]+) (-?\d+),(-?\d+) (\d+)x(\d+)$/);
  if (!match) return null;
  const [at, x, y, width, height] = match.slice(1).map(Number);
  return { at, x, y, width, height };
}

// The rectangles drawn for a key sent at `sent`: from then until drawing has stopped for
// `quietMs`, and never past `until` (when the next key is sent).
export function drawingOfKey(rectangles, sent, until, quietMs = 300) {
  const ofKey = [];
  let last = sent;
  for (const r of rectangles) {
    if (r.at < sent) continue;
    if (r.at > until || r.at - last >= quietMs) break;
    ofKey.push(r);
    last = r.at;
  }
  return ofKey;
}

// The number of pixels covered by the union of the rectangles.
export function unionArea(rectangles) {
  if (rectangles.length === 0) return 0;
  const left = Math.min(...rectangles.map((r) => r.x));
  const top = Math.min(...rectangles.map((r) => r.y));
  const width = Math.max(...rectangles.map((r) => r.x + r.width)) - left;
  const height = Math.max(...rectangles.map((r) => r.y + r.height)) - top;
  const covered = new Uint8Array(width * height);
  for (const r of rectangles) {
    for (let y = r.y - top; y < r.y - top + r.height; ++y) {
      covered.fill(1, y * width + r.x - left, y * width + r.x - left + r.width);
    }
  }
  return covered.reduce((sum, cell) => sum + cell, 0);
}
