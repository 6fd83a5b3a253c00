#!/usr/bin/python3
"""End-to-end test of the page in headless Chromium, driven by Selenium.

Serves the built page on 127.0.0.1, types a short two-player game and compares the
picture the page shows (its 320 by 200 source canvas) with the headless shot of the same
keys pixel for pixel, checks the screenshot button's PNG, presses Q, checks the end
notice and starts again without a reload.

usage: page_end_to_end.py SITE_FOLDER TAVERIN_BINARY
"""
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from chromium_page import Chromium, QuietHandler, serve

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from paletted_png import read_png  # noqa: E402

SITE, TAVERIN = sys.argv[1], sys.argv[2]
# A whole two-player game: the moves the comments of a committed fixture name.
WHOLE_GAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'game', 'fixtures',
                          'two-player-blue-wins.keys')

# The opening of a two-player game on the VGA board: Blue takes the square two to the
# right of the cursor, Red the one above Blue's first disc.
OPENING = [('2', '2'), ('2', '2'),
           (Keys.ARROW_RIGHT, 'Right'), (Keys.ARROW_RIGHT, 'Right'), (Keys.ENTER, 'Enter'),
           (Keys.ARROW_LEFT, 'Left'), (Keys.ARROW_LEFT, 'Left'), (Keys.ARROW_UP, 'Up'),
           (Keys.ENTER, 'Enter')]


def whole_game():
    """The fixture's game as (column, row) moves and None for a pass, in order."""
    actions = []
    with open(WHOLE_GAME) as f:
        for line in f:
            move = re.search(r'# \d+: (?:Blue|Red) at column (\d+), row (\d+)', line)
            if move:
                actions.append((int(move.group(1)), int(move.group(2))))
            elif re.search(r'# \d+: (?:Blue|Red) passes', line):
                actions.append(None)
    return actions


def walk_tokens(actions):
    """The keys that play `actions` from the cursor's first square: columns first."""
    tokens, column, row = [], 5, 5
    for action in actions:
        if action is None:
            tokens.append('p')
            continue
        to_column, to_row = action
        tokens += ['Right' if to_column > column else 'Left'] * abs(to_column - column)
        tokens += ['Down' if to_row > row else 'Up'] * abs(to_row - row)
        tokens.append('Enter')
        column, row = to_column, to_row
    return tokens


def headless_shot(keys):
    """The headless PNG shot after `keys` (script tokens)."""
    folder = tempfile.mkdtemp(prefix='taverin-page-test-')
    try:
        shot = os.path.join(folder, 'shot.png')
        script = ' '.join(keys) + ' shot:' + shot + '\n'
        subprocess.run([TAVERIN, '--headless', '-'], input=script.encode(), check=True,
                       timeout=60)
        with open(shot, 'rb') as f:
            return f.read()
    finally:
        shutil.rmtree(folder)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.chromium = Chromium()
        cls.driver = cls.chromium.driver

    @classmethod
    def tearDownClass(cls):
        cls.chromium.quit()
        cls.server.shutdown()

    def page(self, expression):
        return self.driver.execute_script('return ' + expression)

    def wait_for(self, expression, what, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.page(expression):
                return
            time.sleep(0.02)
        self.fail('timed out waiting for ' + what)

    def settle(self):
        """Waits until the program has taken every event and sleeps waiting for more."""
        self.wait_for('Module.page.events.length === 0 && Module.page.waiting',
                      'the program to wait for a key')

    def type_keys(self, keys):
        for key in keys:
            ActionChains(self.driver, duration=0).send_keys(key).perform()
            self.settle()

    def source_picture(self):
        """The RGB bytes of the page's source picture and its width."""
        width, data = self.page(
            '(function () { var s = Module.page.source;'
            ' var d = s.getContext("2d").getImageData(0, 0, s.width, s.height).data;'
            ' var t = ""; for (var i = 0; i < d.length; i += 4)'
            ' t += String.fromCharCode(d[i], d[i + 1], d[i + 2]);'
            ' return [s.width, btoa(t)]; })()')
        return width, base64.b64decode(data)

    def tap(self, x, y):
        """A press of the mouse on the centre of pixel (x, y) of the shown picture, as
        the browser's input takes it (DevTools input events: a trusted press and release)."""
        client_x, client_y = self.page(
            '(function (x, y) { var s = Module.page.shown, c = Module.page.canvas;'
            ' var b = c.getBoundingClientRect(), ratio = c.width / b.width;'
            ' return [b.left + (s.x + (x + 0.5) * s.width / s.pictureWidth) / ratio,'
            '         b.top + (s.y + (y + 0.5) * s.height / 200) / ratio]; })(%d, %d)' % (x, y))
        for kind in ('mousePressed', 'mouseReleased'):
            self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
                'type': kind, 'x': client_x, 'y': client_y, 'button': 'left', 'clickCount': 1})
        self.settle()

    def assert_shows_headless(self, tokens):
        width, height, palette, indices = read_png(headless_shot(tokens))
        shown_width, shown = self.source_picture()
        self.assertEqual(shown_width, width)
        expected = b''.join(bytes(palette[i]) for i in indices)
        mismatched = [i for i in range(width * height) if shown[i * 3:i * 3 + 3] != expected[i * 3:i * 3 + 3]]
        self.assertEqual(mismatched[:10], [], '%d pixels differ' % len(mismatched))

    def load(self):
        self.driver.get('http://127.0.0.1:%d/' % self.server.server_address[1])
        self.wait_for('window.Module && Module.page.running && Module.page.frames > 0',
                      'the first frame')
        self.settle()

    def test_a_game_by_keys_shows_the_headless_picture_and_ends(self):
        self.load()
        # Everything the page needs comes from its own folder.
        origin = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        fetched = self.page('performance.getEntriesByType("resource").map(e => e.name)')
        self.assertEqual([name for name in fetched if not name.startswith(origin)], [])
        self.assertEqual(QuietHandler.requested, {'/', '/taverin.js', '/taverin.wasm'})
        self.type_keys(key for key, _ in OPENING)

        png = headless_shot(token for _, token in OPENING)
        width, height, palette, indices = read_png(png)
        expected = b''.join(bytes(palette[i]) for i in indices)
        shown_width, shown = self.source_picture()
        self.assertEqual((shown_width, len(shown)), (width, len(expected)))
        mismatched = [i for i in range(width * height) if shown[i * 3:i * 3 + 3] != expected[i * 3:i * 3 + 3]]
        self.assertEqual(mismatched[:10], [], '%d pixels differ' % len(mismatched))

        # A tap on a square walks the cursor box there and places Blue's disc, as the
        # keys Left, Down and Enter do; a tap on the "P"ass legend passes.
        self.tap(85, 87)
        self.assert_shows_headless([token for _, token in OPENING] + ['Left', 'Down', 'Enter'])
        self.tap(252, 156)
        self.assert_shows_headless([token for _, token in OPENING] + ['Left', 'Down', 'Enter', 'p'])
        width, height, palette, indices = read_png(headless_shot(
            [token for _, token in OPENING] + ['Left', 'Down', 'Enter', 'p']))

        # The screenshot button downloads the same paletted picture.
        self.driver.find_element(By.ID, 'screenshot').click()
        self.wait_for('Module.page.lastShot !== null', 'the screenshot')
        shot = bytes(self.page('Array.from(Module.page.lastShot)'))
        self.assertEqual(read_png(shot), (width, height, palette, indices))

        # Q ends the program; the notice offers a new start without a reload.
        ActionChains(self.driver, duration=0).send_keys('q').perform()
        self.wait_for('!Module.page.running', 'the program to end')
        notice = self.driver.find_element(By.ID, 'notice')
        self.assertTrue(notice.is_displayed())
        self.assertEqual(self.driver.find_element(By.ID, 'notice-text').text, 'TAVERIN has ended.')
        self.assertEqual(self.page('Module.page.status'), 0)
        frames = self.page('Module.page.frames')
        self.driver.find_element(By.ID, 'again').click()
        self.wait_for('Module.page.running && Module.page.frames > %d' % frames, 'a new start')
        self.assertFalse(notice.is_displayed())
        self.settle()
        # Taps on the choices of the start prompts type their digits.
        self.tap(20, 44)  # "2. VGA", row 6 of the 80-column start screen
        self.tap(244, 100)  # "2. TWO", row 13 of the board's panel
        self.assert_shows_headless(['2', '2'])

    def test_b_the_page_keys_stay_the_page_s_and_the_picture_follows_its_size(self):
        self.load()
        self.type_keys(['2', '2'])
        def alt_enter():
            ActionChains(self.driver, duration=0).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        alt_enter()
        self.wait_for('document.fullscreenElement !== null', 'full screen')
        self.settle()
        alt_enter()
        self.wait_for('document.fullscreenElement === null', 'the end of full screen')
        self.settle()
        # The game saw no Enter: the cursor's square holds no new message or disc.
        self.assert_shows_headless(['2', '2'])

        for width, height in ((1000, 500), (500, 900)):
            self.driver.set_window_size(width, height)
            self.wait_for('Module.page.canvas.width === Math.round(Module.page.canvas.clientWidth'
                          ' * devicePixelRatio) && Module.page.shown.x + Module.page.shown.width'
                          ' <= Module.page.canvas.width', 'the picture at %dx%d' % (width, height))
            self.settle()
            shown = self.page('Module.page.shown')
            canvas = self.page('[Module.page.canvas.width, Module.page.canvas.height]')
            # 4:3, centred, touching two opposite edges.
            self.assertLessEqual(abs(shown['width'] * 3 - shown['height'] * 4), 4, shown)
            self.assertLessEqual(abs(2 * shown['x'] + shown['width'] - canvas[0]), 1, (shown, canvas))
            self.assertLessEqual(abs(2 * shown['y'] + shown['height'] - canvas[1]), 1, (shown, canvas))
            self.assertTrue(shown['width'] == canvas[0] or shown['height'] == canvas[1], (shown, canvas))

    def test_c_a_whole_game_by_taps_ends_as_its_keys_do(self):
        actions = whole_game()
        self.assertGreater(len(actions), 90)
        self.load()
        self.tap(20, 44)  # "2. VGA"
        self.tap(244, 100)  # "2. TWO"
        for action in actions:
            if action is None:
                self.tap(252, 156)  # the "P"ass legend
            else:
                column, row = action
                self.tap(20 * column + 5, 16 * row + 7)
        self.assert_shows_headless(['2', '2'] + walk_tokens(actions) + ['wait:3000'])
        # The touch key N answers the final prompt and ends the program.
        self.driver.find_element(By.CSS_SELECTOR, '#bar button[data-key="n"]').click()
        self.wait_for('!Module.page.running', 'the program to end')
        self.assertEqual(self.page('Module.page.status'), 0)

    def test_d_a_tap_where_nothing_is_does_not_cut_a_pause_short(self):
        self.load()
        self.type_keys(['2', '2'])
        before = self.source_picture()
        # The cursor stands on square (5, 5), which holds a disc from the start:
        # "OCCUPIED!" stands for a second.
        self.type_keys([Keys.ENTER])
        occupied = self.source_picture()
        self.assertNotEqual(occupied, before)
        self.tap(300, 190)  # nothing is there
        time.sleep(0.3)
        # Compared whole, not dumped: a picture is 192,000 bytes.
        self.assertTrue(self.source_picture() == occupied, 'the tap ended the pause')
        time.sleep(1.0)
        self.assertTrue(self.source_picture() == before, 'the pause did not end')


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
