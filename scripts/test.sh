#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzzer for a bounded time, then the whole
# suite (unit tests, page tests in a real browser engine, the program itself under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --with-node
scripts/build.sh -DBUILD_TESTING=ON
scripts/sanitize.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
ctest --test-dir build --output-on-failure --timeout 900 -j "$(nproc)"
