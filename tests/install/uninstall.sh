#!/usr/bin/env bash
# `cmake --build BUILD --target uninstall` leaves a prefix as it was before the install:
# into a prefix that holds files and an empty folder of its own, and into one that did
# not exist, where a file put in after the install keeps its folders.
# Usage: uninstall.sh BUILD_DIR
set -euo pipefail
build=${1:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
tree() { (cd "$work" && find . -printf '%y %p\n' | grep -v '^. \./log$' | sort); }
install_and_uninstall() {
  cmake --install "$build" --prefix "$1" >"$work/log" || { cat "$work/log"; exit 1; }
  [ -x "$1/$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")/taverin" ] ||
    fail "no program installed in $1"
  [ -z "${2-}" ] || { mkdir -p "$(dirname "$1/$2")"; echo another >"$1/$2"; }
  cmake --build "$build" --target uninstall >"$work/log" || { cat "$work/log"; exit 1; }
}

mkdir -p "$work/prefix/share/applications" "$work/prefix/share/icons" "$work/prefix/bin"
echo '[Desktop Entry]' >"$work/prefix/share/applications/other.desktop"
echo '#!/bin/sh' >"$work/prefix/bin/other"
before=$(tree)
install_and_uninstall "$work/prefix"
diff -u <(echo "$before") <(tree) || fail "uninstall did not leave the prefix as it was"

# A prefix the install made, with a file another program put in meanwhile: the file and
# the folders it lies in stay, everything else of the install goes.
install_and_uninstall "$work/new/prefix" share/doc/taverin/notes.txt
expected=$(printf '%s\n' "$before" "f ./new/prefix/share/doc/taverin/notes.txt" \
  "d ./new" "d ./new/prefix" "d ./new/prefix/share" "d ./new/prefix/share/doc" \
  "d ./new/prefix/share/doc/taverin" | sort)
diff -u <(echo "$expected") <(tree) || fail "uninstall removed too much or too little"
rm -r "$work/new"

# Nothing is left to uninstall, and it says so.
if cmake --build "$build" --target uninstall >"$work/log" 2>&1; then
  fail "a second uninstall succeeded"
fi
grep -q 'Nothing to uninstall' "$work/log" || { cat "$work/log"; fail "a second uninstall said no reason"; }
[ $failed = 0 ] && echo "uninstall left both prefixes as they were"
exit $failed
