#!/usr/bin/python3
"""The page's size budget: index.html, the program (taverin.js, taverin.wasm), the service
worker and the manifest, each compressed with gzip -9, at most 64 KiB together; and the
folder holds nothing else.

usage: page_size_budget.py SITE_FOLDER
"""
import gzip
import os
import sys

BUDGET = 64 * 1024
FILES = ['index.html', 'taverin.js', 'taverin.wasm', 'sw.js', 'manifest.webmanifest']


def main(site):
    present = sorted(os.listdir(site))
    if present != sorted(FILES):
        print('the page folder holds %s, not %s' % (present, FILES))
        return 1
    total = 0
    for name in FILES:
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total += packed
        print('%-20s %7d bytes, %6d gzip' % (name, len(data), packed))
    print('%-20s %7s        %6d gzip of a budget of %d' % ('together', '', total, BUDGET))
    if total > BUDGET:
        print('over budget by %d bytes' % (total - BUDGET))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
