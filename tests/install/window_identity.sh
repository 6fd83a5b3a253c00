#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Opens the real window on an X server of its own and checks what a desktop matches it
# by: WM_CLASS is the desktop entry's StartupWMClass, and _NET_WM_ICON holds the
# pixels of the 64 by 64 icon. Fails when Xvfb, xdotool or xprop is
# missing. Usage: window_identity.sh TAVERIN DESKTOP_ENTRY ICON_64_PNG
set -euo pipefail
taverin=${1:?} desktop=${2:?} icon=${3:?}
# shellcheck source=x_server.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
need_tools Xvfb:xvfb xdotool:xdotool xprop:x11-utils python3:python3
start_x_server

XDG_CONFIG_HOME=$work HOME=$work "$taverin" >"$work/taverin.log" 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TAVERIN$' | head -1) ||
  { echo "FAIL: no window"; cat "$work/taverin.log"; exit 1; }

class=$(xprop -id "$window" WM_CLASS)
echo "$class"
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wanted" ] || { echo "FAIL: $desktop has no StartupWMClass"; exit 1; }
[ "$class" = "WM_CLASS(STRING) = \"$wanted\", \"$wanted\"" ] ||
  { echo "FAIL: WM_CLASS is not $wanted, the desktop entry's StartupWMClass"; exit 1; }

# _NET_WM_ICON: width, height, then one ARGB number a pixel.
xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+\n' _NET_WM_ICON >"$work/icon.txt"
python3 - "$work/icon.txt" "$icon" <<'PY'
import struct, sys, zlib
words = [int(w) for w in open(sys.argv[1]).read().split(None, 1)[1].replace(',', ' ').split()]
data = open(sys.argv[2], 'rb').read()
at, idat = 8, b''
while at < len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        idat += body
    at += 12 + length
assert (depth, colour) == (8, 6), 'the icon is not 8-bit RGBA'
raw, stride, rows = zlib.decompress(idat), width * 4, []
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    above = rows[-1] if rows else bytearray(stride)
    for x in range(stride):
        a = line[x - 4] if x >= 4 else 0
        b, c = above[x], (above[x - 4] if x >= 4 else 0)
        p = a + b - c
        pred = [0, a, b, (a + b) // 2,
                a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c][kind]
        line[x] = (line[x] + pred) & 255
    rows.append(line)
pixels = [(r[x + 3] << 24) | (r[x] << 16) | (r[x + 1] << 8) | r[x + 2] for r in rows for x in range(0, stride, 4)]
if words[:2] != [width, height]:
    sys.exit(f'FAIL: the window icon is {words[0]}x{words[1]}, the PNG {width}x{height}')
if words[2:2 + width * height] != pixels:
    sys.exit('FAIL: the window icon differs from ' + sys.argv[2])
print(f'_NET_WM_ICON: {width}x{height}, the pixels of {sys.argv[2]}')
PY
