#!/usr/bin/python3
"""The page on a phone held either way and in small windows, in headless Chromium with a
phone's screen and touch emulated: the layouts and their touch targets, no zoom by a
pinch on the picture (the page around it zooms as any page), no move by a pinch, no flash
of a tap, a tap on a small square that walks and a second that places, a double tap or
double click that makes one move, the Esc key and the Quit legend that ask twice, Y, N
and Quit by tap, how to play opened beside the picture.

usage: page_phone_test.py SITE_FOLDER TAVERIN_BINARY
"""
import base64
import sys
import time
import unittest

import png

from chromium_page import (PASS_LEGEND, QUIT_LEGEND, REPLAY_N, REPLAY_Y, TWO_PLAYERS,
                           VGA_CHOICE, SharedChromium, square_pixel, url_of, walk_tokens,
                           whole_game)

SITE, TAVERIN = sys.argv[1], sys.argv[2]
TOUCH_TARGET = 44  # CSS pixels, the least a finger hits reliably
PORTRAIT, LANDSCAPE = (390, 844), (844, 390)


class PhoneTest(SharedChromium, unittest.TestCase):
    SITE, TAVERIN = SITE, TAVERIN

    def emulate(self, width, height, touch=True):
        """The page at this size (CSS pixels), as a phone (touch, 2 device pixels per CSS
        pixel) or as a window with a mouse."""
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 2 if touch else 1,
            'mobile': touch})
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {
            'enabled': touch, 'maxTouchPoints': 5})

    def start(self, size, touch=True):
        self.emulate(*size, touch=touch)
        self.load(url_of(self.server))
        self.assertEqual(self.page('[innerWidth, innerHeight]'), list(size))

    def touch_pixel(self, x, y, taps=1, hold=0.0):
        self.touch_at(*self.client_point(x, y), taps=taps, hold=hold)

    def screen_pixel(self, client_x, client_y):
        """The colour the page shows at a CSS pixel, as the browser composes it."""
        shot = self.driver.execute_cdp_cmd('Page.captureScreenshot', {
            'format': 'png', 'clip': {'x': int(client_x), 'y': int(client_y), 'width': 1,
                                      'height': 1, 'scale': 1}})
        rows = png.Reader(bytes=base64.b64decode(shot['data'])).asRGBA8()[2]
        return tuple(next(iter(rows))[:3])

    def fingers(self, kind, points):
        """A touch event of the fingers `points` (id, x, y) now on the screen."""
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
            'type': kind, 'touchPoints': [{'id': i, 'x': x, 'y': y} for i, x, y in points]})

    def asking(self):
        """What the side column shows of a question of the Quit legend; None while hidden."""
        return self.page('(function (e) { return e.hidden ? null : e.textContent; })'
                         '(document.getElementById("asking"))')

    def touch_button(self, element_id, hold=0.0):
        self.touch_at(*self.centre_of(element_id), hold=hold)

    def rects(self):
        """The canvas's box, the picture's (both in CSS pixels), and every shown button's
        of the side: id or key, box."""
        return self.page(
            '(function () { var c = Module.page.canvas, s = Module.page.shown;'
            ' var b = c.getBoundingClientRect(), r = b.width / c.width;'
            ' var buttons = Array.from(document.querySelectorAll("#side button"))'
            '   .filter(function (e) { return e.offsetParent !== null; })'
            '   .map(function (e) { return [e.id || e.dataset.key, e.getBoundingClientRect().toJSON()]; });'
            ' return { canvas: b.toJSON(), picture: { left: b.left + s.x * r, top: b.top + s.y * r,'
            '   width: s.width * r, height: s.height * r }, buttons: buttons,'
            '   turnHint: document.getElementById("turn").offsetParent !== null }; })()')

    def test_layouts_of_a_phone_held_either_way(self):
        for size in (PORTRAIT, LANDSCAPE):
            with self.subTest(size=size):
                self.start(size)
                width, height = size
                layout = self.rects()
                canvas, picture = layout['canvas'], layout['picture']
                self.assertEqual((canvas['left'], canvas['top']), (0, 0))
                if width < height:
                    # The whole width on top, the keys below, the hint to turn the phone.
                    self.assertAlmostEqual(picture['width'], width, delta=1)
                    self.assertAlmostEqual(picture['height'], width * 3 / 4, delta=1)
                    for name, box in layout['buttons']:
                        self.assertGreaterEqual(box['top'], canvas['bottom'] - 0.5, name)
                    self.assertTrue(layout['turnHint'])
                else:
                    # The whole height, the keys beside.
                    self.assertAlmostEqual(picture['height'], height, delta=1)
                    self.assertAlmostEqual(picture['width'], height * 4 / 3, delta=1)
                    for name, box in layout['buttons']:
                        self.assertGreaterEqual(box['left'], canvas['right'] - 0.5, name)
                    self.assertFalse(layout['turnHint'])
                boxes = dict(layout['buttons'])
                for name, box in boxes.items():
                    self.assertGreaterEqual(min(box['width'], box['height']), TOUCH_TARGET, name)
                # The game's keys and Esc are in sight without scrolling.
                for name in ('1', '2', 'p', 'y', 'n', 'esc'):
                    self.assertLessEqual(boxes[name]['bottom'], height, name)
                    self.assertLessEqual(boxes[name]['right'], width, name)
                # Esc stands apart: no other key within 16 px.
                esc = boxes['esc']
                for name, box in boxes.items():
                    if name == 'esc':
                        continue
                    gap = max(box['left'] - esc['right'], esc['left'] - box['right'],
                              box['top'] - esc['bottom'], esc['top'] - box['bottom'])
                    self.assertGreaterEqual(gap, 16, name)

    def test_small_windows_keep_the_picture(self):
        for size in ((200, 150), (150, 200), (320, 240)):
            with self.subTest(size=size):
                self.start(size, touch=False)
                picture = self.rects()['picture']
                self.assertGreaterEqual(picture['height'], size[1] / 2)
                self.assertGreaterEqual(picture['left'], 0)
                self.assertGreaterEqual(picture['top'], 0)
                self.assertLessEqual(picture['left'] + picture['width'], size[0] + 0.5)
                self.assertLessEqual(picture['top'] + picture['height'], size[1] + 0.5)
                # The page itself does not scroll: only the keys' side does.
                self.assertEqual(self.page('[document.documentElement.scrollWidth,'
                                           ' document.documentElement.scrollHeight]'), list(size))

    def test_a_pinch_zooms_the_page_but_not_on_the_picture(self):
        for target, zooms in (('screen', False), ('turn', True)):
            with self.subTest(target=target):
                self.start(PORTRAIT)
                x, y = self.centre_of(target)

                def fingers(kind, spread):
                    self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
                        'type': kind, 'touchPoints': [] if kind == 'touchEnd' else
                        [{'x': x - spread, 'y': y, 'id': 0}, {'x': x + spread, 'y': y, 'id': 1}]})
                fingers('touchStart', 10)
                for step in range(1, 16):
                    fingers('touchMove', 10 + 6 * step)
                    time.sleep(0.016)
                fingers('touchEnd', 0)
                time.sleep(0.3)
                scale = self.page('visualViewport.scale')
                if zooms:
                    self.assertGreater(scale, 1)
                else:
                    self.assertEqual(scale, 1)

    def play_two_players(self, touch):
        if touch:
            self.touch_pixel(*VGA_CHOICE)
            self.settle()
            self.touch_pixel(*TWO_PLAYERS)
        else:
            self.tap(*VGA_CHOICE)
            self.tap(*TWO_PLAYERS)
        self.settle()
        self.assert_shows_headless(['2', '2'])

    def new_game(self):
        """Play again, from the notice, and a two-player game begun by taps."""
        self.touch_button('again')
        self.wait_for('Module.page.running', 'a new start')
        self.settle()
        self.play_two_players(True)

    def test_a_double_tap_or_double_click_makes_one_move(self):
        one_move = ['2', '2', 'Right', 'Right', 'Enter']
        for touch in (True, False):
            with self.subTest(touch=touch):
                self.start(PORTRAIT if touch else (1280, 800), touch=touch)
                self.play_two_players(touch)
                if touch:
                    self.touch_pixel(*square_pixel(7, 5), taps=2)
                else:
                    self.click_at(*self.client_point(*square_pixel(7, 5)), clicks=2)
                self.settle()
                # "OCCUPIED!" would stand a second: neither now nor after it.
                self.assert_shows_headless(one_move)
                time.sleep(1.2)
                self.settle()
                self.assert_shows_headless(one_move)
                self.assertEqual(self.page('visualViewport.scale'), 1)

    def test_a_pinch_on_the_board_plays_nothing(self):
        self.start(PORTRAIT)
        self.play_two_players(True)
        x, y = self.client_point(*square_pixel(5, 7))
        for together in (True, False):
            with self.subTest(together=together):
                # Two fingers that spread from row 7, column 5: at once, or the second
                # while the first is down, as Chromium's own pinch begins.
                if not together:
                    self.fingers('touchStart', [(0, x, y)])
                    time.sleep(0.05)
                self.fingers('touchStart', [(0, x, y), (1, x + 4, y + 4)])
                for step in range(1, 8):
                    self.fingers('touchMove', [(0, x - 6 * step, y - 6 * step),
                                               (1, x + 4 + 6 * step, y + 4 + 6 * step)])
                    time.sleep(0.016)
                self.fingers('touchEnd', [])
                time.sleep(0.2)
                self.settle()
                self.assert_shows_headless(['2', '2'])
                self.assertEqual(self.page('visualViewport.scale'), 1)

    def test_a_tap_flashes_nothing_over_the_picture(self):
        self.start(PORTRAIT)
        # The start-up screen, where a tap low on it leads to no key and the picture stays.
        x, y = self.client_point(300, 190)
        before = self.screen_pixel(x, y)
        self.touch_at(x, y)
        self.assertEqual(self.screen_pixel(x, y), before, 'at once')
        time.sleep(0.05)
        self.assertEqual(self.screen_pixel(x, y), before, 'after 50 ms')
        self.touch_at(x, y, hold=0.8)
        self.assertEqual(self.screen_pixel(x, y), before, 'after a long press')
        self.assertEqual(self.page('window.getSelection().toString()'), '')

    def test_a_tap_on_a_small_square_walks_there_and_a_second_tap_places(self):
        self.start(PORTRAIT)
        self.play_two_players(True)
        # Squares of 24 by 23 CSS pixels: a tap on a legal square two to the right of the
        # cursor only walks the cursor there, as a finger meant for its neighbour would.
        self.touch_pixel(*square_pixel(7, 5))
        self.settle()
        self.assert_shows_headless(['2', '2', 'Right', 'Right'])
        self.touch_pixel(*square_pixel(7, 5))
        self.settle()
        self.assert_shows_headless(['2', '2', 'Right', 'Right', 'Enter'])
        # With a mouse, or on squares as big as a fingertip, one press places.
        self.start((1280, 800), touch=False)
        self.play_two_players(False)
        self.tap(*square_pixel(7, 5))
        self.assert_shows_headless(['2', '2', 'Right', 'Right', 'Enter'])

    def test_the_quit_legend_asks_for_a_second_tap_or_a_hold(self):
        self.start(PORTRAIT)
        self.play_two_players(True)
        # One tap only asks, beside the Esc key; a second within the time ends the game.
        self.touch_pixel(*QUIT_LEGEND)
        time.sleep(0.3)
        self.settle()
        self.assertTrue(self.page('Module.page.running'))
        self.assertEqual(self.asking(), 'Quit: again')
        self.assert_shows_headless(['2', '2'])
        self.touch_pixel(*QUIT_LEGEND)
        self.wait_for('!Module.page.running', 'the program to end')
        self.assertEqual(self.page('Module.page.status'), 0)
        self.assertIsNone(self.asking())
        # The question lapses; a tap elsewhere answers it too, and is what it is.
        self.new_game()
        self.touch_pixel(*QUIT_LEGEND)
        time.sleep(3.3)
        self.assertIsNone(self.asking())
        self.touch_pixel(*QUIT_LEGEND)
        time.sleep(0.3)
        self.assertTrue(self.page('Module.page.running'))
        self.touch_pixel(*PASS_LEGEND)
        self.settle()
        self.assertIsNone(self.asking())
        self.assert_shows_headless(['2', '2', 'p'])
        # A hold ends it at once; the keyboard's Q too.
        self.touch_pixel(*QUIT_LEGEND, hold=0.9)
        self.wait_for('!Module.page.running', 'the program to end after a hold')
        self.new_game()
        self.press_keys(('q', 'KeyQ'))
        self.wait_for('!Module.page.running', 'the program to end by the keyboard')

    def test_the_esc_key_asks_for_a_second_tap_or_a_hold(self):
        self.start(PORTRAIT)
        self.play_two_players(True)
        # One tap only asks; a second within the time ends the game.
        self.touch_button('esc')
        time.sleep(0.3)
        self.settle()
        self.assertTrue(self.page('Module.page.running'))
        self.assertEqual(self.page('document.getElementById("esc").className'), 'armed')
        self.assert_shows_headless(['2', '2'])
        self.touch_button('esc')
        self.wait_for('!Module.page.running', 'the program to end')
        self.assertEqual(self.page('Module.page.status'), 0)
        # The question lapses: a tap long after the first asks again.
        self.new_game()
        self.touch_button('esc')
        time.sleep(3.3)
        self.assertEqual(self.page('document.getElementById("esc").className'), '')
        self.touch_button('esc')
        time.sleep(0.3)
        self.assertTrue(self.page('Module.page.running'))
        # A hold ends it at once.
        self.touch_button('esc')  # answers the question the tap before asked
        self.wait_for('!Module.page.running', 'the program to end')
        self.new_game()
        self.touch_button('esc', hold=0.9)
        self.wait_for('!Module.page.running', 'the program to end after a hold')
        # The keyboard's Esc stays immediate.
        self.new_game()
        self.press_keys(('Escape', 'Escape'))
        self.wait_for('!Module.page.running', 'the program to end by the keyboard')

    def test_y_n_and_quit_by_tap(self):
        self.start(LANDSCAPE)
        game = walk_tokens(whole_game())

        def counted_game():
            # A whole two-player game by keys, up to the count and its replay prompt.
            self.touch_pixel(*TWO_PLAYERS)
            self.settle()
            self.press_tokens(game)
            self.settle()
            self.assert_shows_headless(['2', '2'] + game + ['wait:3000'])
        self.touch_pixel(*VGA_CHOICE)
        self.settle()
        counted_game()
        self.touch_pixel(*REPLAY_Y)
        self.settle()
        self.assert_shows_headless(['2'])  # a new game's prompt for the count of players
        counted_game()
        self.touch_pixel(*REPLAY_N)
        self.wait_for('!Module.page.running', 'the program to end by N')
        self.assertEqual(self.page('Module.page.status'), 0)
        self.new_game()
        self.touch_pixel(*QUIT_LEGEND)
        self.touch_pixel(*QUIT_LEGEND)
        self.wait_for('!Module.page.running', 'the program to end by the Quit legend')
        self.assertEqual(self.page('Module.page.status'), 0)

    def test_how_to_play_opens_beside_the_picture_and_closes(self):
        for size in (PORTRAIT, LANDSCAPE):
            with self.subTest(size=size):
                self.start(size)
                before = self.rects()['picture']
                self.assertTrue(self.page('document.getElementById("help").hidden'))
                self.touch_button('help-button')
                self.wait_for('!document.getElementById("help").hidden', 'the help')
                help_box = self.page('document.getElementById("help").getBoundingClientRect().toJSON()')
                text = self.page('document.getElementById("help").textContent')
                for words in ('arrow keys', 'Enter', 'tap on a square', 'passes', 'Esc',
                              'COMPUTING', 'Y', 'N'):
                    self.assertIn(words, text)
                # The picture stays whole and uncovered; the keys still play.
                self.assertEqual(self.rects()['picture'], before)
                if size[0] < size[1]:
                    self.assertGreaterEqual(help_box['top'], before['top'] + before['height'] - 0.5)
                else:
                    self.assertGreaterEqual(help_box['left'], before['left'] + before['width'] - 0.5)
                self.press_keys(('2', 'Digit2'))
                self.settle()
                self.assert_shows_headless(['2'])
                self.page('document.getElementById("help-close").click()')
                self.assertTrue(self.page('document.getElementById("help").hidden'))
                self.assertEqual(self.page('document.getElementById("help-button")'
                                           '.getAttribute("aria-expanded")'), 'false')

    def test_the_picture_has_a_text_alternative(self):
        self.start(LANDSCAPE)
        canvas = self.driver.find_element('id', 'screen')
        self.assertEqual(canvas.get_attribute('role'), 'img')
        self.assertIn('board of 10 by 10 squares', canvas.get_attribute('aria-label'))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
