#!/usr/bin/env bash
# Installs on a Debian machine what building and running the editor needs; with --for-tests, also
# what its tests and benchmarks need (browser engines and WebDriver, Xvfb and X tools, sanitizer
# runtimes and clang for fuzzing, GoogleTest, Google Benchmark, a Japanese locale, perf for the
# benchmarks' scheduler traces, strace for the order of a save's flushes, a D-Bus daemon for a
# private desktop session, a Japanese input method for typing through compositions, a window
# manager and its remote control (for a maximise, a click on another window and a minimise),
# Node.js and the npm packages of the page and end-to-end tests).
# Safe to run again; it skips what is already there.
#
#   scripts/setup.sh [--for-tests]
set -euo pipefail
cd "$(dirname "$0")/.."

for_tests=false
case "${1:-}" in
  "") ;;
  --for-tests) for_tests=true ;;
  *) echo "usage: scripts/setup.sh [--for-tests]" >&2; exit 2 ;;
esac

# Building and running: the compiler and build tools, the libraries the program links, and the
# fonts that show the page's Latin and Japanese text and the folder panel's emoji.
packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libepoxy-dev libbrotli-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji
)
if $for_tests; then
  packages+=(
    clang clang-format libclang-rt-14-dev
    libgtest-dev googletest libbenchmark-dev libxtst-dev
    xvfb xauth xdotool x11-utils xclip imagemagick webkit2gtk-driver chromium locales
    desktop-file-utils linux-perf strace dbus-daemon openbox wmctrl
    ibus ibus-gtk3 ibus-mozc mozc-server
  )
fi

missing=()
# Node.js may come with the machine from elsewhere than Debian, with its own npm: keep it.
if $for_tests && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
  missing+=(nodejs npm)
fi
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $for_tests; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund
  fi
fi
