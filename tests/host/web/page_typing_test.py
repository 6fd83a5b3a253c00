#!/usr/bin/python3
"""Every key a script names, pressed at the page in headless Chromium, reaches the
program as the script presses it; and the presses on other keyboard layouts give what
the window gives for them (tests/host/keys_on_other_layouts.txt).

WebDriver presses each as the keys of a US keyboard make it (the browser's keydown with
its key, code and Shift; Enter from both blocks, the keypad's navigation keys with Num
Lock off), from the page's keydown listener on; the test takes the presses where the
page hands them to the program, which hears none of them. The script's presses come
from the script reader itself (script_keys).

usage: page_typing_test.py SITE_FOLDER SCRIPT_KEYS
"""
import os
import subprocess
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from chromium_page import SharedChromium, url_of

SITE, SCRIPT_KEYS = sys.argv[1], sys.argv[2]
LAYOUT_PRESSES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                              'keys_on_other_layouts.txt')
# The modifier keys as the browser reports them: key, code, and the modifiers of
# DevTools' key events they hold (Alt 1, Ctrl 2). A layout with AltGr reports its right
# Alt as AltGraph, which is no modifier of these.
HELD = {'Alt': ('Alt', 'AltLeft', 1), 'Ctrl': ('Control', 'ControlLeft', 2),
        'AltRight': ('Alt', 'AltRight', 1), 'AltGr': ('AltGraph', 'AltRight', 0)}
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

    def test_presses_on_other_layouts_give_what_the_window_gives(self):
        self.load(url_of(self.server))
        # What the page queues for the program, which hears none of it.
        self.driver.execute_script(
            'Module.page.handed = [];'
            'Module.page.queue = function (kind, a, b) { Module.page.handed.push([kind, a, b]); };'
            'Module.page.toggleFullscreen = function () {'
            '  Module.page.handed.push(["full screen"]); };')
        numbers = self.page('Module.page.numbers.event')

        def key_event(kind, key, code, modifiers):
            self.driver.execute_cdp_cmd('Input.dispatchKeyEvent', {
                'type': kind, 'key': key, 'code': code, 'modifiers': modifiers})

        expected, given = [], []
        with open(LAYOUT_PRESSES, encoding='utf-8') as f:
            for line in f:
                if not line.strip() or line.startswith('#'):
                    continue
                layout, held, place, key, outcome = line.split(None, 4)
                name = '%s %s+%s: ' % (layout, held, place)
                expected.append(name + outcome.strip())
                self.page('Module.page.handed = []')
                held_key, held_code, modifiers = HELD[held]
                key_event('rawKeyDown', held_key, held_code, modifiers)
                key_event('rawKeyDown', key, place, modifiers)
                key_event('keyUp', key, place, modifiers)
                key_event('keyUp', held_key, held_code, 0)
                outcomes = []
                for handed in self.page('Module.page.handed'):
                    if handed[0] == numbers['key']:
                        outcomes.append('press %d %d' % (handed[1], handed[2]))
                    elif handed[0] == numbers['screenshot']:
                        outcomes.append('screenshot')
                    else:
                        outcomes.append(str(handed))
                given.append(name + (', '.join(outcomes) or 'nothing'))
        self.assertEqual(given, expected)
        self.assertEqual(self.chromium.uncaught_errors(), [])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
