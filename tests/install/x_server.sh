# shellcheck shell=bash
# What the install tests that open a window share, sourced by them: `need_tools`, a work
# folder ($work) removed at exit together with the X server and the game they started
# ($xvfb_pid, $game_pid), and `start_x_server`, an X server of the test's own. Usage:
#     . x_server.sh; need_tools Xvfb:xvfb xdotool:xdotool; start_x_server
work=$(mktemp -d)
xvfb_pid='' game_pid=''
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Fails unless each COMMAND:PACKAGE's command is there, naming its Debian package.
need_tools() {
  local tool
  for tool; do
    command -v "${tool%%:*}" >/dev/null ||
      { echo "FAIL: ${tool%%:*} is missing (Debian package ${tool#*:})"; exit 1; }
  done
}

# Xvfb picks a free display and writes its number to a pipe; sets DISPLAY.
start_x_server() {
  exec 3> >(cat >"$work/display")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  DISPLAY=:$(head -1 "$work/display")
  export DISPLAY
}
