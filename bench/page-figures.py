#!/usr/bin/python3
"""Prints the page's figures, measured in headless Chromium on loopback: the sizes of its
files (raw and gzip -9; what a visit loads, then the icon for installing it), navigation to the first frame (median of 10 loads with the
browser's cache and the service worker bypassed, and of 10 loads from the service
worker's cache), and the CPU of the page's renderer process while the program waits for
a key, at the video prompt (cursor blinking) and in the play loop.

usage: bench/page-figures.py [SITE_FOLDER]     (default: what scripts/web builds)
"""
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from chromium_page import Chromium, serve  # noqa: E402
from page_size_budget import APP_ICONS, FILES  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
LOADS = 10
IDLE_SECONDS = 10


def site_folder():
    if len(sys.argv) > 1:
        return sys.argv[1]
    out = subprocess.run([os.path.join(TOP, 'scripts', 'web')], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    return out.strip().splitlines()[-1]


def print_sizes(site):
    for names, what in ((FILES, 'together'), (APP_ICONS, "the install's icon")):
        total_raw = total_gzip = 0
        for name in names:
            with open(os.path.join(site, name), 'rb') as f:
                data = f.read()
            packed = len(gzip.compress(data, 9))
            total_raw += len(data)
            total_gzip += packed
            print('  %-20s %7d bytes, %6d gzip' % (name, len(data), packed))
        print('  %-20s %7d bytes, %6d gzip' % (what, total_raw, total_gzip))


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


def wait_until(driver, expression, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = driver.execute_script('return ' + expression)
        if value:
            return value
        time.sleep(0.01)
    return None


def print_first_frames(driver, url, how):
    firsts = []
    for _ in range(LOADS):
        driver.get(url)
        first = wait_until(driver, 'window.Module && Module.page.firstFrame')
        if first:
            firsts.append(first)
    print('  navigation to first frame %s: median %.0f ms of %d loads (%.0f to %.0f)' % (
        how, statistics.median(firsts), len(firsts), min(firsts), max(firsts)))


def main():
    site = site_folder()
    print('taverin page figures (%d cores, %s)' % (os.cpu_count(), site))
    print_sizes(site)
    server = serve(site)
    chromium = Chromium()
    driver = chromium.driver
    url = 'http://127.0.0.1:%d/' % server.server_address[1]
    try:
        driver.execute_cdp_cmd('Network.enable', {})
        driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
        print_first_frames(driver, url, 'from the network, cache off')
        driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': False})
        driver.get(url)
        wait_until(driver, 'navigator.serviceWorker.controller !== null')
        print_first_frames(driver, url, "from the service worker's cache")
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
        server.shutdown()


if __name__ == '__main__':
    main()
