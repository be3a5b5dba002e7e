#!/usr/bin/env bash
# Sets up the machine, checks the C++ formatting, builds everything with warnings as errors and
# runs every test: the unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzzer for a bounded time, then the whole suite (unit tests, the layering check, page tests
# in a real browser engine, the program itself under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --for-tests
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
scripts/build.sh -DBUILD_TESTING=ON -DDAZIV_WERROR=ON
scripts/sanitize.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
ctest --test-dir build --output-on-failure --timeout 900 -j "$(nproc)"
