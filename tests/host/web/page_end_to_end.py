#!/usr/bin/python3
"""End-to-end test of the page in headless Chromium, driven by Selenium.

Serves the built page on 127.0.0.1, types a short two-player game and compares the
picture the page shows (its 320 by 200 source canvas) with the headless shot of the same
keys pixel for pixel, checks the screenshot button's PNG, presses Q, checks the end
notice and starts again without a reload.

usage: page_end_to_end.py SITE_FOLDER TAVERIN_BINARY
"""
import os
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from chromium_page import (QuietHandler, SharedChromium, headless_shot, read_png, url_of,
                           walk_tokens, whole_game)

SITE, TAVERIN = sys.argv[1], sys.argv[2]
# The opening of a two-player game on the VGA board: Blue takes the square two to the
# right of the cursor, Red the one above Blue's first disc.
OPENING = [('2', '2'), ('2', '2'),
           (Keys.ARROW_RIGHT, 'Right'), (Keys.ARROW_RIGHT, 'Right'), (Keys.ENTER, 'Enter'),
           (Keys.ARROW_LEFT, 'Left'), (Keys.ARROW_LEFT, 'Left'), (Keys.ARROW_UP, 'Up'),
           (Keys.ENTER, 'Enter')]


class PageTest(SharedChromium, unittest.TestCase):
    SITE, TAVERIN = SITE, TAVERIN

    def type_keys(self, keys):
        for key in keys:
            ActionChains(self.driver, duration=0).send_keys(key).perform()
            self.settle()

    def load(self):
        super().load(url_of(self.server))

    def test_a_game_by_keys_shows_the_headless_picture_and_ends(self):
        self.load()
        # Everything the page needs comes from its own folder.
        origin = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        fetched = self.page('performance.getEntriesByType("resource").map(e => e.name)')
        self.assertEqual([name for name in fetched if not name.startswith(origin)], [])
        # The page and its program, then the service worker, which fetches them again
        # for its cache with the manifest and icons; all of them files of the folder.
        self.wait_for('navigator.serviceWorker.controller !== null', 'the service worker')
        self.assertLessEqual({'/', '/taverin.js', '/taverin.wasm', '/sw.js', '/manifest.webmanifest'},
                             QuietHandler.requested)
        self.assertLessEqual(QuietHandler.requested,
                             {'/'} | {'/' + name for name in os.listdir(SITE)} - {'/index.html'})
        self.type_keys(key for key, _ in OPENING)

        self.assert_shows_headless([token for _, token in OPENING])

        # A tap on a square walks the cursor box there and places Blue's disc, as the
        # keys Left, Down and Enter do; a tap on the "P"ass legend passes.
        self.tap(85, 87)
        self.assert_shows_headless([token for _, token in OPENING] + ['Left', 'Down', 'Enter'])
        self.tap(252, 156)
        self.assert_shows_headless([token for _, token in OPENING] + ['Left', 'Down', 'Enter', 'p'])
        width, height, palette, indices = read_png(headless_shot(TAVERIN,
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
        # A tap on the N of "ANOTHER GAME [Y/N]" answers it and ends the program.
        self.click_at(*self.client_point(16 * 8 + 4, 24 * 8 + 4))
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
