#!/usr/bin/env bash
# Runs a command on a private Xvfb screen (1920x1080, the display number Xvfb picks itself) with a
# throw-away HOME, and stops the server afterwards whatever the command did.
#   tests/harness/with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail

scratch="$(mktemp -d "${TMPDIR:-/tmp}/daziv-xvfb.XXXXXX")"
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
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-

# The limit only ends a start that never comes; a loaded machine may take many seconds.
start_limit=60
SECONDS=0
while [ "$SECONDS" -lt "$start_limit" ]; do
  if [ -s "$scratch/display" ]; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xvfb: Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "with-xvfb: Xvfb gave no display number within $start_limit s:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi

mkdir -p "$scratch/home"
export DISPLAY=":$(head -n1 "$scratch/display")"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY
"$@"
