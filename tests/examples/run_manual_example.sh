#!/usr/bin/env bash
# Runs the example script of the manual page (the first .nf block after ".SS Example")
# as the page says, and checks it writes the shot it names and ends with status 0.
# Usage: run_manual_example.sh TAVERIN MANUAL_SOURCE
set -euo pipefail
taverin=${1:?} manual=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n '/^\.SS Example/,$p' "$manual" | sed -n '/^\.nf/,/^\.fi/{/^\.[nf][fi]/d;p}' |
  sed 's/\\-/-/g' >"$work/blocks"
# The first block is the script, the second the command line that runs it.
awk 'NR==1,/^taverin /' "$work/blocks" | grep -v '^taverin ' >"$work/game.txt"
command=$(grep -m1 '^taverin ' "$work/blocks")
if [ ! -s "$work/game.txt" ] || [ -z "$command" ]; then
  echo "FAIL: no example in $manual"
  exit 1
fi
cat "$work/game.txt"
echo "$command"
read -r -a arguments <<<"${command#taverin }"
status=0
(cd "$work" && "$taverin" "${arguments[@]}") || status=$?
[ "$status" = 0 ] || { echo "FAIL: status $status"; exit 1; }
shot=$(grep -o 'shot:[^ ]*' "$work/game.txt" | cut -d: -f2)
[ -s "$work/$shot" ] || { echo "FAIL: no shot $shot"; exit 1; }
