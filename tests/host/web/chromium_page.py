"""The page in headless Chromium, for its tests and its figures: a loopback server of
the page's folder, a Chromium on a fresh profile driven by Selenium, and the ways the
tests drive the page (waits on the program, its picture, presses of the mouse and of a
touch screen) and compare it with the headless program."""
import base64
import functools
import gzip as gzip_module
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from paletted_png import read_png  # noqa: E402

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
# A whole two-player game: the moves the comments of a committed fixture name.
WHOLE_GAME = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'game',
                          'fixtures', 'two-player-blue-wins.keys')
# Script tokens as the browser's key and code of the key that types them.
BROWSER_KEYS = {'Left': ('ArrowLeft', 'ArrowLeft'), 'Right': ('ArrowRight', 'ArrowRight'),
                'Up': ('ArrowUp', 'ArrowUp'), 'Down': ('ArrowDown', 'ArrowDown'),
                'Enter': ('Enter', 'Enter'), 'Esc': ('Escape', 'Escape'), 'p': ('p', 'KeyP'),
                '1': ('1', 'Digit1'), '2': ('2', 'Digit2')}
# The cells of the panel's texts, as pixels of the picture.
VGA_CHOICE = (20, 44)  # "2. VGA", row 6 of the 80-column start screen
TWO_PLAYERS = (244, 100)  # "2. TWO", row 13 of the panel
PASS_LEGEND = (252, 156)  # '"P"ass', row 20
QUIT_LEGEND = (252, 172)  # '"Q"uit', row 22
REPLAY_Y = (14 * 8 + 4, 24 * 8 + 4)  # the Y of "ANOTHER GAME [Y/N]", row 25
REPLAY_N = (16 * 8 + 4, 24 * 8 + 4)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder and notes every path asked for. `failing` maps a path to the
    way its request fails: an HTTP status, or 'drop' for a connection closed unanswered.
    With `gzip`, a file of a type that compresses (not a PNG) goes out compressed by
    gzip -9 to a browser that accepts it, as a web server would send it; `sent` notes
    each request's path and the bytes of its body."""
    requested = set()
    failing = {}
    gzip = False
    sent = None

    def do_GET(self):
        QuietHandler.requested.add(self.path)
        failure = self.failing.get(self.path)
        if failure == 'drop':
            self.close_connection = True
            return
        if failure is not None:
            self.send_error(failure)
            return
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            super().do_GET()
            return
        with open(path, 'rb') as f:
            body = f.read()
        kind = self.guess_type(path)
        packed = (self.gzip and kind != 'image/png' and
                  'gzip' in self.headers.get('Accept-Encoding', ''))
        if packed:
            body = gzip_module.compress(body, 9)
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', self.date_time_string(int(os.path.getmtime(path))))
        if packed:
            self.send_header('Content-Encoding', 'gzip')
        self.end_headers()
        self.wfile.write(body)
        if self.sent is not None:
            self.sent.append((self.path, len(body)))

    def log_message(self, *args):
        pass


def serve(site, failing=None, gzip=False, sent=None):
    """A server of `site` on 127.0.0.1 at a free port, running in a thread; `failing`,
    `gzip` and `sent` (a list it appends to) as QuietHandler's."""
    handler_class = type('Handler', (QuietHandler,), {
        'failing': failing if failing is not None else {}, 'gzip': gzip, 'sent': sent})
    handler = functools.partial(handler_class, directory=site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop(server):
    """Stops the server and closes its socket: its port refuses connections after."""
    server.shutdown()
    server.server_close()


def url_of(server):
    return 'http://127.0.0.1:%d/' % server.server_address[1]


class Chromium:
    """Headless Chromium on a new empty profile; quit() removes the profile. Its console
    is kept (console_errors)."""

    def __init__(self, width=800, height=700):
        for tool in (CHROMIUM, CHROMEDRIVER):
            if not os.access(tool, os.X_OK):
                raise RuntimeError(tool + ' is missing (Debian packages chromium, chromium-driver)')
        self.profile = tempfile.mkdtemp(prefix='taverin-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + self.profile,
                 '--window-size=%d,%d' % (width, height)]
        if os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium's sandbox refuses to run as root
        for flag in flags:
            options.add_argument(flag)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(options=options, service=Service(CHROMEDRIVER))

    def uncaught_errors(self):
        """The console's entries since the last call that tell of an uncaught exception."""
        return [entry['message'] for entry in self.driver.get_log('browser')
                if 'Uncaught' in entry['message']]

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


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


def square_pixel(column, row):
    """A pixel of the picture inside square (column, row) of the VGA board."""
    return 20 * column + 5, 16 * row + 7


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


def headless_shot(taverin, keys):
    """The headless PNG shot after `keys` (script tokens)."""
    folder = tempfile.mkdtemp(prefix='taverin-page-test-')
    try:
        shot = os.path.join(folder, 'shot.png')
        script = ' '.join(keys) + ' shot:shot.png\n'
        subprocess.run([taverin, '--headless', '-', '--shots', folder], input=script.encode(),
                       check=True, timeout=60)
        with open(shot, 'rb') as f:
            return f.read()
    finally:
        shutil.rmtree(folder)


def screenshot_picture(shot):
    """The picture of a screenshot of a PNG shot's screen: 1600 by 1200, picture pixel
    (X * W / 1600, Y * 200 / 1200) at output pixel (X, Y)."""
    width, height, palette, indices = read_png(shot)
    rows = [bytes(indices[y * width + x * width // 1600] for x in range(1600)) for y in range(height)]
    return 1600, 1200, palette, b''.join(rows[y * height // 1200] for y in range(1200))


def wait_until(driver, expression, seconds=10):
    """The first true value of the page's `expression`, asked again until `seconds` have
    passed; None if it stayed false."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = driver.execute_script('return ' + expression)
        if value:
            return value
        time.sleep(0.02)
    return None


class PageDriving:
    """What a unittest.TestCase with `self.driver` (and `TAVERIN`, the program) does with
    the page."""
    TAVERIN = None

    def page(self, expression):
        return self.driver.execute_script('return ' + expression)

    def wait_for(self, expression, what, seconds=10):
        if not wait_until(self.driver, expression, seconds):
            self.fail('timed out waiting for ' + what)

    def settle(self):
        """Waits until the program has taken every event and sleeps waiting for more."""
        self.wait_for('Module.page.events.length === 0 && Module.page.waiting',
                      'the program to wait for a key')

    def load(self, url):
        self.driver.get(url)
        self.wait_for('window.Module && Module.page.running && Module.page.frames > 0',
                      'the first frame')
        self.settle()

    def resize(self, width, height):
        """The browser's window at this size, once the page has laid its canvas and the
        picture in it out anew and the program waits again."""
        self.driver.set_window_size(width, height)
        self.wait_for('Module.page.canvas.width === Math.round(Module.page.canvas.clientWidth'
                      ' * devicePixelRatio) && Module.page.shown.x + Module.page.shown.width'
                      ' <= Module.page.canvas.width', 'the picture at %dx%d' % (width, height))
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

    def assert_shows_headless(self, tokens):
        self.assert_shows(headless_shot(self.TAVERIN, tokens))

    def assert_shows(self, shot, shown_picture=None):
        """The page's picture (now, or `shown_picture` as source_picture read it) is the
        PNG shot's."""
        width, height, palette, indices = read_png(shot)
        shown_width, shown = shown_picture or self.source_picture()
        self.assertEqual((shown_width, len(shown)), (width, width * height * 3))
        expected = b''.join(bytes(palette[i]) for i in indices)
        mismatched = [i for i in range(width * height) if shown[i * 3:i * 3 + 3] != expected[i * 3:i * 3 + 3]]
        self.assertEqual(mismatched[:10], [], '%d pixels differ' % len(mismatched))

    def spoken(self):
        """What the live region holds: the text of the rows that changed last."""
        return self.page('document.getElementById("spoken").textContent')

    def client_point(self, x, y):
        """The page's CSS pixel at the centre of pixel (x, y) of the shown picture."""
        return self.page(
            '(function (x, y) { var s = Module.page.shown, c = Module.page.canvas;'
            ' var b = c.getBoundingClientRect(), ratio = c.width / b.width;'
            ' return [b.left + (s.x + (x + 0.5) * s.width / s.pictureWidth) / ratio,'
            '         b.top + (s.y + (y + 0.5) * s.height / s.pictureHeight) / ratio]; })(%d, %d)'
            % (x, y))

    def centre_of(self, element_id):
        return self.page('(function (r) { return [r.left + r.width / 2, r.top + r.height / 2]; })'
                         '(document.getElementById("%s").getBoundingClientRect())' % element_id)

    def click_at(self, client_x, client_y, clicks=1):
        """Presses of the mouse as the browser's input takes them (DevTools input
        events: trusted presses and releases), the second of a double click counted so."""
        for count in range(1, clicks + 1):
            for kind in ('mousePressed', 'mouseReleased'):
                self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
                    'type': kind, 'x': client_x, 'y': client_y, 'button': 'left',
                    'clickCount': count})

    def touch_at(self, client_x, client_y, taps=1, hold=0.0):
        """Taps of one finger on a touch screen (touch emulation must be on)."""
        for _ in range(taps):
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
                'type': 'touchStart', 'touchPoints': [{'x': client_x, 'y': client_y}]})
            if hold:
                time.sleep(hold)
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
                'type': 'touchEnd', 'touchPoints': []})

    def tap(self, x, y):
        """A click on the centre of pixel (x, y) of the shown picture; then the program
        has taken it."""
        self.click_at(*self.client_point(x, y))
        self.settle()

    def press_keys(self, *keys):
        """Key presses (browser key, code) dispatched by one script: each reaches the
        program, which runs to its next wait, before the next."""
        self.driver.execute_script(
            'arguments[0].forEach(function (k) {'
            ' window.dispatchEvent(new KeyboardEvent("keydown", { key: k[0], code: k[1] })); })',
            [list(key) for key in keys])

    def press_tokens(self, tokens):
        self.press_keys(*(BROWSER_KEYS[token] for token in tokens))


class SharedChromium(PageDriving):
    """A test case whose tests share one server of its SITE and one Chromium."""
    SITE = None

    @classmethod
    def setUpClass(cls):
        cls.server = serve(cls.SITE)
        cls.chromium = Chromium()
        cls.driver = cls.chromium.driver

    @classmethod
    def tearDownClass(cls):
        cls.chromium.quit()
        stop(cls.server)
