#!/usr/bin/env bash
# The set-up check of scripts/deps.sh against a fake dpkg, dpkg-query, apt-get and id on
# the PATH: what counts as installed (a package installed for two architectures, one
# only configured, one of another architecture, one named with its architecture), that
# it asks dpkg once, and that apt runs only when something is missing; and that packages
# of another architecture are installed without upgrading the machine's own (apt's plan
# read first). The real system is never asked. Usage: deps_test.sh SOURCE_DIR
set -euo pipefail
source=${1:?usage: deps_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query -W -f FORMAT NAME[:ARCH]...: a line of FORMAT for every instance of each
# name in $work/status ("NAME ARCH STATUS [PROVIDES]" lines); a name it does not hold is
# an error.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
echo "dpkg-query $*" >>"$FAKE_LOG"
[ "$1" = -W ] && [[ $2 == -f=* ]] || { echo "fake dpkg-query: unexpected $*" >&2; exit 64; }
format=${2#-f=}
shift 2
status=0
for wanted; do
  found=0
  while read -r name arch state provides; do
    [ "$name" = "${wanted%:*}" ] || continue
    [[ $wanted != *:* ]] || [ "$arch" = "${wanted#*:}" ] || continue
    found=1
    line=${format//'${Package}'/$name}
    line=${line//'${Architecture}'/$arch}
    line=${line//'${db:Status-Status}'/$state}
    line=${line//'${Provides}'/$provides}
    printf '%b' "$line"
  done <"$FAKE_STATUS"
  [ $found = 1 ] || { echo "dpkg-query: no packages found matching $wanted" >&2; status=1; }
done
exit $status
FAKE
# apt-get logs its call; a simulation (-s) prints $FAKE_PLAN, or $FAKE_PINNED_PLAN when
# a package is asked for at a version.
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
[[ " $* " == *" -s "* ]] || exit 0
if [[ "$*" == *=* ]]; then cat "$FAKE_PINNED_PLAN"; else cat "$FAKE_PLAN"; fi
FAKE
cat >"$work/bin/dpkg" <<'FAKE'
#!/bin/sh
[ "$1" = --print-architecture ] && echo amd64
FAKE
cat >"$work/bin/id" <<'FAKE'
#!/bin/sh
[ "$1" = -u ] && echo "$FAKE_UID"
FAKE
chmod +x "$work/bin/"*

cat >"$work/status" <<'EOF2'
g++ amd64 installed
libsdl2-dev amd64 installed
libsdl2-dev arm64 installed
libpng-dev amd64 installed
libpng-dev i386 config-files
cmake amd64 config-files
python3-png all installed
libgtest-dev i386 installed
nodejs amd64 installed nodejs-dev, nodejs-legacy, npm (= 10.8.2)
clang arm64 installed c-compiler
EOF2
printf '# installed\ng++\nlibsdl2-dev   # two architectures\nlibpng-dev\npython3-png\n' >"$work/present.txt"
printf 'libsdl2-dev:arm64\nlibgtest-dev:i386\n\n' >>"$work/present.txt"
printf 'nodejs\nnpm   # the Node.js installed brings its own\n' >>"$work/present.txt"
printf 'cmake   # removed, its configuration kept\nno-such-package\ng++\n' >"$work/absent.txt"
printf 'libgtest-dev   # only for another architecture\nlibpng-dev:i386\n' >>"$work/absent.txt"
printf 'clang\nc-compiler   # provided for another architecture only\n' >>"$work/absent.txt"
printf 'cmake\n' >"$work/absent-again.txt"

failed=0
# check UID EXPECTED_STATUS EXPECTED_LOG EXPECTED_STDOUT LIST...
# Standard input with every line indented by four spaces.
indented() { sed 's/^/    /'; }

check() {
  local uid=$1 want_status=$2 want_log=$3 want_out=$4 status=0 log out
  shift 4
  : >"$work/log"
  out=$(FAKE_LOG=$work/log FAKE_STATUS=$work/status FAKE_UID=$uid PATH="$work/bin:$PATH" \
        bash -c '. "$1/scripts/deps.sh"; shift; need_packages "$@"' - "$source" "$@" 2>"$work/stderr") ||
    status=$?
  # How the one query is worded is deps.sh's business; how many there are is not.
  log=$(sed 's/^dpkg-query .*/dpkg-query/' "$work/log")
  if [ "$status" != "$want_status" ] || [ "$log" != "$want_log" ] || [ "$out" != "$want_out" ]; then
    echo "FAIL: as uid $uid with ${*##*/}:"
    echo "  status $status, expected $want_status"
    echo "  calls:"; indented <<<"$log"; echo "  expected:"; indented <<<"$want_log"
    echo "  printed: $out"; echo "  expected: $want_out"
    sed 's/^/  stderr: /' "$work/stderr"
    failed=1
  fi
}
# Nothing missing: one query, no apt, nothing said, for root and for a user alike.
check 0 0 dpkg-query "" "$work/present.txt"
check 1000 0 dpkg-query "" "$work/present.txt"
# Missing packages, each named once: root installs them, a user is told the command.
check 0 0 "dpkg-query
apt-get update -qq
apt-get install -y -qq --no-install-recommends cmake no-such-package libgtest-dev libpng-dev:i386 clang c-compiler" "" \
  "$work/present.txt" "$work/absent.txt" "$work/absent-again.txt"
check 1000 1 "dpkg-query" "apt-get install -y cmake no-such-package libgtest-dev libpng-dev:i386 clang c-compiler" \
  "$work/present.txt" "$work/absent.txt" "$work/absent-again.txt"

# Packages of another architecture: apt's plan would upgrade the machine's libc6 to the
# version of the libc6:arm64 it brings; asked for at the installed version, it does not.
cat >"$work/plan" <<'EOF2'
Inst libc6 [2.36-9+deb12u9] (2.36-9+deb12u10 Debian-Security:12/stable-security [amd64]) []
Inst libc6:arm64 (2.36-9+deb12u10 Debian-Security:12/stable-security [arm64])
Inst libgtest-dev:arm64 (1.12.1-0.2 Debian:12/stable [arm64])
EOF2
cat >"$work/pinned" <<'EOF2'
Inst libc6:arm64 (2.36-9+deb12u9 Debian:12/stable [arm64])
Inst libgtest-dev:arm64 (1.12.1-0.2 Debian:12/stable [arm64])
EOF2
printf 'libgtest-dev:arm64\n' >"$work/foreign.txt"
# check_foreign UID PLAN PINNED_PLAN EXPECTED_STATUS EXPECTED_LOG
check_foreign() {
  local status=0 log
  : >"$work/log"
  FAKE_LOG=$work/log FAKE_STATUS=$work/status FAKE_UID=$1 FAKE_PLAN=$2 FAKE_PINNED_PLAN=$3 \
    PATH="$work/bin:$PATH" bash -c '. "$1/scripts/deps.sh"; need_packages_without_upgrades "$2"' \
    - "$source" "$work/foreign.txt" >"$work/stdout" 2>"$work/stderr" || status=$?
  log=$(sed 's/^dpkg-query .*/dpkg-query/' "$work/log")
  if [ "$status" != "$4" ] || [ "$log" != "$5" ]; then
    echo "FAIL: installing beside the machine's own with plan ${2##*/}:"
    echo "  status $status, expected $4"
    echo "  calls:"; indented <<<"$log"; echo "  expected:"; indented <<<"$5"
    sed 's/^/  stdout: /' "$work/stdout"; sed 's/^/  stderr: /' "$work/stderr"
    failed=1
  fi
}
simulate="apt-get install -s -qq --no-install-recommends --no-upgrade libgtest-dev:arm64"
check_foreign 0 "$work/plan" "$work/pinned" 0 "dpkg-query
apt-get update -qq
$simulate
$simulate libc6:arm64=2.36-9+deb12u9
apt-get install -y -qq --no-install-recommends --no-upgrade libgtest-dev:arm64 libc6:arm64=2.36-9+deb12u9"
# An upgrade that no version of the other architecture avoids: nothing is installed.
printf 'Inst zlib1g [1:1.2.13] (1:1.2.14 Debian:12/stable [amd64]) []\n' >>"$work/pinned"
check_foreign 0 "$work/plan" "$work/pinned" 1 "dpkg-query
apt-get update -qq
$simulate
$simulate libc6:arm64=2.36-9+deb12u9"
grep -q '^Inst zlib1g ' "$work/stderr" || { echo "FAIL: the upgrade apt would make was not named"; failed=1; }
check_foreign 1000 "$work/plan" "$work/pinned" 1 "dpkg-query"
[ $failed = 0 ] && echo "deps.sh: installed for two architectures counts, so does a name an installed" \
  "package provides; apt only when something is missing, and packages of another" \
  "architecture upgrade none of the machine's"
exit $failed
