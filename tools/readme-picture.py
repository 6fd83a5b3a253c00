#!/usr/bin/python3
"""Draws the README's picture of the game, data/readme-picture.png: runs the script
data/readme-board.txt headless and enlarges its 320 by 200 shot to 1600 by 1200 by
nearest sampling, every pixel 5 wide and 6 tall, the 4:3 of the PC screen with crisp
pixel edges, as the window's screenshot shows it; still paletted, in the shot's colours.

usage: tools/readme-picture.py TAVERIN [--check]
    TAVERIN  the program (build/play/src/taverin after scripts/play)
    --check  draws into a temporary folder and fails when the committed picture shows
             other pixels or colours (the test examples.readme-picture does this)
"""
import os
import subprocess
import sys
import tempfile

import png  # Debian's python3-png

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(TOP, 'data', 'readme-board.txt')
PICTURE = os.path.join(TOP, 'data', 'readme-picture.png')
WIDTH, HEIGHT = 1600, 1200


def read_paletted(path):
    """The width, height, rows of colour indices and palette of a paletted PNG."""
    width, height, rows, info = png.Reader(filename=path).read()
    if 'palette' not in info:
        sys.exit(f'{path}: not a paletted picture')
    return width, height, [list(row) for row in rows], info['palette']


def draw(taverin, folder, path):
    """Runs the board's script in `folder` and writes the enlarged picture to `path`."""
    subprocess.run([taverin, '--headless', SCRIPT], cwd=folder, check=True)
    width, height, rows, palette = read_paletted(os.path.join(folder, 'readme-board.png'))
    # Output pixel (X, Y) shows shot pixel (X * width / 1600, Y * height / 1200).
    columns = [x * width // WIDTH for x in range(WIDTH)]
    enlarged = [[rows[y * height // HEIGHT][x] for x in columns] for y in range(HEIGHT)]
    with open(path, 'wb') as out:
        png.Writer(WIDTH, HEIGHT, palette=palette, bitdepth=8, compression=9).write(out, enlarged)


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ['--check']):
        sys.exit(__doc__)
    taverin = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        if sys.argv[2:] == ['--check']:
            drawn = os.path.join(folder, 'readme-picture.png')
            draw(taverin, folder, drawn)
            if read_paletted(drawn) != read_paletted(PICTURE):
                sys.exit(f'{PICTURE} is not what {SCRIPT} draws now: run {sys.argv[0]} {sys.argv[1]}')
            print(f'{PICTURE} is what {SCRIPT} draws')
        else:
            draw(taverin, folder, PICTURE)
            print(f'wrote {PICTURE} ({os.path.getsize(PICTURE)} bytes)')


main()
