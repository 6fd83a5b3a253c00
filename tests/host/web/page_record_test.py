#!/usr/bin/python3
"""The page's recordings in headless Chromium, replayed by the headless program: a game
against the computer recorded from the display prompt with the Record button (keys, a
tap, Esc while the computer works, screenshots on the way) and ended by Alt+R; then a
recording asked for in play, which begins at the next start, of a game of two players
that Q ends. Each script, replayed as its first line says, gives every screenshot of the
page as its shot and the page's last picture as the last shot.

usage: page_record_test.py SITE_FOLDER TAVERIN_BINARY
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from chromium_page import SharedChromium, read_png, screenshot_picture, square_pixel, url_of

SITE, TAVERIN = sys.argv[1], sys.argv[2]


class PageRecordTest(SharedChromium, unittest.TestCase):
    SITE, TAVERIN = SITE, TAVERIN

    def setUp(self):
        self.load(url_of(self.server))
        self.screenshots = []  # (name, PNG bytes, the page's picture then)

    def quit(self):
        """Q: the program ends."""
        ActionChains(self.driver, duration=0).send_keys('q').perform()
        self.wait_for('!Module.page.running', 'the program to end')

    def type_keys(self, keys, pause=0.0):
        for key in keys:
            ActionChains(self.driver, duration=0).send_keys(key).perform()
            self.settle()
            time.sleep(pause)

    def record_button(self):
        return self.driver.find_element(By.ID, 'record')

    def screenshot(self):
        """Alt+S: the page downloads the screenshot under the name the program gave it."""
        self.page('Module.page.last = null')
        ActionChains(self.driver, duration=0).key_down(Keys.ALT).send_keys('s').key_up(Keys.ALT).perform()
        self.wait_for('Module.page.last !== null', 'the screenshot')
        self.settle()
        name = self.page('Module.page.last.name')
        self.assertRegex(name, r'^taverin-\d{4}(-\d\d){5}(-\d+)?\.png$')
        png = bytes(self.page('Array.from(Module.page.last.bytes)'))
        self.screenshots.append((name, png, self.source_picture()))

    def keys_at_once(self, *keys):
        """Keys that reach the program together, as a browser hands over keys pressed while
        the program was busy: each through the page's own keydown, before it wakes."""
        self.driver.execute_script(
            'var wake = Module.page.wake; Module.page.wake = null;'
            'arguments[0].forEach(function (k) {'
            ' window.dispatchEvent(new KeyboardEvent("keydown", { key: k[0], code: k[1] })); });'
            'Module.page.wake = wake; if (wake) wake();', [list(key) for key in keys])
        self.settle()

    def replay(self, script):
        """Replays `script` as its first line says, in a folder of its own: the shots'
        folder."""
        first = script.split('\n', 1)[0]
        match = re.fullmatch(r'# taverin --headless (taverin-\d{4}(?:-\d\d){5}\.txt) '
                             r'--time \d\d:\d\d:\d\d\.\d\d --adapter vga', first)
        self.assertTrue(match, first)
        self.assertEqual(match.group(1), self.page('Module.page.last.name'))
        folder = tempfile.mkdtemp(prefix='taverin-page-record-')
        with open(os.path.join(folder, match.group(1)), 'w') as f:
            f.write(script)
        words = shlex.split(first[2:])
        run = subprocess.run([TAVERIN] + words[1:], cwd=folder, capture_output=True, timeout=60)
        self.assertEqual((run.returncode, run.stderr), (0, b''))
        return folder

    def assert_replayed(self, folder):
        """Every screenshot is its shot, and the page showed the shot's picture then."""
        self.assertGreater(len(self.screenshots), 0)
        for name, png, shown in self.screenshots:
            with open(os.path.join(folder, name), 'rb') as f:
                shot = f.read()
            self.assertTrue(read_png(png) == screenshot_picture(shot), name + ' is not its shot')
            self.assert_shows(shot, shown)

    def test_a_a_game_against_the_computer_recorded_from_the_start(self):
        # Record at the display prompt: the recording begins at once.
        self.record_button().click()
        self.wait_for('document.getElementById("record").textContent === "Stop recording"',
                      'the recording')
        self.assertEqual(self.record_button().get_attribute('aria-pressed'), 'true')
        self.type_keys(['2', '1', Keys.ARROW_RIGHT, Keys.ARROW_RIGHT], pause=0.1)
        # Blue takes column 7, row 5, and Esc comes while the computer works: the count.
        self.keys_at_once(('Enter', 'Enter'), ('Escape', 'Escape'))
        time.sleep(0.3)
        # In play, Esc would have ended the program.
        self.assertTrue(self.page('Module.page.running'))
        self.screenshot()
        # Another game: Blue's move and the computer's, a tap on a square, its message.
        self.type_keys(['y', '1', Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER], pause=0.15)
        self.screenshot()
        self.tap(*square_pixel(4, 6))
        time.sleep(1.3)
        self.settle()
        self.screenshot()
        # Alt+R ends the recording and downloads its script.
        ActionChains(self.driver, duration=0).key_down(Keys.ALT).send_keys('r').key_up(Keys.ALT).perform()
        self.wait_for('document.getElementById("record").textContent === "Record"', 'the end')
        script = self.page('Module.page.lastScript')
        self.assertIn('Esc', script)
        self.assertTrue(script.endswith('# the end of the run\n'), script)
        self.assert_replayed(self.replay(script))

    def test_b_a_recording_asked_for_in_play_begins_at_the_next_start(self):
        self.type_keys(['2', '2', Keys.ARROW_DOWN])
        self.record_button().click()
        self.wait_for('document.getElementById("record").textContent === "Record from the next start"',
                      'the recording to wait for the next start')
        self.quit()
        self.assertIsNone(self.page('Module.page.lastScript || null'))
        self.driver.find_element(By.ID, 'again').click()
        self.wait_for('Module.page.running && Module.page.frames > 0', 'a new start')
        self.settle()
        self.assertEqual(self.record_button().text, 'Stop recording')
        # Blue at column 4, row 6; Red at column 4, row 7; a tap for Blue at column 6, row 4.
        self.type_keys(['2', '2', Keys.ARROW_DOWN, Keys.ARROW_LEFT, Keys.ENTER, Keys.ARROW_DOWN,
                        Keys.ENTER], pause=0.05)
        self.screenshot()
        self.tap(*square_pixel(6, 4))
        self.screenshot()
        # Q ends the program, and the script comes with its end.
        self.quit()
        script = self.page('Module.page.lastScript')
        self.assertEqual(self.record_button().text, 'Record')
        self.assertIn('q', script.rstrip('\n').split('\n')[-2].split(), script)
        self.assert_replayed(self.replay(script))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
