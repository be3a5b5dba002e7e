#!/usr/bin/env bash
# Start-up of the editor beside a bare web-view window with a one-line page and the same bare
# window showing the editor's own page, with WebKit's default drawing and without accelerated
# compositing as the editor draws under Xvfb (which parts the page's cost from the shell's), in turns
# on one private black screen
# (Xvfb -br) with a throw-away home folder. Each run is timed from outside by startup_probe: the
# window's first pixels, the page's first paint (its colour in the window), the end of start-up,
# and the peak memory of every process. One JSON line a run goes to OUT.
#   bench/startup.sh PROGRAM TOOLS_DIR SRC_DIR OUT [RUNS]
# Environment: DAZIV_STARTUP_BEFORE, another build of the program to time beside it (as
# "editor-before").
set -euo pipefail

program="$1" tools="$2" src="$3" out="$4" runs="${5:-10}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/daziv-bench.XXXXXX")"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3>"$scratch/display"
Xvfb -displayfd 3 -br -screen 0 1280x800x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "startup: Xvfb gave no display" >&2; exit 1; }

mkdir -p "$scratch/home/Documents"
export DISPLAY=":$(head -n1 "$scratch/display")" HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY

# The editor's sidebar colour and the bare page's background, both found in the window's
# lower left corner; the editor's start-up ends when its close guard is registered, the last
# call of its start-up.
probe_bare() {
  "$tools/startup_probe" --colour 2a7f62 --until load-finished -- "$tools/bare_web_view"
}
probe_bare_editor() { # [BARE_WEB_VIEW OPTIONS...]
  "$tools/startup_probe" --colour 1e242b --until load-finished -- "$tools/bare_web_view" \
    --page editor --src "$src" "$@"
}
probe_editor() { # [PROGRAM]
  "$tools/startup_probe" --colour 1e242b --until 'plugin%3Aevent%7Clisten' \
    --preload "$tools/libscheme_answer_log.so" -- "${1:-$program}"
}

: >"$out"
probe_bare >/dev/null # warms the disk cache and the font cache for both
probe_editor >/dev/null
for run in $(seq "$runs"); do
  echo "{\"program\":\"bare\",\"run\":$run,\"probe\":$(probe_bare)}" >>"$out"
  echo "{\"program\":\"bare-editor\",\"run\":$run,\"probe\":$(probe_bare_editor)}" >>"$out"
  echo "{\"program\":\"bare-editor-never\",\"run\":$run,\"probe\":$(probe_bare_editor --acceleration never)}" >>"$out"
  echo "{\"program\":\"editor\",\"run\":$run,\"probe\":$(probe_editor)}" >>"$out"
  if [ -n "${DAZIV_STARTUP_BEFORE:-}" ]; then
    echo "{\"program\":\"editor-before\",\"run\":$run,\"probe\":$(probe_editor "$DAZIV_STARTUP_BEFORE")}" >>"$out"
  fi
done
echo "startup: $runs runs of each written to $out"
