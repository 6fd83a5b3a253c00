#!/usr/bin/env bash
# Runs one example script as its own comment says (the "#     taverin ..." line), twice,
# from the examples' own folder (a copy of it), as a user who tries them where they lie
# would: checks the exit status it names (0 when it names none), that every shot it
# writes is there, that each PNG shot differs from the one before (a move was seen),
# that the second run writes the same bytes, and that no run changed an example.
set -euo pipefail
taverin=$(realpath "${1:?usage: run_example.sh TAVERIN EXAMPLE}")
example=${2:?usage: run_example.sh TAVERIN EXAMPLE}
examples=$(cd "$(dirname "$example")" && pwd)

command=$(sed -n 's/^#     taverin //p' "$example" | head -1)
[ -n "$command" ] || { echo "$example: no '#     taverin ...' line"; exit 1; }
expected=$(sed -n 's/.*exits with status \([0-9]\).*/\1/p' "$example" | head -1)
expected=${expected:-0}
read -r -a arguments <<<"${command//EXAMPLES/.}"
mapfile -t shots < <(grep -o 'shot:[^ #]*' "$example" | cut -d: -f2)
[ ${#shots[@]} -gt 0 ] || { echo "$example: writes no shot"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$examples" "$work/examples"
mkdir "$work/first"
run() {
  local status=0
  (cd "$work/examples" && "$taverin" "${arguments[@]}" >"$work/stdout" 2>"$work/stderr") || status=$?
  if [ "$status" != "$expected" ]; then
    echo "run $1 of taverin $command: status $status, expected $expected"; cat "$work/stderr"; exit 1
  fi
  if [ -s "$work/stdout" ] || [ -s "$work/stderr" ]; then
    echo "run $1 of taverin $command printed:"; cat "$work/stdout" "$work/stderr"; exit 1
  fi
  for file in "$examples"/*; do
    cmp -s "$file" "$work/examples/${file##*/}" ||
      { echo "run $1 of taverin $command changed ${file##*/}"; exit 1; }
  done
}
run 1
for shot in "${shots[@]}"; do
  [ -s "$work/examples/$shot" ] || { echo "$example: no shot $shot"; exit 1; }
  mv "$work/examples/$shot" "$work/first/"
done
run 2
previous=
for shot in "${shots[@]}"; do
  [ -s "$work/examples/$shot" ] || { echo "$example: no shot $shot in the second run"; exit 1; }
  cmp -s "$work/first/$shot" "$work/examples/$shot" || { echo "$shot differs between two runs"; exit 1; }
  if [ -n "$previous" ] && [[ $shot == *.png ]] && cmp -s "$work/first/$previous" "$work/first/$shot"; then
    echo "$shot shows the same screen as $previous"; exit 1
  fi
  previous=$shot
done
echo "$example: status $expected, shots ${shots[*]}"
