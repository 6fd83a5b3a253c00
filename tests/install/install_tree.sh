#!/usr/bin/env bash
# Installs the build into a fresh prefix with `cmake --install` and checks the tree.
# Usage: install_tree.sh BUILD_DIR ID
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?} id=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
bindir=$(cached CMAKE_INSTALL_BINDIR)
"$here/check_tree.sh" "$work/prefix" "$bindir" "$(cached CMAKE_INSTALL_LIBDIR)" \
  "$id" "$here/expected-files.txt" "$work/prefix/$bindir/taverin"
