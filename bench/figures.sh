#!/usr/bin/env bash
# Prints every performance figure of taverin beside its floor, each pair measured in the
# same run: a headless game beside the scattered stores of its pixel writes, exec to the
# first headless shot beside a build without the window, a whole frame beside a memset of
# the window's bytes (and beside the renderer pipeline whose pixels it paints), the
# frames of a cursor step and a blink, then the real window under an Xvfb of its own
# (start, idle CPU, key press to damage beside a minimal X client, memory) and as a
# Wayland client of weston nested in one (where weston is installed).
#   bench/figures.sh [BUILD_DIR]     (default: build/test)
# Google Benchmark lines give the median of 5 repetitions; floor_ms is the floor's time
# and x_floor the figure's multiple of it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/test}
case $build in /*) ;; *) build=$top/$build ;; esac
for bench in headless_bench exec_bench present_bench; do
  [ -x "$build/bench/$bench" ] || { echo "figures: no $build/bench/$bench; build first (scripts/test)" >&2; exit 1; }
done

medians() {
  "$@" --benchmark_repetitions=5 --benchmark_display_aggregates_only=true 2>/dev/null |
    grep -E '^(Benchmark|-+$)|_median' || true
}

echo "== headless game (two players, 97 moves, no shots) beside its pixel writes as scattered stores"
medians "$build/bench/headless_bench"
echo
echo "== exec to the first headless shot beside a build without the window"
medians "$build/bench/exec_bench"
echo
echo "== window frames: a whole frame beside a memset of the window's bytes; the renderer pipeline before; a cursor step; a blink"
medians "$build/bench/present_bench"
echo
"$top/bench/window-figures.sh" "$build"
echo
if command -v weston >/dev/null; then
  "$top/bench/window-figures.sh" --wayland "$build"
else
  echo "== the Wayland figures need weston (scripts/packages-test.txt)"
fi
