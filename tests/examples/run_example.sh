#!/usr/bin/env bash
# Runs one example script as its own comment says (the "#     taverin ..." line), in a
# fresh folder: checks the exit status it names (0 when it names none), that every shot
# it writes is there, that each PNG shot differs from the one before (a move was seen),
# and that a second run writes the same bytes.
set -euo pipefail
taverin=${1:?usage: run_example.sh TAVERIN EXAMPLE}
example=${2:?usage: run_example.sh TAVERIN EXAMPLE}
examples=$(cd "$(dirname "$example")" && pwd)

command=$(sed -n 's/^#     taverin //p' "$example" | head -1)
[ -n "$command" ] || { echo "$example: no '#     taverin ...' line"; exit 1; }
expected=$(sed -n 's/.*exits with status \([0-9]\).*/\1/p' "$example" | head -1)
expected=${expected:-0}
read -r -a arguments <<<"${command//EXAMPLES/$examples}"
mapfile -t shots < <(grep -o 'shot:[^ #]*' "$example" | cut -d: -f2)
[ ${#shots[@]} -gt 0 ] || { echo "$example: writes no shot"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  mkdir -p "$work/$1"
  local status=0
  (cd "$work/$1" && "$taverin" "${arguments[@]}" >stdout 2>stderr) || status=$?
  if [ "$status" != "$expected" ]; then
    echo "taverin $command: status $status, expected $expected"; cat "$work/$1/stderr"; exit 1
  fi
  [ ! -s "$work/$1/stdout" ] && [ ! -s "$work/$1/stderr" ] ||
    { echo "taverin $command printed:"; cat "$work/$1/stdout" "$work/$1/stderr"; exit 1; }
}
run first
run second
previous=
for shot in "${shots[@]}"; do
  [ -s "$work/first/$shot" ] || { echo "$example: no shot $shot"; exit 1; }
  cmp -s "$work/first/$shot" "$work/second/$shot" || { echo "$shot differs between two runs"; exit 1; }
  if [ -n "$previous" ] && [[ $shot == *.png ]] && cmp -s "$work/first/$previous" "$work/first/$shot"; then
    echo "$shot shows the same screen as $previous"; exit 1
  fi
  previous=$shot
done
echo "$example: status $expected, shots ${shots[*]}"
