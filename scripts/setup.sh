#!/usr/bin/env bash
# Installs what the editor and its tests need on a Debian machine: Debian packages, then the npm
# packages of the page and end-to-end tests. Safe to run again; it skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libepoxy-dev libbrotli-dev nlohmann-json3-dev
  libgtest-dev googletest libbenchmark-dev libxtst-dev
  xvfb xauth xdotool x11-utils imagemagick webkit2gtk-driver
  fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji
  chromium
)

missing=()
# Node.js may come with the machine from elsewhere than Debian, with its own npm: keep it.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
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

if [ "${1:-}" = "--with-node" ] && [ -f package.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund
  fi
fi
