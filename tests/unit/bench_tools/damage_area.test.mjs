// The area drawn for a key is the union of the X server's raw rectangles over that key alone.
import { test } from "node:test";
import assert from "node:assert/strict";

import { drawingOfKey, parseDamageLine, unionArea } from "../../../bench/damage_area.mjs";

const box = (x, y, width, height, at = 0) => ({ at, x, y, width, height });

test("the union counts every pixel once", () => {
  const cases = [
    { name: "nothing drawn", rectangles: [], area: 0 },
    { name: "two boxes apart", rectangles: [box(0, 0, 10, 10), box(20, 0, 5, 4)], area: 120 },
    { name: "one frame reported twice", rectangles: [box(5, 5, 10, 10), box(5, 5, 10, 10)], area: 100 },
    { name: "a line inside the box", rectangles: [box(0, 0, 100, 50), box(10, 20, 50, 5)], area: 5000 },
    { name: "two boxes overlapping", rectangles: [box(0, 0, 10, 10), box(5, 5, 10, 10)], area: 175 },
  ];
  for (const { name, rectangles, area } of cases) {
    assert.equal(unionArea(rectangles), area, name);
  }
});

test("a key's drawing ends after 300 ms of quiet or when the next key is sent", () => {
  const drawn = [
    box(0, 0, 1, 1, 90), // before the key
    box(0, 0, 2, 2, 110),
    box(0, 0, 3, 3, 350), // 240 ms after the last: still the key's
    box(0, 0, 4, 4, 700), // 350 ms of quiet before it: not the key's
  ];
  assert.deepEqual(drawingOfKey(drawn, 100, 1000).map((r) => r.at), [110, 350]);
  assert.deepEqual(drawingOfKey(drawn, 100, 300).map((r) => r.at), [110]);
});

test("damage_log's lines are read, anything else is left out", () => {
  assert.deepEqual(parseDamageLine("1002897.128 284,42 979x658"), box(284, 42, 979, 658, 1002897.128));
  assert.equal(parseDamageLine("damage_log: the X server has no DAMAGE extension"), null);
});
