#!/usr/bin/env bash
# Prints the window's figures on Wayland: taverin as a client of weston (its X11
# backend, pixman) nested in an Xvfb of its own, measured with window_probe: CPU at the
# blinking prompt and in play, key press to the damage of weston's output, memory.
#   bench/wayland-figures.sh [BUILD_DIR] [NAME=VALUE ...]    (default: build/test)
# NAME=VALUE words go to taverin's environment, e.g. SDL_FRAMEBUFFER_ACCELERATION=opengles2
# or LP_NUM_THREADS=4 to measure another of SDL's or Mesa's choices.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/test}
shift || true
case $build in /*) ;; *) build=$top/$build ;; esac
taverin=${TAVERIN:-$build/src/taverin}  # TAVERIN=PATH measures another build of it
probe=$build/bench/window_probe
for tool in Xvfb weston; do
  command -v "$tool" >/dev/null || { echo "wayland-figures: $tool is missing (see scripts/packages-test.txt)" >&2; exit 1; }
done
[ -x "$taverin" ] || { echo "wayland-figures: no $taverin; build first (scripts/test)" >&2; exit 1; }
[ -x "$probe" ] || { echo "wayland-figures: no $probe; build the window_probe target" >&2; exit 1; }

runtime=$(mktemp -d)
fifo=$runtime/display
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "${compositor:-}" "$server" 2>/dev/null; rm -rf "$runtime"' EXIT
read -r -t 10 number <"$fifo" || { echo "wayland-figures: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$number XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman \
  --socket=taverin-figures --width=1280 --height=1024 --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do [ -S "$runtime/taverin-figures" ] && break; sleep 0.05; done
sleep 0.5
kill -0 "$compositor" || { cat "$runtime/weston.log" >&2; exit 1; }
echo "taverin Wayland figures ($(nproc) cores, weston $(weston --version | cut -d' ' -f2) in Xvfb :$number, SDL $(pkg-config --modversion sdl2 2>/dev/null || echo '?'))"
env DISPLAY=:$number XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=taverin-figures "$@" \
  "$probe" --in-compositor "$taverin" "Weston Compositor - screen0"
