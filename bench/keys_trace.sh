#!/usr/bin/env bash
# Where the time of a key goes, for one program on its own Xvfb screen: key_to_pixel times the
# keys (its --trace lines), damage_log records what the X server is told was drawn, and, where
# perf is installed (Debian package linux-perf; it needs the right to trace the whole machine),
# the scheduler's switch events of every process. Writes trace.txt, damage.txt, sched.txt and
# processes.txt (the process ids of the case: its X server, the program and its children) to
# OUT_DIR and prints bench/keys_timeline.mjs's tables, one for each kind of key: per key, each
# process's processor time between the key and its pixels, the pixels drawn, and each process's
# processor time over the whole key (until the text area had settled).
#   bench/keys_trace.sh TOOLS_DIR OUT_DIR CHARS KEYS X,Y,W,H COMMAND [ARGUMENTS...]
# X,Y,W,H is where the program's text area is on the 1600x900 screen, as in bench/keys.sh; the
# arguments are split at spaces.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/case_screen.sh
. "$here/case_screen.sh"
[ $# -ge 6 ] || {
  echo "usage: bench/keys_trace.sh TOOLS_DIR OUT_DIR CHARS KEYS X,Y,W,H COMMAND [ARGUMENTS...]" >&2
  exit 2
}
tools="$(absolute "$1")" out="$(absolute "$2")" chars="$3" keys="$4" area="$5"
shift 5
# The program runs in a throw-away home folder, so its path must not be relative.
command="$(absolute "$1")"
shift
command="$command $*"
mkdir -p "$out"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/daziv-trace.XXXXXX")"
pids=()
tracers=()
stop_all() {
  local pid
  for pid in "${tracers[@]}" "${pids[@]}"; do
    kill -INT "$pid" 2>/dev/null || true
  done
  for pid in "${tracers[@]}" "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  tracers=() pids=()
}
trap 'stop_all; rm -rf "$scratch"' EXIT

start_case 0 "" "$command"
DISPLAY="$display" "$tools/damage_log" >"$out/damage.txt" &
tracers+=($!)
if command -v perf >/dev/null; then
  perf record -q -k mono -e sched:sched_switch -a -o "$scratch/sched.data" -- sleep 100000 \
    >/dev/null 2>&1 &
  tracers+=($!)
else
  echo "keys_trace: no perf here (Debian package linux-perf): no processor times" >&2
fi
"$tools/key_to_pixel" --chars "$chars" --keys "$keys" --trace "traced=$display@$area" \
  >"$out/keys.jsonl" 2>"$out/trace.txt"
# The case's own processes (its X server, the program and everything it started), so that the
# timeline leaves out whatever else the machine runs meanwhile.
ps -e -o pid=,ppid= | awk -v roots="${pids[*]}" '
  { parent[$1] = $2 }
  END {
    n = split(roots, queue, " ")
    for (i = 1; i <= n; i++) { print queue[i]; seen[queue[i]] = 1 }
    for (i = 1; i <= n; i++)
      for (p in parent)
        if (parent[p] == queue[i] && !(p in seen)) { seen[p] = 1; queue[++n] = p; print p }
  }' >"$out/processes.txt"
stop_all
: >"$out/sched.txt"
if [ -s "$scratch/sched.data" ]; then
  perf script -i "$scratch/sched.data" -F comm,pid,tid,cpu,time,event,trace >"$out/sched.txt" \
    2>/dev/null
fi
node "$here/keys_timeline.mjs" "$out"
