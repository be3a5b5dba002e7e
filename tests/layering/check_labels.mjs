// Every CTest test carries a label, so that a run by label (`ctest -L ...`) leaves none out.
//   node check_labels.mjs CTEST BUILD_FOLDER
// Lists the build folder's tests as ctest itself does and names each one without a label.
import { execFileSync } from "node:child_process";

const [ctest, buildFolder] = process.argv.slice(2);
if (!ctest || !buildFolder) {
  console.error("usage: node check_labels.mjs CTEST BUILD_FOLDER");
  process.exit(2);
}
const listing = JSON.parse(
  execFileSync(ctest, ["--test-dir", buildFolder, "--show-only=json-v1"], {
    encoding: "utf8",
    maxBuffer: 256 << 20,
  }),
);
const labelled = (test) =>
  (test.properties ?? []).some((property) => property.name === "LABELS" && property.value.length > 0);
const unlabelled = listing.tests.filter((test) => !labelled(test)).map((test) => test.name);
if (unlabelled.length > 0) {
  console.error(`tests without a label (set LABELS on them):\n  ${unlabelled.join("\n  ")}`);
  process.exit(1);
}
