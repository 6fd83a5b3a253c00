#!/usr/bin/env bash
# Runs the three fuzz targets of BUILD_DIR side by side for SECONDS each, from their
# seeds (fuzz/seeds, the game fixtures' scripts, examples/) and the corpus earlier runs
# of this build folder grew. Further arguments go to every target (-fork=4 for more
# cores). A finding is written to BUILD_DIR/fuzz-findings/TARGET/ and fails the run.
#   fuzz/run.sh build/fuzz 60
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: fuzz/run.sh BUILD_DIR SECONDS [libFuzzer options...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=$2
shift 2

# The scripts of the fixtures and the examples seed both script targets.
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds/script" "$seeds/command_line"
cp "$top"/fuzz/seeds/script/* "$top"/tests/game/fixtures/*.keys "$seeds/script/"
if [ -d "$top/examples" ]; then
  find "$top/examples" -maxdepth 1 -type f -exec cp {} "$seeds/script/" \;
fi
cp "$top"/fuzz/seeds/command_line/* "$seeds/command_line/"

# Reports name functions and lines when the symbolizer of the compiler is at hand.
if [ -x /usr/bin/llvm-symbolizer-14 ]; then export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14; fi

declare -A seed_of=([script_fuzz]=script [game_fuzz]=script [command_line_fuzz]=command_line)
declare -A dict_of=([script_fuzz]="-dict=$top/fuzz/script.dict" [game_fuzz]="-dict=$top/fuzz/script.dict"
                    [command_line_fuzz]="")
mkdir -p "$build/fuzz-logs"
pids=()
for target in script_fuzz game_fuzz command_line_fuzz; do
  binary="$build/fuzz/$target"
  [ -x "$binary" ] || { echo "fuzz/run.sh: $binary is not built" >&2; exit 1; }
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  # A hang is a finding: every input ends within seconds.
  "$binary" "$corpus" "$seeds/${seed_of[$target]}" ${dict_of[$target]:+"${dict_of[$target]}"} \
    -max_total_time="$seconds" -timeout=30 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$@" >"$build/fuzz-logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
i=0
for target in script_fuzz game_fuzz command_line_fuzz; do
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  i=$((i + 1))
  log="$build/fuzz-logs/$target.log"
  # The final stats of one process, or the last progress line of -fork=N.
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*: cov' "$log" | grep -o '[0-9]*' | tail -1 || true)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  [ -n "$speed" ] || speed=$(grep -o 'exec/s [0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  echo "$target: $result, ${runs:-?} runs, ${speed:-?} exec/s, ${cov:-no coverage line} (log: $log)"
  if [ "$result" = FAILED ]; then tail -n 40 "$log" >&2; fi
done
exit $status
