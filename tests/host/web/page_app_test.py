#!/usr/bin/python3
"""The page as an app, in headless Chromium: its manifest, offline play after one visit
(the service worker's cache), a new build that replaces the old cache and is told beside
the picture, to be played between games or at once when asked, and loads that fail
(from a file, or the program's requests failing) told on the page with no uncaught
exception.

Each test serves a copy of the page's folder, on a port of its own (a service worker
belongs to its origin), to a Chromium of its own.

usage: page_app_test.py SITE_FOLDER TAVERIN_BINARY CMAKE
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from chromium_page import Chromium, PageDriving, serve, stop, url_of

SITE, TAVERIN, CMAKE = sys.argv[1], sys.argv[2], sys.argv[3]
WEB_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'src',
                           'host', 'web')
OPENING = ['2', '2', 'Right', 'Right', 'Enter']


def cache_name(site):
    """The name of the cache the folder's service worker keeps its files in."""
    with open(os.path.join(site, 'sw.js')) as f:
        for line in f:
            if line.startswith('var CACHE = '):
                return line.split("'")[1]
    raise AssertionError('sw.js names no cache')


def png_size(data):
    assert data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR', 'not a PNG'
    return struct.unpack('>II', data[16:24])


class AppTest(PageDriving, unittest.TestCase):
    TAVERIN = TAVERIN

    def setUp(self):
        self.site = os.path.join(tempfile.mkdtemp(prefix='taverin-site-'), 'site')
        shutil.copytree(SITE, self.site)
        self.failing = {}
        self.server = serve(self.site, self.failing)
        self.chromium = Chromium()
        self.driver = self.chromium.driver

    def tearDown(self):
        self.chromium.quit()
        stop(self.server)
        shutil.rmtree(os.path.dirname(self.site))

    def cache_keys(self):
        return self.driver.execute_async_script(
            'var done = arguments[arguments.length - 1];'
            'caches.keys().then(function (names) {'
            '  return Promise.all(names.map(function (name) {'
            '    return caches.open(name).then(function (c) { return c.keys(); })'
            '      .then(function (r) { return [name, r.map(function (q) { return q.url; }).sort()]; });'
            '  }));'
            '}).then(done, function (e) { done(String(e)); });')

    def wait_for_cache(self, name):
        """Waits until the service worker controls the page and `name` is its only cache."""
        self.wait_for('navigator.serviceWorker.controller !== null', 'the service worker')
        for _ in range(200):
            caches = self.cache_keys()
            if [entry[0] for entry in caches] == [name]:
                return caches[0][1]
            self.driver.execute_script('return new Promise(function (r) { setTimeout(r, 50); })')
        self.fail('the caches are %s, not %s alone' % (caches, name))

    def another_build(self):
        """Makes the served folder another build: a changed page, its service worker
        written anew by the build's own step. Returns the new build's cache name."""
        index = os.path.join(self.site, 'index.html')
        with open(index) as f:
            text = f.read()
        with open(index, 'w') as f:
            f.write(text.replace('<title>', '<!-- another build --><title>', 1))
        subprocess.run([CMAKE, '-DSITE=' + self.site,
                        '-DTEMPLATE=' + os.path.join(WEB_SOURCES, 'service_worker.js'),
                        '-P', os.path.join(WEB_SOURCES, 'site_version.cmake')], check=True)
        return cache_name(self.site)

    def wait_for_the_new_build(self):
        """Waits until the page plays another_build's files, and no longer tells of them."""
        self.wait_for('document.head.innerHTML.includes("another build") && window.Module &&'
                      ' Module.page.running && Module.page.frames > 0', 'the new build')
        self.settle()
        self.assertTrue(self.page('document.getElementById("update").hidden'))

    def assert_no_uncaught_exception(self):
        self.assertEqual(self.chromium.uncaught_errors(), [])

    def test_the_manifest_names_the_app(self):
        self.load(url_of(self.server))
        manifest = self.driver.execute_cdp_cmd('Page.getAppManifest', {})
        self.assertEqual(manifest['url'], url_of(self.server) + 'manifest.webmanifest')
        self.assertEqual(manifest['errors'], [])
        data = json.loads(manifest['data'])
        self.assertEqual(data['name'], 'TAVERIN')
        self.assertEqual(data['short_name'], 'TAVERIN')
        self.assertGreater(len(data['description']), 20)
        self.assertIn(data['display'], ('standalone', 'fullscreen'))
        self.assertTrue(data['orientation'].startswith('landscape'))
        self.assertEqual((data['theme_color'], data['background_color']), ('#000000', '#000000'))
        self.assertEqual((data['start_url'], data['scope']), ('./', './'))
        # The icons: PNGs of the sizes they name, the two sizes an app needs among them.
        sizes = []
        for icon in data['icons']:
            with open(os.path.join(self.site, icon['src']), 'rb') as f:
                self.assertEqual('%dx%d' % png_size(f.read()), icon['sizes'], icon['src'])
            self.assertEqual(icon['type'], 'image/png')
            sizes.append(icon['sizes'])
        self.assertLessEqual({'192x192', '512x512'}, set(sizes))
        # The favicon is the game's 32 pixel icon, which the service worker keeps.
        favicon = self.page('(function (l) { return [l.getAttribute("href"), l.sizes.value]; })'
                            '(document.querySelector("link[rel=icon]"))')
        with open(os.path.join(self.site, favicon[0]), 'rb') as f:
            self.assertEqual('%dx%d' % png_size(f.read()), favicon[1])
        with open(os.path.join(self.site, 'sw.js')) as f:
            self.assertIn("'%s'" % favicon[0], f.read())
        # Chromium finds nothing that keeps it from installing the page.
        self.wait_for('navigator.serviceWorker.controller !== null', 'the service worker')
        errors = self.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})
        self.assertEqual(errors['installabilityErrors'], [])
        description = self.page('document.querySelector("meta[name=description]").content')
        self.assertIn('10 by 10 squares', description)

    def test_after_one_visit_the_page_plays_offline(self):
        self.load(url_of(self.server))
        kept = self.wait_for_cache(cache_name(self.site))
        self.assertEqual(kept, sorted(url_of(self.server) + name for name in
                                      ('', 'page.js', 'taverin.js', 'taverin.wasm',
                                       'manifest.webmanifest',
                                       'taverin-32.png', 'taverin-192.png')))
        stop(self.server)  # the network is gone: nothing answers on the port any more
        self.load(self.driver.current_url)
        self.press_tokens(OPENING)
        self.settle()
        self.assert_shows_headless(OPENING)
        self.assert_no_uncaught_exception()

    def test_a_new_build_replaces_the_old_cache(self):
        self.load(url_of(self.server))
        old = cache_name(self.site)
        self.wait_for_cache(old)
        new = self.another_build()
        self.assertNotEqual(new, old)
        # The next visit still runs the old build, from its cache, while the new worker
        # takes the new files; "Play again" then starts the new build.
        self.load(self.driver.current_url)
        self.press_tokens(OPENING)
        self.wait_for_cache(new)
        self.assertNotIn('another build', self.page('document.head.innerHTML'))
        self.wait_for('Module.page.updated', 'the page to learn of the new build')
        # The page says so beside the picture, and the game goes on as it was.
        update = self.driver.find_element('id', 'update')
        self.wait_for('!document.getElementById("update").hidden', 'the notice of the new version')
        self.assertIn('new version', update.text)
        self.assertEqual(update.get_attribute('role'), 'status')
        self.settle()
        self.assertTrue(self.page('Module.page.running'))
        self.assert_shows_headless(OPENING)
        self.press_keys(('q', 'KeyQ'))
        self.wait_for('!Module.page.running', 'the program to end')
        self.driver.find_element('id', 'again').click()
        self.wait_for_the_new_build()
        self.press_tokens(OPENING)
        self.settle()
        self.assert_shows_headless(OPENING)

    def test_the_notice_of_a_new_version_plays_it_when_pressed(self):
        self.load(url_of(self.server))
        self.wait_for_cache(cache_name(self.site))
        self.another_build()
        self.load(self.driver.current_url)
        self.wait_for('!document.getElementById("update").hidden', 'the notice of the new version')
        self.driver.find_element('id', 'update-button').click()
        self.wait_for_the_new_build()
        self.assert_no_uncaught_exception()

    def test_a_page_opened_from_a_file_says_how_to_serve_it(self):
        self.driver.get('file://' + os.path.join(self.site, 'index.html'))
        self.wait_for('document.getElementById("notice").style.display === "flex"', 'the notice')
        text = self.page('document.getElementById("notice").innerText')
        self.assertIn('served by a web server', text)
        self.assertIn('scripts/web --serve', text)
        self.assertIn('python3 -m http.server --bind 127.0.0.1 --directory ' + self.site, text)
        self.assertFalse(self.driver.find_element('id', 'again').is_displayed())
        self.assert_no_uncaught_exception()

    def test_a_failed_request_is_told_and_tried_again(self):
        cases = [('/taverin.wasm', 'drop', 'taverin.wasm failed (Failed to fetch)'),
                 ('/taverin.wasm', 404, 'taverin.wasm failed (the server answered 404'),
                 ('/taverin.js', 'drop', 'taverin.js failed'),
                 ('/page.js', 404, 'page.js failed')]
        for path, failure, told in cases:
            with self.subTest(path=path, failure=failure):
                # A fresh origin, with no service worker from the case before.
                stop(self.server)
                self.failing = {path: failure}
                self.server = serve(self.site, self.failing)
                self.driver.get(url_of(self.server))
                self.wait_for('document.getElementById("notice").style.display === "flex"',
                              'the notice')
                self.assertIn(told, self.page('document.getElementById("notice-text").textContent'))
                again = self.driver.find_element('id', 'again')
                self.assertEqual(again.text, 'Try again')
                self.assertFalse(self.page('!!(window.Module && Module.page.running)'))
                self.assert_no_uncaught_exception()
                # The server answers again: the button loads the rest and the game starts.
                self.failing.clear()
                again.click()
                self.wait_for('Module.page.running && Module.page.frames > 0', 'the first frame')
                self.settle()
                self.press_tokens(OPENING)
                self.settle()
                self.assert_shows_headless(OPENING)
                self.assert_no_uncaught_exception()


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
