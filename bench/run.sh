#!/usr/bin/env bash
# Builds what the benchmarks need (Release) and runs them all, raw numbers into bench/out/, then
# the summary (bench/out/summary.md). Benchmarks, not tests: nothing here passes or fails on a
# time. On a shared machine compare the ratios within one run.
#   bench/run.sh [--quick]     --quick: fewer repetitions and no 200 MB manuscript
# Environment: DAZIV_BENCH_BUILD (build folder, default build-bench), DAZIV_BENCH_OUT.
# The page calls are timed on a second build of the program without its bound on the files it
# opens (build folder + "-unbounded"), so that reads of 10 and 100 MB can be timed at all.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DAZIV_BENCH_BUILD:-$root/build-bench}"
export DAZIV_BENCH_OUT="${DAZIV_BENCH_OUT:-$root/bench/out}"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
if [ "$quick" = 1 ]; then
  runs=3 rounds=2 repeats=5 keys=11
else
  runs=10 rounds=5 repeats=15 keys=21
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAZIV_BENCH=ON >/dev/null
tools="$build/bench"
cmake --build "$build" --target daziv-uzivad bare_web_view startup_probe scheme_answer_log raw_file_io \
  key_to_pixel text_view_window damage_log
unbounded="$build-unbounded"
cmake -S "$root" -B "$unbounded" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DDAZIV_LARGEST_MANUSCRIPT_BYTES=0 >/dev/null
cmake --build "$unbounded" --target daziv-uzivad
[ -d "$root/node_modules/selenium-webdriver" ] || (cd "$root" && npm ci --no-audit --no-fund)

program="$build/app/src/lib/daziv-uzivad"
export DAZIV_BINARY="$program" RAW_FILE_IO="$tools/raw_file_io"
mkdir -p "$DAZIV_BENCH_OUT"

"$root/bench/startup.sh" "$program" "$tools" "$root/src" "$DAZIV_BENCH_OUT/startup.jsonl" "$runs"
"$root/bench/keys.sh" "$program" "$tools" "$root/src" "$DAZIV_BENCH_OUT/keys.jsonl" "$keys"
DAZIV_BINARY="$unbounded/app/src/lib/daziv-uzivad" node "$root/bench/page/page-calls.mjs" --rounds "$rounds"
node "$root/bench/page/typing.mjs" --repeats "$repeats"
node "$root/bench/page/folder.mjs" --repeats "$((repeats / 3))"
if [ "$quick" = 0 ]; then
  node "$root/bench/page/large-file.mjs"
fi
{
  echo "nproc: $(nproc)"
  grep -m1 'model name' /proc/cpuinfo || true
  grep MemTotal /proc/meminfo
  uptime
  date -u +%Y-%m-%dT%H:%M:%SZ
} >"$DAZIV_BENCH_OUT/machine.txt"
node "$root/bench/summarise.mjs" "$DAZIV_BENCH_OUT"
