#!/usr/bin/env bash
# Builds the Debian package with scripts/deb, lists its contents, has lintian check it
# (`lintian --pedantic -I`: nothing may be reported but what the package's override file
# answers) and checks the tree it installs, the program in /usr/games. Installs no
# package: when one that scripts/deb needs is missing, the test is skipped (status 77).
# Usage: debian_package.sh SOURCE_DIR WORK_DIR ID VERSION
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source=${1:?} work=${2:?} id=${3:?} version=${4:?}
missing=$("$source/scripts/deb" --check) || { echo "SKIP: $missing"; exit 77; }
command -v lintian >/dev/null || { echo "SKIP: lintian is missing (Debian package lintian)"; exit 77; }
rm -rf "$work/root"
"$source/scripts/deb" "$work/build"
deb=$work/build/taverin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }
# Built with Debian's flags, the compiler has nothing to say about the project's code.
! grep -n 'warning:' "$work/build/deb.log" || { echo "FAIL: the build warned (above)"; exit 1; }

echo "== dpkg-deb --info"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libsdl2' <<<"$depends" || { echo "FAIL: Depends names no SDL library: $depends"; exit 1; }
echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb"
echo "== lintian --pedantic -I"
lintian --pedantic -I --tag-display-limit 0 "$deb" 2>&1 |
  grep -v 'running with root privileges' | tee "$work/lintian.txt" || true
! grep -q '^[A-Z]: ' "$work/lintian.txt" || { echo "FAIL: lintian reported the above"; exit 1; }

dpkg-deb --extract "$deb" "$work/root"
# The package adds what an install adds but the licence's full text (its copyright file
# points to Debian's), and the changelog and lintian overrides Debian asks for.
sed '/share\/doc\/taverin\/LICENSE/d; $a share/doc/taverin/changelog.gz\nshare/lintian/overrides/taverin' \
  "$here/expected-files.txt" >"$work/expected.txt"
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$work/build/CMakeCache.txt")
"$here/check_tree.sh" "$work/root/usr" games "$libdir" "$id" "$work/expected.txt" /usr/games/taverin

# Built with Debian's hardening flags (bindnow, fortified functions, the stack protector),
# the compiler's notes stripped.
for elf in "$work/root/usr/games/taverin" "$work/root/usr/$libdir/taverin/taverin-window.so"; do
  # Read whole before grep -q looks, which stops at the first match (pipefail would take
  # the writer's broken pipe for a failure).
  dynamic=$(readelf --dynamic "$elf")
  symbols=$(readelf --dyn-syms --wide "$elf")
  sections=$(readelf --section-headers --wide "$elf")
  grep -q 'BIND_NOW' <<<"$dynamic" || { echo "FAIL: $elf is not linked with bindnow"; exit 1; }
  fortified=$(grep ' __[a-z_]*_chk@' <<<"$symbols" | grep -cv __stack_chk_fail || true)
  [ "$fortified" -gt 0 ] || { echo "FAIL: $elf calls no fortified function"; exit 1; }
  grep -q ' __stack_chk_fail@' <<<"$symbols" || { echo "FAIL: $elf has no stack protector"; exit 1; }
  ! grep -q '\.comment' <<<"$sections" || { echo "FAIL: $elf has a .comment section"; exit 1; }
done
echo "the package is hardened and stripped of the compiler's notes"
