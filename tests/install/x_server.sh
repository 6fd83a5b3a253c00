# Starts an X server of the test's own: Xvfb picks a free display and writes its number
# to a pipe. Sets DISPLAY and xvfb_pid (the caller stops it). Usage, in a test script:
#     . x_server.sh; start_x_server WORK_DIR
start_x_server() {
  local work=${1:?}
  exec 3> >(cat >"$work/display")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(head -1 "$work/display")
}
