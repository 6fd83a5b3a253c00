#!/usr/bin/python3
"""The page's size budget: everything a first visit transfers, at most 64 KiB, each file
once. The files a visit loads (index.html and its script page.js, the program's
taverin.js and taverin.wasm, the service worker, the manifest, the favicon and the icon
Chromium looks at to offer the install) are listed with their sizes raw and with gzip -9;
then a cold visit in headless Chromium (a new profile, a server that compresses what a
web server would: not the PNGs) counts the requests and the bytes it sent, until the
service worker has kept every file for play without the network. The largest icon, which
the browser fetches to install the page, is listed beside. The folder holds nothing
else.

usage: page_size_budget.py SITE_FOLDER
"""
import gzip
import os
import sys
import time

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


def cold_visit(site):
    """The (path, bytes) of every request of a first visit, in order, once the service
    worker keeps every file."""
    from chromium_page import Chromium, serve, stop, url_of, wait_until
    sent = []
    server = serve(site, gzip=True, sent=sent)
    chromium = Chromium()
    try:
        driver = chromium.driver
        driver.get(url_of(server))
        kept = wait_until(driver, 'window.Module && Module.page.frames > 0 &&'
                          ' navigator.serviceWorker.controller !== null', seconds=20)
        if kept:
            kept = driver.execute_async_script(
                'var done = arguments[arguments.length - 1];'
                'caches.keys().then(function (names) { return caches.open(names[0]); })'
                '.then(function (cache) { return cache.keys(); })'
                '.then(function (keys) { done(keys.length); }, function () { done(0); });')
        time.sleep(0.5)  # anything that would still come
        return sent if kept == len(FILES) - 1 else None  # all but sw.js itself
    finally:
        chromium.quit()
        stop(server)


def main(site):
    present = sorted(os.listdir(site))
    if present != sorted(FILES + APP_ICONS):
        print('the page folder holds %s, not %s' % (present, FILES + APP_ICONS))
        return 1
    total = sum(gzip_size(site, name)[1] for name in FILES)
    print('%-20s %7s        %6d gzip' % ('together', '', total))
    icons = sum(gzip_size(site, name)[1] for name in APP_ICONS)
    print('%-20s %7s        %6d gzip beside the budget' % ('the install\'s icon', '', icons))
    sent = cold_visit(site)
    if sent is None:
        print('the service worker did not keep the page\'s files')
        return 1
    for path, size in sent:
        print('  sent %-20s %7d bytes' % (path, size))
    paths = [path for path, _ in sent]
    transferred = sum(size for _, size in sent)
    print('a first visit: %d requests, %d bytes of a budget of %d' % (len(sent), transferred, BUDGET))
    failed = False
    twice = sorted(set(path for path in paths if paths.count(path) > 1))
    if twice:
        print('fetched more than once: %s' % twice)
        failed = True
    expected = sorted('/' if name == 'index.html' else '/' + name for name in FILES)
    if sorted(set(paths)) != expected:
        print('fetched %s, not %s' % (sorted(set(paths)), expected))
        failed = True
    if transferred > BUDGET:
        print('over budget by %d bytes' % (transferred - BUDGET))
        failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
