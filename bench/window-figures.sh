#!/usr/bin/env bash
# Prints the window's performance figures: start to mapped window, CPU while waiting for
# a key, key press to damage, resident memory, and the CPU in play with a gamepad
# connected beside the same without one. Runs the real taverin under an Xvfb of
# its own (no desktop needed) and measures it from outside with window_probe; with
# --wayland, as a Wayland client of weston (its X11 backend, pixman) nested in that Xvfb,
# where the damage is of weston's output.
#   bench/window-figures.sh [--wayland] [BUILD_DIR]     (default: build/test)
# Extra NAME=VALUE words after the build directory go to taverin's environment, e.g.
#   bench/window-figures.sh build/test SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1
#   bench/window-figures.sh --wayland build/test SDL_FRAMEBUFFER_ACCELERATION=opengles2
# TAVERIN=PATH measures another build of taverin with this build's probe.
set -euo pipefail
wayland=no
if [ "${1-}" = --wayland ]; then
  wayland=yes
  shift
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/test}
shift || true
case $build in /*) ;; *) build=$top/$build ;; esac
taverin=${TAVERIN:-$build/src/taverin}
probe=$build/bench/window_probe
tools=Xvfb
[ "$wayland" = yes ] && tools="Xvfb weston"
for tool in $tools; do
  command -v "$tool" >/dev/null || { echo "window-figures: $tool is missing (see scripts/packages-test.txt)" >&2; exit 1; }
done
[ -x "$taverin" ] || { echo "window-figures: no $taverin; build first (scripts/test)" >&2; exit 1; }
[ -x "$probe" ] || { echo "window-figures: no $probe; build the window_probe target" >&2; exit 1; }

runtime=$(mktemp -d)
fifo=$runtime/display
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill ${compositor:-} "$server" 2>/dev/null; rm -rf "$runtime"' EXIT
read -r -t 10 number <"$fifo" || { echo "window-figures: Xvfb did not start" >&2; exit 1; }
sdl="SDL $(pkg-config --modversion sdl2 2>/dev/null || echo '?')"
# The CPU in play with a gamepad connected, beside the same without one: the window's
# module run by pad_probe, with SDL's virtual pad (skipped for another build's taverin).
module=$(dirname "$taverin")/taverin-window.so
pads() {
  [ -x "$build/bench/pad_probe" ] && [ -f "$module" ] || return 0
  env "$@" "$build/bench/pad_probe" --no-pad "$module"
  env "$@" "$build/bench/pad_probe" "$module"
}
if [ "$wayland" = no ]; then
  echo "taverin window figures ($(nproc) cores, Xvfb :$number, $sdl)"
  DISPLAY=:$number "$probe" "$taverin" "$@"
  pads "DISPLAY=:$number" "$@"
  exit
fi
DISPLAY=:$number XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman \
  --socket=taverin-figures --width=1280 --height=1024 --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do [ -S "$runtime/taverin-figures" ] && break; sleep 0.05; done
sleep 0.5
kill -0 "$compositor" || { cat "$runtime/weston.log" >&2; exit 1; }
echo "taverin window figures on Wayland ($(nproc) cores, weston $(weston --version | cut -d' ' -f2) in Xvfb :$number, $sdl)"
env "DISPLAY=:$number" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=taverin-figures "$@" \
  "$probe" --in-compositor "$taverin" "Weston Compositor - screen0"
pads -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=taverin-figures "$@"
