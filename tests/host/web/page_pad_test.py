#!/usr/bin/python3
"""The page played with a gamepad alone, in headless Chromium: a scripted
navigator.getGamepads and its gamepadconnected and gamepaddisconnected events stand for
a pad of the browser's standard layout.

The page reads no pad, and asks for no animation frame, while none is connected; once
one is, its keys name the pad's buttons. A whole two-player game from the display
prompt to the replay prompt shows the headless shot of the same keys; another game, a
tap of back that only asks, and back held end the program. A pad disconnected in the
middle of a held direction presses nothing more.

usage: page_pad_test.py SITE_FOLDER TAVERIN_BINARY
"""
import sys
import time
import unittest

from chromium_page import SharedChromium, url_of, walk_tokens, whole_game

SITE, TAVERIN = sys.argv[1], sys.argv[2]

# The pad's buttons in the browser's standard layout, by the key they press.
BUTTONS = {'Enter': 0, 'n': 1, 'p': 2, 'y': 3, '1': 4, '2': 5, 'Esc': 8,
           'Up': 12, 'Down': 13, 'Left': 14, 'Right': 15}
BACK = 8

# The scripted pad: navigator.getGamepads answers with its state, and each call (the
# page calls it once a frame) first takes the next change the test queued, so that
# every change is seen by one read at least. `reads` counts the calls and `frames` the
# animation frames the page asked for.
SCRIPTED_PAD = '''
(function () {
  var pad = { id: 'the test\\'s pad', index: 0, connected: true, mapping: 'standard',
              axes: [0, 0, 0, 0], buttons: [] };
  for (var i = 0; i < 17; ++i) pad.buttons.push({ pressed: false, value: 0 });
  window.scriptedPad = { pad: pad, changes: [], reads: 0, frames: 0, plugged: false };
  navigator.getGamepads = function () {
    scriptedPad.reads++;
    var change = scriptedPad.changes.shift();
    if (change) {
      if (change.button !== undefined) {
        pad.buttons[change.button] = { pressed: change.down, value: change.down ? 1 : 0 };
      } else {
        pad.axes = [change.x, change.y, 0, 0];
      }
    }
    return [scriptedPad.plugged ? pad : null, null, null, null];
  };
  var frame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    scriptedPad.frames++;
    return frame.call(window, callback);
  };
  scriptedPad.plug = function (plugged) {
    scriptedPad.plugged = plugged;
    pad.connected = plugged;
    var event = new Event(plugged ? 'gamepadconnected' : 'gamepaddisconnected');
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
})();
'''


class PagePadTest(SharedChromium, unittest.TestCase):
    SITE, TAVERIN = SITE, TAVERIN

    def setUp(self):
        self.script = self.driver.execute_cdp_cmd(
            'Page.addScriptToEvaluateOnNewDocument', {'source': SCRIPTED_PAD})['identifier']
        self.load(url_of(self.server))

    def tearDown(self):
        self.driver.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument',
                                    {'identifier': self.script})

    def queue(self, changes):
        self.driver.execute_script(
            'scriptedPad.changes.push.apply(scriptedPad.changes, arguments[0])', changes)

    def drained(self):
        """Waits until the page has read every change queued, and the program has taken
        what they pressed and waits for more."""
        self.wait_for('scriptedPad.changes.length === 0', 'the pad to be read', 120)
        self.settle()

    def press(self, tokens):
        """A press and release of the button of each token, in order; the first Down
        by the left stick."""
        changes = []
        stick = True
        for token in tokens:
            if token == 'Down' and stick:
                stick = False
                changes += [{'x': 0.1, 'y': 0.9}, {'x': 0, 'y': 0}]
                continue
            button = BUTTONS[token]
            changes += [{'button': button, 'down': True}, {'button': button, 'down': False}]
        self.queue(changes)
        self.drained()

    def test_a_no_pad_no_frames_and_the_keys_name_the_buttons_once_one_comes(self):
        time.sleep(0.5)
        self.assertEqual(self.page('[scriptedPad.reads, scriptedPad.frames]'), [0, 0])
        self.assertEqual(self.page('getComputedStyle(document.querySelector("[data-key=Enter]"),'
                                   ' "::after").content'), 'none')
        self.page('scriptedPad.plug(true)')
        self.wait_for('scriptedPad.reads > 10', 'the page to read the pad')
        self.assertEqual(self.page('getComputedStyle(document.querySelector("[data-key=Enter]"),'
                                   ' "::after").content'), '"south"')
        self.assertEqual(self.page('getComputedStyle(document.getElementById("esc"),'
                                   ' "::after").content'), '"back, twice"')
        # Gone: the reads stop with it, and the keys name no button again.
        self.page('scriptedPad.plug(false)')
        time.sleep(0.2)
        reads = self.page('[scriptedPad.reads, scriptedPad.frames]')
        time.sleep(0.5)
        self.assertEqual(self.page('[scriptedPad.reads, scriptedPad.frames]'), reads)
        self.assertEqual(self.page('getComputedStyle(document.querySelector("[data-key=Enter]"),'
                                   ' "::after").content'), 'none')
        self.assertEqual(self.chromium.uncaught_errors(), [])

    def test_b_a_whole_game_from_the_pad_alone_ends_by_a_held_back(self):
        self.page('scriptedPad.plug(true)')
        actions = whole_game()
        tokens = ['2', '2'] + walk_tokens(actions)
        self.press(tokens)
        self.assert_shows_headless(tokens + ['wait:3000'])
        self.assertTrue(self.page('document.getElementById("spoken").textContent')
                        .endswith('ANOTHER GAME [Y/N]'))
        # North: another game, of one player.
        self.press(['y', '1'])
        self.assert_shows_headless(tokens + ['wait:3000', 'y', '1'])
        # A tap of back only asks, beside the page's Esc key.
        self.queue([{'button': BACK, 'down': True}, {'button': BACK, 'down': False}])
        self.drained()
        self.assertEqual(self.page('document.getElementById("asking").textContent'), 'Quit: again')
        self.assertTrue(self.page('Module.page.running'))
        self.wait_for('document.getElementById("asking").hidden', 'the question to lapse', 5)
        # Held, it presses Esc, which ends the program.
        self.queue([{'button': BACK, 'down': True}])
        self.wait_for('!Module.page.running', 'the program to end', 5)
        self.assertEqual(self.page('Module.page.status'), 0)
        self.queue([{'button': BACK, 'down': False}])
        # South answers the notice's "Play again".
        self.queue([{'button': 0, 'down': True}, {'button': 0, 'down': False}])
        self.wait_for('Module.page.running && Module.page.waiting', 'the program to start again')
        self.assertEqual(self.chromium.uncaught_errors(), [])

    def test_c_a_pad_gone_while_it_holds_a_direction_presses_nothing_more(self):
        self.page('scriptedPad.plug(true)')
        self.press(['2', '2'])
        self.queue([{'button': BUTTONS['Right'], 'down': True}])
        self.wait_for('scriptedPad.changes.length === 0', 'the pad to be read')
        self.page('scriptedPad.plug(false)')
        time.sleep(1.0)  # past the repeat's delay
        self.settle()
        self.assert_shows_headless(['2', '2', 'Right'])


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
