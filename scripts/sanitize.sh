#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the unit tests there: every test but those labelled "integration" (Xvfb, the real program),
# "e2e" and "page" (the page in a browser engine), and the fault tests that drive the real
# program, which exercise no more of our native code under a sanitizer than the unit tests do.
# Any sanitizer report fails the test it happens in.
#
#   scripts/sanitize.sh [extra ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build-asan
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAZIV_SANITIZE=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build "$build_dir" --parallel

# halt_on_error and abort_on_error make a report fail its test rather than scroll past; leaks are
# reported at exit. A test may set its own ASAN_OPTIONS, which then replaces these.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)" \
  --label-exclude '^(integration|page|e2e)$' --exclude-regex '^faults\.program' "$@"
