#!/usr/bin/env bash
# Prints the window's performance figures: start to mapped window, CPU while waiting for
# a key, key press to damage, resident memory. Runs the real taverin under an Xvfb of
# its own (no desktop needed) and measures it from outside with window_probe.
#   bench/window-figures.sh [BUILD_DIR]     (default: build/test)
# Extra NAME=VALUE words after the build directory go to taverin's environment, e.g.
#   bench/window-figures.sh build/test SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/test}
shift || true
case $build in /*) ;; *) build=$top/$build ;; esac
taverin=${TAVERIN:-$build/src/taverin}  # TAVERIN=PATH measures another build of it
probe=$build/bench/window_probe
for tool in Xvfb; do
  command -v "$tool" >/dev/null || { echo "window-figures: $tool is missing (see scripts/packages-test.txt)" >&2; exit 1; }
done
[ -x "$taverin" ] || { echo "window-figures: no $taverin; build first (scripts/test)" >&2; exit 1; }
[ -x "$probe" ] || { echo "window-figures: no $probe; build the window_probe target" >&2; exit 1; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 10 number <"$fifo" || { echo "window-figures: Xvfb did not start" >&2; exit 1; }
echo "taverin window figures ($(nproc) cores, Xvfb :$number, SDL $(pkg-config --modversion sdl2 2>/dev/null || echo '?'))"
DISPLAY=:$number "$probe" "$taverin" "$@"
