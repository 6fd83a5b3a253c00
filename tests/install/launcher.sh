#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The launcher of a prefix install starts the installed program with a PATH that lacks
# the prefix, as on the desktop of a user whose ~/.local/bin is not on the PATH yet:
# installs into a prefix whose name needs quoting in the entry, has `gio launch` start
# the installed desktop entry on an X server of its own, and checks that the window
# opens and belongs to the installed program. Usage: launcher.sh BUILD_DIR ID
set -euo pipefail
build=${1:?} id=${2:?}
# shellcheck source=x_server.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
need_tools Xvfb:xvfb xdotool:xdotool gio:libglib2.0-bin

prefix="$work/my \$games"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
program=$prefix/$bindir/taverin
entry=$prefix/share/applications/$id.desktop
grep -E '^(Try)?Exec=' "$entry"

start_x_server
# The desktop's PATH without the prefix, and nothing else of the test's environment.
(cd "$work" && env -i HOME="$work" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" gio launch "$entry") ||
  { echo "FAIL: gio launch failed"; exit 1; }
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TAVERIN$' | head -1) ||
  { echo "FAIL: no window after gio launch"; exit 1; }
game_pid=$(xdotool getwindowpid "$window")
started=$(readlink "/proc/$game_pid/exe")
[ "$started" = "$program" ] || { echo "FAIL: the window belongs to $started, not $program"; exit 1; }
echo "gio launch started $program"
