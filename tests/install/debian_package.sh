#!/usr/bin/env bash
# Builds the Debian package with scripts/deb, lists its contents, has lintian check it
# (no error allowed) and checks the tree it installs, the program in /usr/games.
# Usage: debian_package.sh SOURCE_DIR WORK_DIR ID VERSION
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source=${1:?} work=${2:?} id=${3:?} version=${4:?}
command -v lintian >/dev/null || { echo "FAIL: lintian is missing (Debian package lintian)"; exit 1; }
rm -rf "$work/root"
"$source/scripts/deb" "$work/build"
deb=$work/build/taverin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }

echo "== dpkg-deb --info"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libsdl2' <<<"$depends" || { echo "FAIL: Depends names no SDL library: $depends"; exit 1; }
echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb"
echo "== lintian"
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.txt" || true
! grep -q '^E:' "$work/lintian.txt" || { echo "FAIL: lintian reported errors"; exit 1; }

dpkg-deb --extract "$deb" "$work/root"
# The package adds what an install adds, and the changelog Debian asks for.
sed '$a share/doc/taverin/changelog.gz' "$here/expected-files.txt" >"$work/expected.txt"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$work/build/CMakeCache.txt")
"$here/check_tree.sh" "$work/root/usr" games "$libdir" "$id" "$work/expected.txt" /usr/games/taverin
