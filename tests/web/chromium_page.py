"""The page in headless Chromium, for its test and its figures: a loopback server of
the page's folder and a Chromium on a fresh profile, driven by Selenium."""
import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder and notes every path asked for."""
    requested = set()

    def do_GET(self):
        QuietHandler.requested.add(self.path)
        super().do_GET()

    def log_message(self, *args):
        pass


def serve(site):
    """A server of `site` on 127.0.0.1 at a free port, running in a thread."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Chromium:
    """Headless Chromium on a new empty profile; quit() removes the profile."""

    def __init__(self, width=800, height=700):
        for tool in (CHROMIUM, CHROMEDRIVER):
            if not os.access(tool, os.X_OK):
                raise RuntimeError(tool + ' is missing (Debian packages chromium, chromium-driver)')
        self.profile = tempfile.mkdtemp(prefix='taverin-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + self.profile,
                 '--window-size=%d,%d' % (width, height)]
        if os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium's sandbox refuses to run as root
        for flag in flags:
            options.add_argument(flag)
        self.driver = webdriver.Chrome(options=options, service=Service(CHROMEDRIVER))

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
