#!/usr/bin/env bash
# The executable must hold neither the source folder nor the build folder (source positions are
# written from the top of the source tree), so that builds in different folders give the same
# program and it tells nothing of the machine that built it.
#
#   tests/install/check_build_folders.sh <executable> <source folder> <build folder>
set -euo pipefail
executable=$1
shift

failures=0
for folder in "$@"; do
  mapfile -t forms < <(printf '%s\n' "$folder" "$(realpath "$folder")" | sort -u)
  for form in "${forms[@]}"; do
    found=$(strings -a "$executable" | grep -F "$form" || true)
    if [ -n "$found" ]; then
      echo "check_build_folders: $executable holds the build machine's folder $form in:" >&2
      sort -u <<<"$found" | sed -n 1,5p >&2
      failures=$((failures + 1))
    fi
  done
done
if ((failures)); then
  exit 1
fi
echo "check_build_folders: $executable names no folder of the build"
