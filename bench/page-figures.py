#!/usr/bin/python3
"""Prints the page's figures, measured in headless Chromium on loopback: the sizes of its
files (raw and gzip -9; what a visit loads, then the icon for installing it),
navigation to the first frame (median of 20 loads with the browser's cache and the
service worker bypassed, and of 20 loads from the service worker's cache) beside its
floor loaded in turn in the same run (a bare page with a canvas of the same size painted
at once, and a service worker that keeps it), the CPU of
the page's renderer process while the program waits for a key, at the video prompt
(cursor blinking) and in the play loop, and the CPU of a step of the board's cursor at
1280x800 and 3840x2160 beside its floor in the same run: a page with a canvas of the
same size that paints a small square (a board square's size) at each key. With a second
folder (another build of the page, such as the one before a change), its first frames
are loaded in turn with the others, and printed beside them.

usage: bench/page-figures.py [SITE_FOLDER [BEFORE_SITE_FOLDER]]
       (default: what scripts/web builds)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'host',
                                'web'))
from chromium_page import Chromium, serve, stop, url_of, wait_until  # noqa: E402
from page_size_budget import APP_ICONS, FILES, SIZE_LINE, gzip_size  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
LOADS = 10
IDLE_SECONDS = 10
STEP_VIEWPORTS = ((1280, 800), (3840, 2160))
STEPS = 100  # cursor steps at 10 a second, as a player holding an arrow key
STEP_ROUNDS = 3  # the page and the floor in turn, the median of each taken

# The floor of a step: a canvas of the size the page's takes (#WIDTH,HEIGHT,SQUARE_WIDTH,
# SQUARE_HEIGHT in device pixels, on a page of the same layout) that paints a square of
# a board square's size at each key, in turn at two places, as the cursor steps.
FLOOR_PAGE = """<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }</style>
<canvas id="screen"></canvas>
<script>
var size = location.hash.slice(1).split(',').map(Number);
var canvas = document.getElementById('screen'), ratio = devicePixelRatio || 1;
canvas.width = size[0]; canvas.height = size[1];
canvas.style.width = size[0] / ratio + 'px'; canvas.style.height = size[1] / ratio + 'px';
var context = canvas.getContext('2d'), steps = 0;
context.fillStyle = '#aaa'; context.fillRect(0, 0, size[0], size[1]);
window.addEventListener('keydown', function (event) {
  event.preventDefault();
  steps += 1;
  context.fillStyle = steps % 2 ? '#000' : '#fff';
  context.fillRect(size[0] / 3 + (steps % 2) * size[2], size[1] / 3, size[2], size[3]);
});
</script>
"""


# The floor of the first frame: a bare page whose canvas takes the page's whole height
# as the page's does, painted at once by an inline script, with a service worker that
# keeps the page as the page's keeps its files.
FIRST_FRAME_FLOOR = """<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
canvas { display: block; height: 100%; width: min(100%, 133.33vh); }</style>
<canvas id="screen"></canvas>
<script>
var canvas = document.getElementById('screen'), ratio = devicePixelRatio || 1;
canvas.width = Math.round(canvas.clientWidth * ratio);
canvas.height = Math.round(canvas.clientHeight * ratio);
var context = canvas.getContext('2d');
context.fillStyle = '#aaa';
context.fillRect(0, 0, canvas.width, canvas.height);
window.firstFrame = performance.now();
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
</script>
"""
FIRST_FRAME_FLOOR_WORKER = """
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open('floor').then(function (cache) { return cache.add('./'); })
    .then(function () { return self.skipWaiting(); }));
});
self.addEventListener('activate', function (event) { event.waitUntil(self.clients.claim()); });
self.addEventListener('fetch', function (event) {
  if (event.request.mode !== 'navigate') return;
  event.respondWith(caches.open('floor').then(function (cache) { return cache.match('./'); })
    .then(function (kept) { return kept || fetch(event.request); }));
});
"""
FIRST_FRAME_ROUNDS = 2  # the page's loads and the floor's in turn, LOADS each a round


def site_folder():
    if len(sys.argv) > 1:
        return sys.argv[1]
    out = subprocess.run([os.path.join(TOP, 'scripts', 'web')], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    return out.strip().splitlines()[-1]


def print_sizes(site):
    for names, what in ((FILES, 'together'), (APP_ICONS, "the install's icon")):
        sizes = [gzip_size(site, name, indent='  ') for name in names]
        print('  ' + SIZE_LINE % (what, sum(raw for raw, _ in sizes),
                                  sum(packed for _, packed in sizes)))


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as f:
                    parent = int(f.read().rsplit(')', 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def renderer_pids(driver_pid):
    pids = []
    for pid in descendants(driver_pid):
        try:
            with open('/proc/%d/cmdline' % pid, 'rb') as f:
                if b'--type=renderer' in f.read():
                    pids.append(pid)
        except OSError:
            pass
    return pids


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        with open('/proc/%d/stat' % pid) as f:
            fields = f.read().rsplit(')', 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total / os.sysconf('SC_CLK_TCK')


def idle_cpu(chromium):
    pids = renderer_pids(chromium.driver.service.process.pid)
    before, start = cpu_seconds(pids), time.monotonic()
    time.sleep(IDLE_SECONDS)
    return 100 * (cpu_seconds(pids) - before) / (time.monotonic() - start), len(pids)


def first_frames(driver, url, frame):
    firsts = []
    for _ in range(LOADS):
        driver.get(url)
        first = wait_until(driver, frame)
        if first:
            firsts.append(first)
    return firsts


def print_first_frames(driver, url, floor_url, how, before_url=None):
    """The page's first frames beside the floor's (and the build before's), loaded in
    turn in the same run."""
    pages, floors, befores = [], [], []
    for _ in range(FIRST_FRAME_ROUNDS):
        pages += first_frames(driver, url, 'window.Module && Module.page.firstFrame')
        floors += first_frames(driver, floor_url, 'window.firstFrame')
        if before_url:
            befores += first_frames(driver, before_url, 'window.Module && Module.page.firstFrame')
    page, floor = statistics.median(pages), statistics.median(floors)
    print('  navigation to first frame %s: median %.1f ms of %d loads (%.0f to %.0f);'
          ' floor %.1f ms (%.0f to %.0f): %.2fx' % (
              how, page, len(pages), min(pages), max(pages), floor, min(floors), max(floors),
              page / floor))
    if befores:
        before = statistics.median(befores)
        print('    the build before: median %.1f ms (%.0f to %.0f): %.2fx' % (
            before, min(befores), max(befores), before / floor))


def press(driver, key, code, key_code):
    for kind in ('rawKeyDown', 'keyUp'):
        driver.execute_cdp_cmd('Input.dispatchKeyEvent', {
            'type': kind, 'key': key, 'code': code, 'windowsVirtualKeyCode': key_code})


def steps_cpu(chromium):
    """CPU seconds per step of all Chromium's processes and of its renderers while STEPS
    Right and Left arrow presses come at 10 a second."""
    driver = chromium.driver
    pid = driver.service.process.pid
    everything, renderers = descendants(pid), renderer_pids(pid)
    before, before_renderers, start = cpu_seconds(everything), cpu_seconds(renderers), time.monotonic()
    for step in range(STEPS):
        if step % 2:
            press(driver, 'ArrowLeft', 'ArrowLeft', 37)
        else:
            press(driver, 'ArrowRight', 'ArrowRight', 39)
        time.sleep(max(0, start + (step + 1) * 0.1 - time.monotonic()))
    seconds = time.monotonic() - start
    return ((cpu_seconds(everything) - before) / STEPS,
            (cpu_seconds(renderers) - before_renderers) / STEPS,
            100 * (cpu_seconds(renderers) - before_renderers) / seconds)


def print_steps(site_url, floor_url):
    for width, height in STEP_VIEWPORTS:
        chromium = Chromium()
        driver = chromium.driver
        try:
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            driver.get(site_url)
            wait_until(driver, 'window.Module && Module.page.running && Module.page.frames > 0')
            for key in ('2', '2'):
                press(driver, key, 'Digit' + key, ord(key))
                time.sleep(0.3)
            canvas = driver.execute_script('return [Module.page.canvas.width, Module.page.canvas.height,'
                                           ' Module.page.shown.width, Module.page.shown.height]')
            square = (round(20 * canvas[2] / 320), round(16 * canvas[3] / 200))
            floor = '%s#%d,%d,%d,%d' % (floor_url, canvas[0], canvas[1], square[0], square[1])
            game_tab = driver.current_window_handle
            driver.switch_to.new_window('tab')
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            driver.get(floor)
            floor_tab = driver.current_window_handle
            pages, floors = [], []
            for _ in range(STEP_ROUNDS):
                for tab, figures in ((game_tab, pages), (floor_tab, floors)):
                    driver.switch_to.window(tab)
                    driver.execute_cdp_cmd('Page.bringToFront', {})
                    time.sleep(0.5)
                    figures.append(steps_cpu(chromium))
            page = statistics.median(p[0] for p in pages)
            low = statistics.median(f[0] for f in floors)
            print('  a cursor step at %dx%d (canvas %dx%d): %.2f ms of CPU (renderer %.2f ms, %.1f%% of a core'
                  ' at 10 steps a second); floor %.2f ms (renderer %.2f ms): %.2fx' % (
                      width, height, canvas[0], canvas[1], 1000 * page,
                      1000 * statistics.median(p[1] for p in pages),
                      statistics.median(p[2] for p in pages), 1000 * low,
                      1000 * statistics.median(f[1] for f in floors), page / low))
        finally:
            chromium.quit()


def main():
    site = site_folder()
    print('taverin page figures (%d cores, %s; load %s)' % (
        os.cpu_count(), site, ' '.join('%.2f' % load for load in os.getloadavg())))
    print_sizes(site)
    server = serve(site)
    before = serve(sys.argv[2]) if len(sys.argv) > 2 else None
    before_url = url_of(before) if before else None
    floor_folder = tempfile.mkdtemp(prefix='taverin-floor-')
    with open(os.path.join(floor_folder, 'index.html'), 'w') as f:
        f.write(FLOOR_PAGE)
    floor_server = serve(floor_folder)
    first_floor_folder = tempfile.mkdtemp(prefix='taverin-first-frame-floor-')
    with open(os.path.join(first_floor_folder, 'index.html'), 'w') as f:
        f.write(FIRST_FRAME_FLOOR)
    with open(os.path.join(first_floor_folder, 'sw.js'), 'w') as f:
        f.write(FIRST_FRAME_FLOOR_WORKER)
    first_floor_server = serve(first_floor_folder)
    chromium = Chromium()
    driver = chromium.driver
    url, first_floor = url_of(server), url_of(first_floor_server)
    try:
        driver.execute_cdp_cmd('Network.enable', {})
        driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
        print_first_frames(driver, url, first_floor, 'from the network, cache off', before_url)
        driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': False})
        for each in [url, first_floor] + ([before_url] if before else []):
            driver.get(each)
            wait_until(driver, 'navigator.serviceWorker.controller !== null')
        print_first_frames(driver, url, first_floor, "from the service worker's cache", before_url)
        # The loads above end on another page (the floor's, or the build before's): the
        # page is loaded again for its own CPU.
        driver.get(url)
        wait_until(driver, 'window.Module && Module.page.running && Module.page.frames > 0')
        cpu, renderers = idle_cpu(chromium)
        print('  renderer CPU at the video prompt (cursor blinking): %.2f%% of one core over %d s (%d renderer)' % (
            cpu, IDLE_SECONDS, renderers))
        for key in ('2', '2'):
            ActionChains(driver).send_keys(key).perform()
            time.sleep(0.3)
        cpu, renderers = idle_cpu(chromium)
        print('  renderer CPU in the play loop: %.2f%% of one core over %d s' % (cpu, IDLE_SECONDS))
    finally:
        chromium.quit()
    try:
        print_steps(url, url_of(floor_server))
    finally:
        stop(server)
        if before:
            stop(before)
        stop(floor_server)
        stop(first_floor_server)
        shutil.rmtree(floor_folder)
        shutil.rmtree(first_floor_folder)


if __name__ == '__main__':
    main()
