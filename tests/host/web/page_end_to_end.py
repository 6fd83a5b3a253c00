#!/usr/bin/python3
"""End-to-end test of the page in headless Chromium, driven by Selenium.

Serves the built page on 127.0.0.1, types a short two-player game and compares the
picture the page shows (its 320 by 200 source canvas) with the headless shot of the same
keys pixel for pixel, checks the screenshot button's PNG against the window's screenshot
of the same picture, presses Q, checks the end notice and starts again without a reload;
checks what the live region tells of a game, and that the canvas painted part by part is the
picture painted whole.

usage: page_end_to_end.py SITE_FOLDER TAVERIN_BINARY WINDOW_SCREENSHOT
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from chromium_page import (PASS_LEGEND, REPLAY_N, TWO_PLAYERS, VGA_CHOICE, QuietHandler,
                           screenshot_picture,
                           SharedChromium, headless_shot, read_png, square_pixel, url_of,
                           walk_tokens, whole_game)

SITE, TAVERIN, WINDOW_SCREENSHOT = sys.argv[1], sys.argv[2], sys.argv[3]
# The opening of a two-player game on the VGA board: Blue takes the square two to the
# right of the cursor, Red the one above Blue's first disc.
OPENING = [('2', '2'), ('2', '2'),
           (Keys.ARROW_RIGHT, 'Right'), (Keys.ARROW_RIGHT, 'Right'), (Keys.ENTER, 'Enter'),
           (Keys.ARROW_LEFT, 'Left'), (Keys.ARROW_LEFT, 'Left'), (Keys.ARROW_UP, 'Up'),
           (Keys.ENTER, 'Enter')]


def chunks(png):
    """The chunk types of a PNG, each chunk's CRC checked."""
    at, types = 8, []
    while at < len(png):
        length, kind = struct.unpack('>I4s', png[at:at + 8])
        crc, = struct.unpack('>I', png[at + 8 + length:at + 12 + length])
        assert zlib.crc32(png[at + 4:at + 8 + length]) == crc, 'bad CRC in ' + str(kind)
        types.append(kind.decode())
        at += 12 + length
    return types


def window_screenshot(shot):
    """The window's screenshot file of a graphics-mode PNG shot's picture."""
    with tempfile.TemporaryDirectory(prefix='taverin-screenshot-') as folder:
        with open(os.path.join(folder, 'shot.png'), 'wb') as f:
            f.write(shot)
        out = os.path.join(folder, 'window.png')
        subprocess.run([WINDOW_SCREENSHOT, os.path.join(folder, 'shot.png'), out], check=True)
        with open(out, 'rb') as f:
            return f.read()


class PageTest(SharedChromium, unittest.TestCase):
    SITE, TAVERIN = SITE, TAVERIN

    def type_keys(self, keys):
        for key in keys:
            ActionChains(self.driver, duration=0).send_keys(key).perform()
            self.settle()

    def load(self):
        super().load(url_of(self.server))

    def screenshot(self, take):
        """The PNG the page downloads when `take` is called."""
        self.page('Module.page.lastShot = null')
        take()
        self.wait_for('Module.page.lastShot !== null', 'the screenshot')
        return bytes(self.page('Array.from(Module.page.lastShot)'))

    def assert_is_screenshot_of(self, png, shot):
        """`png` is the window's screenshot of the headless `shot`'s screen: 8-bit
        paletted, no ancillary chunks, its pixels and palette."""
        self.assertEqual(chunks(png), ['IHDR', 'PLTE', 'IDAT', 'IEND'])
        self.assertTrue(read_png(png) == screenshot_picture(shot), 'the screenshot differs')

    def test_a_game_by_keys_shows_the_headless_picture_and_ends(self):
        self.load()
        # PrintScreen takes the screenshot of the text screen too: 640 by 200 pixels
        # made 1600 by 1200, in the 16 colours of the EGA mode.
        png = self.screenshot(lambda: self.press_keys(('PrintScreen', 'PrintScreen')))
        self.assert_is_screenshot_of(png, headless_shot(TAVERIN, []))
        self.assertEqual(len(read_png(png)[2]), 16)
        # Everything the page needs comes from its own folder.
        origin = url_of(self.server)
        fetched = self.page('performance.getEntriesByType("resource").map(e => e.name)')
        self.assertEqual([name for name in fetched if not name.startswith(origin)], [])
        # The page and its program, then the service worker, which keeps them for play
        # without the network with the manifest and icons; all of them files of the folder.
        self.wait_for('navigator.serviceWorker.controller !== null', 'the service worker')
        self.assertLessEqual({'/', '/taverin.js', '/taverin.wasm', '/sw.js', '/manifest.webmanifest'},
                             QuietHandler.requested)
        self.assertLessEqual(QuietHandler.requested,
                             {'/'} | {'/' + name for name in os.listdir(SITE)} - {'/index.html'})
        self.type_keys(key for key, _ in OPENING)

        self.assert_shows_headless([token for _, token in OPENING])

        # A tap on a square walks the cursor box there and places Blue's disc, as the
        # keys Left, Down and Enter do; a tap on the "P"ass legend passes.
        self.tap(*square_pixel(4, 5))
        self.assert_shows_headless([token for _, token in OPENING] + ['Left', 'Down', 'Enter'])
        self.tap(*PASS_LEGEND)
        self.assert_shows_headless([token for _, token in OPENING] + ['Left', 'Down', 'Enter', 'p'])
        shot = headless_shot(TAVERIN, [token for _, token in OPENING] + ['Left', 'Down', 'Enter', 'p'])

        # The screenshot button downloads the window's screenshot of the same picture,
        # compressed about as well as the window's file.
        png = self.screenshot(lambda: self.driver.find_element(By.ID, 'screenshot').click())
        self.assert_is_screenshot_of(png, shot)
        window = window_screenshot(shot)
        self.assertTrue(read_png(png) == read_png(window), 'the window saves another picture')
        self.assertLessEqual(len(png), 1.2 * len(window), (len(png), len(window)))

        # Q ends the program; the notice offers a new start without a reload.
        ActionChains(self.driver, duration=0).send_keys('q').perform()
        self.wait_for('!Module.page.running', 'the program to end')
        notice = self.driver.find_element(By.ID, 'notice')
        self.assertTrue(notice.is_displayed())
        self.assertEqual(self.driver.find_element(By.ID, 'notice-text').text, 'TAVERIN has ended.')
        self.assertEqual(self.page('Module.page.status'), 0)
        # Nothing of the game stays readable beneath the notice: it covers the page, on
        # black, over a canvas made black.
        self.assertEqual(self.page('(function (r) { return [r.left, r.top, r.right, r.bottom]; })'
                                   '(document.getElementById("notice").getBoundingClientRect())'),
                         self.page('[0, 0, innerWidth, innerHeight]'))
        self.assertEqual(self.page('getComputedStyle(document.getElementById("notice")).backgroundColor'),
                         'rgb(0, 0, 0)')
        self.assertTrue(self.page('(function (c) { var d = c.getContext("2d").getImageData(0, 0, c.width,'
                                  ' c.height).data; for (var i = 0; i < d.length; i += 4)'
                                  ' if (d[i] || d[i + 1] || d[i + 2]) return false; return true; })'
                                  '(Module.page.canvas)'))
        frames = self.page('Module.page.frames')
        self.driver.find_element(By.ID, 'again').click()
        self.wait_for('Module.page.running && Module.page.frames > %d' % frames, 'a new start')
        self.assertFalse(notice.is_displayed())
        self.settle()
        # Taps on the choices of the start prompts type their digits.
        self.tap(*VGA_CHOICE)
        self.tap(*TWO_PLAYERS)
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
            self.resize(width, height)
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
        # Everything the live region says from here on.
        self.page('(function (region) { window.said = [];'
                  ' new MutationObserver(function () { said.push(region.textContent); })'
                  '   .observe(region, { childList: true, characterData: true, subtree: true }); })'
                  '(document.getElementById("spoken"))')
        self.tap(*VGA_CHOICE)
        self.tap(*TWO_PLAYERS)
        for action in actions:
            self.tap(*(PASS_LEGEND if action is None else square_pixel(*action)))
        self.assert_shows_headless(['2', '2'] + walk_tokens(actions) + ['wait:3000'])
        # The last move and the count are said at once, as the screen shows them.
        last = actions[-1]
        self.assertRegex(self.spoken(), r'^(Blue|Red) plays row %d, column %d and turns \d+ discs?\.\n'
                         r'FINAL\nSCORE\nBLUE: 51\nRED: 49\nBLUE WINS!\nANOTHER GAME \[Y/N\]$'
                         % (last[1], last[0]))
        # Every line said is a text of the screen or a sentence of the game.
        line = re.compile(r'TAVERIN|PLAYERS|1\. ONE|2\. TWO|"P"ass|"Q"uit|FINAL|SCORE|BLUE: \d+|'
                          r'RED: \d+|BLUE WINS!|ANOTHER GAME \[Y/N\]|'
                          r'(Blue|Red) plays row \d+, column \d+ and turns \d+ discs?\.|'
                          r'(Blue|Red) passes\.|(Blue|Red) to move\.|Discs: Blue \d+, Red \d+\.|'
                          r'Row \d+, column \d+: (Blue|Red|empty)\.|')
        said = self.page('said')
        self.assertGreater(len(said), len(actions))
        self.assertEqual([text for text in said for text in text.split('\n')
                          if not line.fullmatch(text)], [])
        # Each move was said, in order.
        moves = [(int(m.group(2)), int(m.group(1))) for text in said
                 for m in re.finditer(r'plays row (\d+), column (\d+)', text)]
        self.assertEqual(moves, [action for action in actions if action is not None])
        # A tap on the N of "ANOTHER GAME [Y/N]" answers it and ends the program.
        self.click_at(*self.client_point(*REPLAY_N))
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

    def test_e_the_live_region_tells_the_game(self):
        self.load()
        self.assertEqual(self.spoken(), 'TAVERIN - Reversi on a 10 by 10 board\nSelect Video Type\n'
                                        '1. EGA\n2. VGA')
        self.assertEqual(self.page('document.getElementById("spoken").getAttribute("aria-live")'),
                         'polite')
        self.type_keys(['2'])
        self.assertEqual(self.spoken(), 'TAVERIN\nPLAYERS\n1. ONE\n2. TWO')
        self.type_keys(['1'])
        self.assertEqual(self.spoken(), '"P"ass\n"Q"uit\nDiscs: Blue 2, Red 2.\nBlue to move.\n'
                                        'Row 5, column 5: Blue.')
        # A cursor step, then another after a rest: each square as it is reached.
        time.sleep(0.4)
        self.type_keys([Keys.ARROW_RIGHT])
        self.assertEqual(self.spoken(), 'Row 5, column 6: Red.')
        time.sleep(0.4)
        self.type_keys([Keys.ARROW_RIGHT])
        self.assertEqual(self.spoken(), 'Row 5, column 7: empty.')
        # Blue's move and the computer's, each told apart, in one frame.
        self.type_keys([Keys.ENTER])
        self.assertRegex(self.spoken(), r'^Blue plays row 5, column 7 and turns 1 disc\.\n'
                                        r'Red (plays row \d+, column \d+ and turns 1 disc|passes)\.\n'
                                        r'Discs: Blue \d, Red \d\.\nBlue to move\.$')
        # Steps of a held key say the square where the cursor stops.
        self.press_tokens(['Up'] * 4)
        self.wait_for('document.getElementById("spoken").textContent.startsWith("Row 1, column 7")',
                      'the square where the cursor stopped', seconds=3)
        # A pass, and the computer's turn after it.
        self.type_keys(['p'])
        self.assertRegex(self.spoken(), r'^Blue passes\.\n(Red plays row \d+, column \d+ and turns '
                                        r'\d+ discs?|Red passes)\.\n(Discs: Blue \d+, Red \d+\.\n)?'
                                        r'Blue to move\.$')
        # Enter on the square under the cursor, empty, that brackets nothing.
        self.type_keys([Keys.ENTER])
        self.assertEqual(self.spoken(), 'ILLEGAL\nMOVE!')
        self.wait_for('document.getElementById("spoken").textContent === ""',
                      'the end of "ILLEGAL MOVE!"', seconds=3)
        self.assertIn('read out', self.page('document.getElementById("screen").getAttribute("aria-label")'))

    def canvas_differences(self):
        """How many of the canvas's pixels differ from the source picture painted whole
        by the same two steps (nearest enlargement by the smallest integer that covers
        the 4:3 rectangle, then a smooth draw into it, on black), in one go."""
        return self.page(
            '(function () { var p = Module.page, c = p.canvas, s = p.shown;'
            ' var scale = Math.max(Math.ceil(s.width / p.source.width), Math.ceil(s.height / p.source.height));'
            ' var big = document.createElement("canvas");'
            ' big.width = p.source.width * scale; big.height = p.source.height * scale;'
            ' var b = big.getContext("2d"); b.imageSmoothingEnabled = false;'
            ' b.drawImage(p.source, 0, 0, big.width, big.height);'
            ' var whole = document.createElement("canvas"); whole.width = c.width; whole.height = c.height;'
            ' var w = whole.getContext("2d"); w.fillStyle = "#000"; w.fillRect(0, 0, c.width, c.height);'
            ' w.imageSmoothingEnabled = true; w.imageSmoothingQuality = "low";'
            ' w.drawImage(big, s.x, s.y, s.width, s.height);'
            ' var one = w.getImageData(0, 0, c.width, c.height).data;'
            ' var other = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;'
            ' var n = 0; for (var i = 0; i < one.length; i += 4)'
            '   if (one[i] !== other[i] || one[i + 1] !== other[i + 1] || one[i + 2] !== other[i + 2]) n++;'
            ' return n; })()')

    def test_f_the_canvas_painted_in_parts_is_the_picture_painted_whole(self):
        self.load()
        # Sizes whose scales leave every kind of remainder, a wide and a tall one.
        sizes = ((800, 700), (1001, 733), (1280, 800), (517, 911))
        # The text screen's cursor blinks: each blink paints its cell.
        for size in sizes:
            with self.subTest(screen='text', size=size):
                self.resize(*size)
                frames = self.page('Module.page.frames')
                self.wait_for('Module.page.frames >= %d' % (frames + 3), 'three blinks')
                self.assertEqual(self.canvas_differences(), 0)
        self.type_keys(['2', '2'])
        for size in sizes:
            with self.subTest(screen='board', size=size):
                self.resize(*size)
                # Cursor steps, a disc placed and its line flipped (or a message), a
                # message and its end.
                for keys in ([Keys.ARROW_RIGHT], [Keys.ARROW_DOWN, Keys.ARROW_LEFT],
                             [Keys.ARROW_UP, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER],
                             [Keys.ENTER]):
                    self.type_keys(keys)
                    self.assertEqual(self.canvas_differences(), 0, keys)
                time.sleep(1.2)
                self.settle()
                self.assertEqual(self.canvas_differences(), 0, 'after the message')

    def test_g_without_the_browser_s_deflate_there_is_no_screenshot_and_no_fault(self):
        script = self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
            'source': 'delete window.CompressionStream;'})
        try:
            self.chromium.uncaught_errors()  # those of the tests before
            self.load()
            self.assertFalse(self.driver.find_element(By.ID, 'screenshot').is_displayed())
            self.press_keys(('PrintScreen', 'PrintScreen'), ('2', 'Digit2'))
            self.settle()
            self.assert_shows_headless(['2'])
            self.assertIsNone(self.page('Module.page.lastShot'))
            self.assertEqual(self.chromium.uncaught_errors(), [])
        finally:
            self.driver.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument', script)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
