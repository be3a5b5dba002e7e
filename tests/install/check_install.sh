#!/usr/bin/env bash
# Installs the build into a throw-away DESTDIR and checks that every file is where the desktop
# conventions put it: the executable in bin/, a valid desktop entry in share/applications/ that
# starts that executable, names an installed icon and claims no file type, and each icon in the
# hicolor folder of its own pixel size.
#
#   tests/install/check_install.sh <build folder>
set -euo pipefail
build_dir=$1
prefix=/usr/local
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build_dir" --prefix "$prefix" >/dev/null
root="$stage$prefix"

failures=0
fail() {
  echo "check_install: $*" >&2
  failures=$((failures + 1))
}

[ -x "$root/bin/daziv-uzivad" ] || fail "no executable bin/daziv-uzivad"

entry="$root/share/applications/daziv-uzivad.desktop"
if [ -f "$entry" ]; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
  key() { sed -n "s/^$1=//p" "$entry"; }
  [ "$(key Exec)" = daziv-uzivad ] || fail "Exec is '$(key Exec)', not the installed daziv-uzivad"
  [ "$(key Categories)" = "Office;TextEditor;" ] || fail "Categories is '$(key Categories)'"
  # The program reads no command-line argument, so it must not be offered for opening files.
  ! grep -q '^MimeType=' "$entry" || fail "the entry claims file types: $(key MimeType)"
  icon=$(key Icon)
else
  fail "no desktop entry share/applications/daziv-uzivad.desktop"
  icon=daziv-uzivad
fi

for size in 32x32 128x128 256x256; do
  file="$root/share/icons/hicolor/$size/apps/$icon.png"
  if [ ! -f "$file" ]; then
    fail "no icon share/icons/hicolor/$size/apps/$icon.png"
  elif [ "$(identify -format '%wx%h' "$file")" != "$size" ]; then
    fail "the icon in hicolor/$size is $(identify -format '%wx%h' "$file") pixels"
  fi
done

unexpected=$(cd "$root" && find . -type f | sort | grep -vxE '\./bin/daziv-uzivad|\./share/applications/daziv-uzivad\.desktop|\./share/icons/hicolor/(32x32|128x128|256x256)/apps/daziv-uzivad\.png' || true)
[ -z "$unexpected" ] || fail "installs files nobody asked for: $unexpected"

if ((failures)); then
  exit 1
fi
echo "check_install: the executable, the desktop entry and three icons are where they belong"
