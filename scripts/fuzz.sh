#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (ASan + UBSan + libFuzzer) into build-fuzz/ and runs each
# for a bounded time over a copy of its committed seed corpus, so runs never write into the
# repository. Fails when any harness finds a crash, a leak, a hang or a broken invariant.
#
#   scripts/fuzz.sh [seconds per harness, default 30] [harness names...]
#
# A failing input is kept in build-fuzz/findings/<harness>/; replay it with
#   build-fuzz/fuzz/<harness>_fuzzer build-fuzz/findings/<harness>/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds="${1:-30}"
shift || true
harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  harnesses=(page_call asset_request percent_decoding label_glob path_glob path_resolution)
fi

build_dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDAZIV_FUZZ=ON -DDAZIV_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=()
for harness in "${harnesses[@]}"; do
  binary="$build_dir/fuzz/${harness}_fuzzer"
  findings="$build_dir/findings/$harness"
  mkdir -p "$work/$harness" "$findings"
  cp "$root/fuzz/corpus/$harness/"* "$work/$harness/"
  echo "== $harness: ${seconds}s"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$findings/" "$work/$harness" >"$work/$harness.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$harness.log" || true
  else
    failed+=("$harness")
    grep -vE '^(#[0-9]|INFO:|MS:|\s*$)' "$work/$harness.log" | tail -40
    echo "!! $harness failed; the input is in $findings/"
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no problem found in ${harnesses[*]}"
