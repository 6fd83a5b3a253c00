#!/usr/bin/python3
"""Every key a script names, pressed at the page in headless Chromium, reaches the
program as the script presses it.

WebDriver presses each as the keys of a US keyboard make it (the browser's keydown with
its key, code and Shift; Enter from both blocks, the keypad's navigation keys with Num
Lock off), from the page's keydown listener on; the test takes the presses where the
page hands them to the program, which hears none of them. The script's presses come
from the script reader itself (script_keys).

usage: page_typing_test.py SITE_FOLDER SCRIPT_KEYS
"""
import subprocess
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from chromium_page import SharedChromium, url_of

SITE, SCRIPT_KEYS = sys.argv[1], sys.argv[2]
# The WebDriver keys that press each named key; the keypad's navigation keys are
# WebDriver's "R_" keys. Every other token is the character it types.
NAMED = {
    'Hash': ['#'], 'Space': [' '], 'Enter': [Keys.RETURN, Keys.ENTER], 'Esc': [Keys.ESCAPE],
    'Tab': [Keys.TAB], 'Backspace': [Keys.BACKSPACE],
    'Up': [Keys.ARROW_UP, '\ue059'], 'Down': [Keys.ARROW_DOWN, '\ue05b'],
    'Left': [Keys.ARROW_LEFT, '\ue058'], 'Right': [Keys.ARROW_RIGHT, '\ue05a'],
    'Home': [Keys.HOME, '\ue057'], 'End': [Keys.END, '\ue056'],
    'PgUp': [Keys.PAGE_UP, '\ue054'], 'PgDn': [Keys.PAGE_DOWN, '\ue055'],
    'Ins': [Keys.INSERT, '\ue05c'], 'Del': [Keys.DELETE, '\ue05d'],
}
NAMED.update({'F%d' % n: [getattr(Keys, 'F%d' % n)] for n in range(1, 13)})


def script_presses():
    """(token, (code, scan)) of every token a script names a key by."""
    out = subprocess.run([SCRIPT_KEYS], check=True, capture_output=True, text=True).stdout
    return [(token, (int(code), int(scan)))
            for token, code, scan in (line.split(' ') for line in out.splitlines())]


class PageTypingTest(SharedChromium, unittest.TestCase):
    SITE = SITE

    def test_every_key_a_script_names_reaches_the_program_as_the_script_presses_it(self):
        self.load(url_of(self.server))
        # The program hears nothing: the presses stop where the page hands them over.
        self.driver.execute_script(
            'var queue = Module.page.queue; Module.page.handed = [];'
            'Module.page.queue = function (kind, a, b) {'
            '  if (kind === Module.page.numbers.event.key) Module.page.handed.push([a, b]);'
            '  else queue(kind, a, b); };')
        pressed, tokens, expected = [], [], []
        for token, press in script_presses():
            keys = NAMED.get(token, [token] if len(token) == 1 else None)
            self.assertIsNotNone(keys, 'no key given for ' + token)
            for key in keys:
                pressed.append(key)
                tokens.append(token)
                expected.append('%s %r' % (token, press))
        ActionChains(self.driver, duration=0).send_keys(*pressed).perform()
        # Each key's events have been handled when perform returns; a little longer for
        # a slow machine, then whatever has come is compared.
        deadline = time.monotonic() + 5
        while self.page('Module.page.handed.length') < len(pressed) and time.monotonic() < deadline:
            time.sleep(0.05)
        handed = self.page('Module.page.handed')
        self.assertEqual(['%s %r' % (token, tuple(press)) for token, press in zip(tokens, handed)],
                         expected)
        self.assertTrue(self.page('Module.page.running'))
        self.assertEqual(self.chromium.uncaught_errors(), [])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
