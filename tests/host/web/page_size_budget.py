#!/usr/bin/python3
"""The page's size budget: what a visit loads, index.html and its script (page.js), the
program (taverin.js, taverin.wasm), the service worker, the manifest, the favicon and the icon Chromium
looks at to offer the install, each compressed with gzip -9, at most 64 KiB together.
The largest icon, which the browser fetches to install the page, is listed beside. The
folder holds nothing else.

usage: page_size_budget.py SITE_FOLDER
"""
import gzip
import os
import sys

BUDGET = 64 * 1024
FILES = ['index.html', 'page.js', 'taverin.js', 'taverin.wasm', 'sw.js', 'manifest.webmanifest',
         'taverin-32.png', 'taverin-192.png']
APP_ICONS = ['taverin-512.png']
# A file's or a group's line: its name, its size and its size with gzip -9.
SIZE_LINE = '%-20s %7d bytes, %6d gzip'


def gzip_size(site, name, indent=''):
    """The file's size and its size with gzip -9, printed on a line of their own."""
    with open(os.path.join(site, name), 'rb') as f:
        data = f.read()
    packed = len(gzip.compress(data, 9))
    print(indent + SIZE_LINE % (name, len(data), packed))
    return len(data), packed


def main(site):
    present = sorted(os.listdir(site))
    if present != sorted(FILES + APP_ICONS):
        print('the page folder holds %s, not %s' % (present, FILES + APP_ICONS))
        return 1
    total = sum(gzip_size(site, name)[1] for name in FILES)
    print('%-20s %7s        %6d gzip of a budget of %d' % ('together', '', total, BUDGET))
    icons = sum(gzip_size(site, name)[1] for name in APP_ICONS)
    print('%-20s %7s        %6d gzip beside the budget' % ('the install\'s icon', '', icons))
    if total > BUDGET:
        print('over budget by %d bytes' % (total - BUDGET))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
