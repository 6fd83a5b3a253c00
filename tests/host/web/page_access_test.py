#!/usr/bin/python3
"""The page for every player, in headless Chromium: its layout on every shape of screen
(the picture as large as the shape allows, every button whole, readable and apart from
the picture, the help readable and in sight), every control reached by Tab with a
visible focus and the game's keys kept on the picture, and axe-core's rules, with no
violation.

usage: page_access_test.py SITE_FOLDER TAVERIN_BINARY AXE_MIN_JS
"""
import os
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from chromium_page import SharedChromium, url_of

SITE, TAVERIN, AXE = sys.argv[1], sys.argv[2], sys.argv[3]
# Width, height and whether a finger plays: desktops and laptops of 4:3, 5:4 and wider
# shapes, a tablet held either way, phones held either way.
SHAPES = [(1024, 768, False), (1280, 1024, False), (1366, 768, False), (1440, 900, False),
          (1920, 1080, False), (1024, 768, True), (768, 1024, True), (360, 640, True),
          (390, 844, True), (844, 390, True)]
TOUCH_TARGET = 44  # CSS pixels
# Where the page stands, in CSS pixels: the picture, every shown button (its id or key,
# box, and whether its label overflows it), the help's box and its lines.
LAYOUT = '''return (function () {
  var c = Module.page.canvas, s = Module.page.shown, b = c.getBoundingClientRect();
  var r = b.width / c.width, help = document.getElementById('help');
  var buttons = Array.from(document.querySelectorAll('button'))
    .filter(function (e) { return e.offsetParent !== null; })
    .map(function (e) { return { name: e.id || e.dataset.key, box: e.getBoundingClientRect().toJSON(),
                                 overflows: e.scrollWidth > e.clientWidth || e.scrollHeight > e.clientHeight }; });
  // Each item of the help: its words, and the lines its text takes.
  var items = Array.from(help.querySelectorAll('li')).map(function (item) {
    var range = document.createRange();
    range.selectNodeContents(item);
    var tops = Array.from(range.getClientRects()).map(function (box) { return box.top; })
      .sort(function (a, b) { return a - b; });
    var lines = tops.filter(function (top, i) { return i === 0 || top - tops[i - 1] > 4; });
    return { words: item.textContent.trim().split(/\\s+/).length, lines: lines.length };
  });
  return { picture: { left: b.left + s.x * r, top: b.top + s.y * r, width: s.width * r,
                      height: s.height * r },
           buttons: buttons, help: help.hidden ? null : help.getBoundingClientRect().toJSON(),
           items: items, layout: document.body.className,
           scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight] };
})();'''


def overlap(a, b):
    return (min(a['left'] + a['width'], b['left'] + b['width']) - max(a['left'], b['left']) > 0.5 and
            min(a['top'] + a['height'], b['top'] + b['height']) - max(a['top'], b['top']) > 0.5)


class AccessTest(SharedChromium, unittest.TestCase):
    SITE, TAVERIN = SITE, TAVERIN

    def emulate(self, width, height, touch):
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 2 if touch else 1,
            'mobile': touch})
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {
            'enabled': touch, 'maxTouchPoints': 5})

    def start(self, width=1280, height=800, touch=False):
        self.emulate(width, height, touch)
        self.load(url_of(self.server))

    def layout(self):
        return self.driver.execute_script(LAYOUT)

    def test_every_shape_shows_the_picture_large_and_every_control_whole(self):
        for width, height, touch in SHAPES:
            with self.subTest(width=width, height=height, touch=touch):
                self.start(width, height, touch)
                self.press_tokens(['2', '2'])
                self.settle()
                shown = self.layout()
                picture = shown['picture']
                # Whole and as large as the shape allows: it spans the width or the
                # height but for the keys' row.
                self.assertGreaterEqual(picture['left'], -0.5)
                self.assertGreaterEqual(picture['top'], -0.5)
                self.assertLessEqual(picture['left'] + picture['width'], width + 0.5)
                self.assertLessEqual(picture['top'] + picture['height'], height + 0.5)
                self.assertGreaterEqual(max(picture['width'] / width, picture['height'] / height),
                                        0.9, shown['layout'])
                self.assertEqual(shown['scroll'], [width, height])
                names = [button['name'] for button in shown['buttons']]
                for name in ('1', '2', 'p', 'y', 'n', 'esc', 'help-button', 'fullscreen',
                             'screenshot'):
                    self.assertIn(name, names)
                for button in shown['buttons']:
                    box = button['box']
                    self.assertFalse(button['overflows'], button['name'])
                    self.assertGreaterEqual(min(box['width'], box['height']), TOUCH_TARGET,
                                            button['name'])
                    self.assertFalse(overlap(box, picture), button['name'])
                    # The game's keys and Esc are in sight without scrolling.
                    if button['name'] in ('1', '2', 'p', 'y', 'n', 'esc'):
                        self.assertLessEqual(box['top'] + box['height'], height + 0.5, button['name'])
                        self.assertLessEqual(box['left'] + box['width'], width + 0.5, button['name'])
                # How to play opens in sight, beside or below the picture, in lines of
                # several words, the picture whole.
                self.driver.find_element('id', 'help-button').click()
                self.wait_for('!document.getElementById("help").hidden', 'the help')
                time.sleep(0.2)
                self.settle()
                reading = self.layout()
                box = reading['help']
                self.assertFalse(overlap(box, reading['picture']))
                self.assertLess(box['top'], height - 100)
                self.assertGreater(box['top'] + box['height'], 100)
                self.assertGreaterEqual(box['width'], 200)
                for item in reading['items']:
                    self.assertGreaterEqual(item['words'] / item['lines'], 3 if item['words'] > 10 else 2,
                                            item)
                for button in reading['buttons']:
                    self.assertFalse(button['overflows'], button['name'])
                picture = reading['picture']
                self.assertGreaterEqual(max(picture['width'] / width, picture['height'] / height),
                                        0.7, reading['layout'])

    def focused(self):
        return self.page('(function (e) { return e === document.body ? "body" :'
                         ' e.id || e.dataset.key; })(document.activeElement)')

    def test_tab_reaches_every_control_in_order_with_a_visible_focus(self):
        for width, height, touch in ((1280, 800, False), (390, 844, True)):
            with self.subTest(width=width, height=height):
                self.start(width, height, touch)
                shown = [button['name'] for button in self.layout()['buttons']]
                reached = []
                for _ in range(len(shown) + 1):
                    ActionChains(self.driver, duration=0).send_keys(Keys.TAB).perform()
                    reached.append(self.focused())
                    self.assertEqual(self.page('getComputedStyle(document.activeElement).outlineStyle'),
                                     'solid', reached[-1])
                # The picture first, then every button in the order they stand.
                self.assertEqual(reached, ['screen'] + shown)
                self.assertTrue(self.page('Module.page.running'))

    def test_the_keyboard_works_the_buttons_and_the_game_keeps_its_keys_on_the_picture(self):
        self.start()
        # The picture has the focus: its keys are the game's.
        self.page('document.getElementById("screen").focus()')
        for key in ('2', '2'):
            ActionChains(self.driver, duration=0).send_keys(key).perform()
            self.settle()
        self.assert_shows_headless(['2', '2'])
        # On a button Enter presses it, not the game's Enter; Esc closes the help, and
        # the game goes on.
        self.page('document.getElementById("help-button").focus()')
        ActionChains(self.driver, duration=0).send_keys(Keys.ENTER).perform()
        self.wait_for('!document.getElementById("help").hidden', 'the help')
        self.assertEqual(self.page('document.getElementById("help-button").getAttribute("aria-expanded")'),
                         'true')
        ActionChains(self.driver, duration=0).send_keys(Keys.ESCAPE).perform()
        self.wait_for('document.getElementById("help").hidden', 'the help to close')
        self.assertEqual(self.focused(), 'help-button')
        self.settle()
        self.assertTrue(self.page('Module.page.running'))
        self.assert_shows_headless(['2', '2'])
        # Space on a touch key presses it; Shift+Tab goes back to the picture, whose
        # arrows and Enter play.
        self.page('document.querySelector("[data-key=p]").focus()')
        ActionChains(self.driver, duration=0).send_keys(' ').perform()
        self.settle()
        self.assert_shows_headless(['2', '2', 'p'])
        self.page('document.getElementById("screen").focus()')
        for key in (Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER):
            ActionChains(self.driver, duration=0).send_keys(key).perform()
            self.settle()
        self.assert_shows_headless(['2', '2', 'p', 'Right', 'Right', 'Enter'])

    def axe_violations(self):
        with open(AXE) as f:
            self.driver.execute_script(f.read())
        return self.driver.execute_async_script(
            'var done = arguments[arguments.length - 1];'
            'axe.run(document, { resultTypes: ["violations"] }).then(function (results) {'
            '  done(results.violations.map(function (v) {'
            '    return v.id + " (" + v.impact + "): " + v.nodes.map(function (n) {'
            '      return n.target.join(" "); }).join(", "); })); },'
            '  function (error) { done(["axe failed: " + error]); });')

    @unittest.skipUnless(os.path.isfile(AXE), 'axe-core is not installed (scripts/test installs it)')
    def test_axe_finds_no_violation(self):
        for width, height, touch in ((1280, 800, False), (1024, 768, False), (390, 844, True)):
            with self.subTest(width=width, height=height):
                self.start(width, height, touch)
                self.assertEqual(self.axe_violations(), [], 'the start-up screen')
                self.press_tokens(['2', '2'])
                self.settle()
                self.driver.find_element('id', 'help-button').click()
                self.wait_for('!document.getElementById("help").hidden', 'the help')
                self.assertEqual(self.axe_violations(), [], 'a game, the help open')
                self.press_keys(('q', 'KeyQ'))
                self.wait_for('!Module.page.running', 'the end')
                self.assertEqual(self.axe_violations(), [], 'the end notice')


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
