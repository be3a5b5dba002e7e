#!/usr/bin/env bash
# Key-to-pixel latency of the editor beside its floors, timed from outside by key_to_pixel: for
# each manuscript size every case runs at once, each on its own Xvfb (1600x900, black) with its
# own throw-away home folder, and the keys go to them in turns. One JSON line per case and size
# goes to OUT, with the load average before and after each size; pictures of every screen with
# the polled region framed go to OUT's folder (shots/). The smallest size is one character, not
# an empty text area: a key that fills or empties the text area makes WebKit redraw the whole view,
# which is not what a key costs while writing (key_to_pixel's text says more).
#   bench/keys.sh PROGRAM TOOLS_DIR SRC_DIR OUT [KEYS] [SIZES...]
# Environment: DAZIV_KEYS_BEFORE, another build of the program to time beside it (as
# "program-before"); DAZIV_KEYS_CASES, the names of the cases to run (default: all).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/case_screen.sh
. "$here/case_screen.sh"
# The cases run in throw-away home folders, so the paths they are given must not be relative.
program="$(absolute "$1")" tools="$(absolute "$2")" src="$(absolute "$3")" out="$(absolute "$4")"
keys="${5:-11}"
shift $(($# < 5 ? $# : 5))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 3000 10000 100000)
scratch="$(mktemp -d "${TMPDIR:-/tmp}/daziv-keys.XXXXXX")"
shots="$(dirname "$out")/shots"
mkdir -p "$shots"
pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  pids=()
}
trap 'stop_all; rm -rf "$scratch"' EXIT

# name | where its text area is on the screen (X,Y,W,H) | environment | command
editor_area=280,150,550,560
cases=(
  "program|$editor_area||$program"
  "program-no-compositing|$editor_area|WEBKIT_DISABLE_COMPOSITING_MODE=1|$program"
  "bare-textarea|284,127,540,573||$tools/bare_web_view --page textarea"
  "bare-textarea-never|284,127,540,573||$tools/bare_web_view --page textarea --acceleration never"
  "bare-editor|$editor_area||$tools/bare_web_view --page editor --src $src"
  "bare-editor-never|$editor_area||$tools/bare_web_view --page editor --src $src --acceleration never"
  "bare-editor-always|$editor_area||$tools/bare_web_view --page editor --src $src --acceleration always"
  "bare-editor-never-contained|$editor_area||$tools/bare_web_view --page editor --src $src --acceleration never --extra-css $here/candidates/contained.css"
  "text-view|0,0,1280,720||$tools/text_view_window"
)
[ -z "${DAZIV_KEYS_BEFORE:-}" ] ||
  cases+=("program-before|$editor_area||$(absolute "$DAZIV_KEYS_BEFORE")")
[ -z "${DAZIV_KEYS_CASES:-}" ] || read -r -a only <<<"$DAZIV_KEYS_CASES"

: >"$out"
for size in "${sizes[@]}"; do
  specs=()
  index=0
  for entry in "${cases[@]}"; do
    IFS='|' read -r name area env command <<<"$entry"
    if [ -n "${only[*]:-}" ] && [[ " ${only[*]} " != *" $name "* ]]; then
      continue
    fi
    start_case "$index" "$env" "$command"
    specs+=("$name=$display@$area")
    index=$((index + 1))
  done
  load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
  "$tools/key_to_pixel" --chars "$size" --keys "$keys" --shots "$shots" "${specs[@]}" >"$scratch/size.jsonl"
  load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
  while read -r line; do
    echo "{\"load_before\":\"$load_before\",\"load_after\":\"$load_after\",${line#\{}" >>"$out"
  done <"$scratch/size.jsonl"
  stop_all
  echo "keys: $size characters done (load $load_before -> $load_after)"
done
for picture in "$shots"/*.ppm; do
  [ -e "$picture" ] || continue
  convert "$picture" "${picture%.ppm}.png" && rm "$picture"
done
echo "keys: written to $out"
