#!/usr/bin/env bash
# Checks an installed tree as a desktop and Debian see it: the files, the desktop entry
# (desktop-file-validate), the metainfo (appstreamcli validate --pedantic), the manual
# page (man --warnings), the icons' sizes, and that entry, metainfo, icons and the
# window's class share the one id, and that the entry starts the program by its full path.
# Usage: check_tree.sh ROOT BINDIR LIBDIR ID EXPECTED PROGRAM (ROOT is the installation
# prefix, BINDIR and LIBDIR relative to it; PROGRAM the path the entry names, the
# installed one).
set -euo pipefail
root=${1:?} bindir=${2:?} libdir=${3:?} id=${4:?} expected=${5:?} program=${6:?}
failed=0
fail() { echo "FAIL: $*"; failed=1; }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (Debian package $2)"; exit 1; }; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db

echo "== installed files"
(cd "$root" && find . -type f | sed 's|^\./||' | sort) | tee "$root.files"
sed "s|BINDIR|$bindir|; s|LIBDIR|$libdir|; s|ID|$id|g" "$expected" | sort | diff -u - "$root.files" ||
  fail "the installed files differ from $expected"

desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
echo "== desktop-file-validate $desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || { echo "$out"; fail "desktop-file-validate said something"; }
for field in "Icon=$id" "StartupWMClass=$id" "Categories=Game;BoardGame;" "Exec=$program" \
             "TryExec=$program"; do
  grep -qxF "$field" "$desktop" || fail "the desktop entry has no line $field"
done

echo "== appstreamcli validate --pedantic --no-net $metainfo"
out=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
  { echo "$out"; fail "appstreamcli validate failed"; }
echo "$out"
! grep -E '^[EW]:' <<<"$out" || fail "appstreamcli reported an error or a warning"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"

manual=$root/share/man/man6/taverin.6.gz
echo "== man --warnings $manual"
out=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null) || fail "man failed"
[ -z "$out" ] || { echo "$out"; fail "man --warnings said something"; }

echo "== icon sizes"
for icon in "$root"/share/icons/hicolor/*/apps/"$id".png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  # The IHDR chunk's width and height, big-endian, at bytes 16 to 23.
  read -r width height < <(od -An -tu1 -j16 -N8 -v "$icon" |
    awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  echo "$folder: ${width}x${height}"
  [ "${width}x${height}" = "$folder" ] || fail "$icon is ${width}x${height}"
done

echo "== the program"
"$root/$bindir/taverin" --version | head -1
# Installed, it points to its installed manual page and README, not to a build's.
"$root/$bindir/taverin" --help | tail -2 | tee "$root.help"
grep -qF "More in 'man taverin' and in the README, installed in" "$root.help" ||
  fail "the installed program's --help does not point to its installed documents"
exit $failed
