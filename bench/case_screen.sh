# Sourced by the key-to-pixel scripts: one case of a program on its own Xvfb screen.

# The absolute form of a path (which need not exist yet).
absolute() {
  realpath -m -- "$1"
}

# start_case INDEX ENVIRONMENT COMMAND: starts a private Xvfb (1600x900, black) and COMMAND on it
# with ENVIRONMENT (words NAME=VALUE) in a throw-away home folder under $scratch, whose GTK
# settings stop the caret blinking, so that only a key changes the pixels at the caret. Appends
# both processes to the array pids and sets display to the screen's name.
start_case() {
  local index="$1" env="$2" command="$3" home="$scratch/home-$1"
  mkdir -p "$home/.config/gtk-3.0" "$home/Documents"
  printf '[Settings]\ngtk-cursor-blink = false\n' >"$home/.config/gtk-3.0/settings.ini"
  exec 3>"$scratch/display-$index"
  Xvfb -displayfd 3 -br -screen 0 1600x900x24 -nolisten tcp -noreset >"$scratch/xvfb-$index.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$scratch/display-$index" ] && break
    sleep 0.1
  done
  display=":$(head -n1 "$scratch/display-$index")"
  # shellcheck disable=SC2086 # the command and its environment are lists of words
  (cd "$home" && exec env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" DISPLAY="$display" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 $env $command \
    >"$scratch/case-$index.log" 2>&1) &
  pids+=($!)
}
