#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: unit tests, page tests in a real
# browser engine, and the program itself under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --with-node
scripts/build.sh -DBUILD_TESTING=ON
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
