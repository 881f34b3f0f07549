"""The explorer's page in headless Chromium: the finished canvas equals the host's
vantrel-explore --render of the same view and size pixel for pixel, with threads (cross-origin
isolated) and without, and at a device pixel ratio above one; the wheel, a drag, a box, a key and
a pinch, sent as the browser's own input events, and each of the panel's controls leave the fragment
the host's view edits predict for the same gesture or desktop key, and that view's picture; Back
returns the view before; the desktop keys act on the canvas alone; Save PNG downloads the host's
picture under the view's name; Copy link puts the link of the view shown on the clipboard; a bad
link shows the home view and a note, and the address names the home view; the picture lies beside
or below the controls on a desktop and on a phone, never under them, and at a device pixel ratio
of 10 the canvas is capped at its most pixels and says so; nothing comes from outside the page's
folder.

usage: /usr/bin/python3 tests/web/explore_test.py PAGE_FOLDER HOST_BUILD [unittest arguments]
  HOST_BUILD is the host's release build, with vantrel-explore and vantrel_view_edit.
"""

import base64
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
from fractions import Fraction

import browser

PAGE = None
HOST = None
SUB_PATH = '/courses/chaos/vantrel/'
# How long a picture may take; the largest here takes a few seconds on one thread.
PICTURE_TIMEOUT = 300
# How long an input may take to change the view, which it does before any picture is computed.
CHANGE_TIMEOUT = 10
# How long an orbit may take to reach the panel, the longest here some seconds.
ORBIT_TIMEOUT = 120
# How long a whole test may take, its pictures and its waits together, before it fails by name
# where it was rather than hang the run.
TEST_TIMEOUT = 900
HOME = ''
DEEP = 'r=3.9:3.90000000000001'
DENSITY = 'r=3.5:3.6&x=0.3:0.6&style=density'
# The heaviest view a link can hold: 64 orbits a column of 110 million steps each, chaotic, so
# that none repeats; minutes of work a column on one thread.
HEAVY = 'r=3.9:4&style=density&n=100000000&m=10000000&s=64'
# How soon the page must answer while it renders, and show a light view it is sent to.
ANSWER_SECONDS = 0.1
SHOW_SECONDS = 1.0
SIZES = [(640, 360), (333, 217)]
# The panel at the right of the picture on a screen wider than tall: 15em of 14 px.
PANEL = 210
# The axes' frame round the canvas in CSS pixels: x's labels at its left, r's below it.
AXES_WIDTH = 76
AXES_HEIGHT = 48
# The orbit panel between the picture and the controls: 20em of 14 px, narrower where the
# diagram would have less than half the window's width, which it keeps.
ORBIT = 280
# The most pixels of the canvas's drawing buffer, a 4K screen's.
MOST_PIXELS = 3840 * 2160

READ_CANVAS = """
const canvas = document.getElementById('picture');
const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let text = '';
for (let i = 0; i < pixels.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
}
return [canvas.width, canvas.height, btoa(text)];
"""


# Each axis's ticks: the picture's pixel under the middle of each mark, from the marks' CSS places
# and the canvas's pixels per CSS pixel, with its label, and the offset's label.
AXIS_TICKS = """
const canvas = document.getElementById('picture');
const box = canvas.getBoundingClientRect();
const axis = (id, offset, start, extent, pixels) => ({
  offset: document.getElementById(offset).textContent,
  ticks: [...document.querySelectorAll('#' + id + ' .tick')].map((mark, i) => {
    const place = mark.getBoundingClientRect();
    const middle = start === 'left' ? (place.left + place.right) / 2 - box.left
                                    : (place.top + place.bottom) / 2 - box.top;
    return [Math.floor(middle * pixels / extent),
            document.querySelectorAll('#' + id + ' .label')[i].textContent];
  }),
});
return {r: axis('raxis', 'roffset', 'left', box.width, canvas.width),
        x: axis('xaxis', 'xoffset', 'top', box.height, canvas.height)};
"""


def read_png(path):
    """The size, the RGBA bytes, top row first, and the text chunks by keyword of an 8-bit grey,
    RGB or RGBA PNG without interlacing, as vantrel-explore and browsers write them."""
    with open(path, 'rb') as file:
        data = file.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    offset = 8
    idat = b''
    texts = {}
    while offset < len(data):
        length, kind = struct.unpack('>I4s', data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (0, 2, 6) and interlace == 0, path
        elif kind == b'IDAT':
            idat += body
        elif kind == b'tEXt':
            keyword, _, text = body.partition(b'\0')
            texts[keyword.decode('latin-1')] = text.decode('latin-1')
        offset += 12 + length
    channels = {0: 1, 2: 3, 6: 4}[colour]
    stride = width * channels
    raw = zlib.decompress(idat)
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                corner = previous[i - channels] if i >= channels else 0
                estimate = left + up - corner
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
                row[i] = (row[i] + (left, up, corner)[distances.index(min(distances))]) & 255
        rows.append(bytes(row))
        previous = row
    pixels = bytearray()
    for row in rows:
        for x in range(width):
            pixel = row[x * channels:(x + 1) * channels]
            pixels += {1: pixel * 3 + b'\xff', 3: pixel + b'\xff', 4: pixel}[channels]
    return width, height, bytes(pixels), texts


_renders = {}


def host_picture(text, width, height):
    """The host's picture of a view from vantrel-explore --render: its RGBA bytes and its text
    chunks."""
    key = (text, width, height)
    if key not in _renders:
        folder = tempfile.mkdtemp(prefix='vantrel-explore-test.')
        try:
            path = os.path.join(folder, 'view.png')
            subprocess.run([os.path.join(HOST, 'vantrel-explore'), '--render', path, '--view', text,
                            '--size', '%dx%d' % (width, height)], check=True)
            _renders[key] = read_png(path)[2:]
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return _renders[key]


def host_render(text, width, height):
    """The host's picture of a view as RGBA bytes."""
    return host_picture(text, width, height)[0]


def predicted(text, width, height, *edits):
    """The view text after the edits, as the host's ViewEdits compute them."""
    result = subprocess.run([os.path.join(HOST, 'vantrel_view_edit'), text, str(width),
                             str(height), *[str(part) for part in edits]],
                            check=True, capture_output=True, text=True)
    return result.stdout.strip()


# --- The view's arithmetic, evaluated apart ---------------------------------------------------
# Rationals rounded to the x87 extended format, 64 significant bits, to nearest with ties to
# even: the sample parameters and rows of a view from its text, with no code of the program's.
def extended(value):
    """VALUE, a Fraction, rounded to the nearest value of the extended format."""
    value = Fraction(value)
    if value == 0:
        return value
    sign = -1 if value < 0 else 1
    value = abs(value)
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** exponent > value:
        exponent -= 1
    unit = Fraction(2) ** (exponent - 63)
    scaled = value / unit
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return sign * whole * unit


def ranges_of(text):
    """A points view's r and x ranges, each end the extended value of its decimal."""
    fields = fields_of(text)
    return ([extended(Fraction(end)) for end in fields['r'].split(':')],
            [extended(Fraction(end)) for end in fields['x'].split(':')])


def column_parameter(text, width, column):
    """The sample parameter of a points view's column: (j * (r1 - r0)) / (n - 1) + r0, each
    operation rounded."""
    (r0, r1), _ = ranges_of(text)
    return extended(extended(extended(column * extended(r1 - r0)) / (width - 1)) + r0)


def state_row(text, height, x):
    """The row a state of value X counts on: trunc((x1 - x) * scale), scale = (height - 1) /
    (x1 - x0), each operation rounded."""
    _, (x0, x1) = ranges_of(text)
    scale = extended(Fraction(height - 1) / extended(x1 - x0))
    return math.floor(extended(extended(x1 - x) * scale))


def fields_of(text):
    """The fields of a view text by name."""
    return dict(field.split('=', 1) for field in text.split('&'))


def wait_for_download(folder):
    """The names of the files in FOLDER once a download has ended there."""
    deadline = time.monotonic() + PICTURE_TIMEOUT
    while time.monotonic() < deadline:
        names = sorted(os.listdir(folder))
        # Chromium writes a download under a temporary name and renames it when it ends.
        if names and not any(name.endswith('.crdownload') or name.startswith('.')
                             for name in names):
            return names
        time.sleep(0.05)
    return sorted(os.listdir(folder))


class ExplorerPage:
    """Chromium on the explorer's page, its canvas at a known size in CSS pixels, of one device
    pixel each unless a test says another ratio, at the top left of the window with the panel of
    controls at its right."""

    def __init__(self, server):
        self.server = server
        self.driver = browser.start_chromium()

    def quit(self):
        self.driver.quit()

    def metrics(self, width, height, ratio=1):
        """The window that gives the canvas WIDTH x HEIGHT CSS pixels, beside its axes and the
        orbit panel: the panel's whole width, or what is left of it beside a diagram that keeps
        half the window's width and its axes (calc(50vw + 77px) with the axes' 76 pixels)."""
        whole = width + AXES_WIDTH + ORBIT + PANEL
        self.window(whole if width >= whole / 2 + 1 else 2 * width - 2, height + AXES_HEIGHT, ratio)

    def window(self, width, height, ratio=1, mobile=False):
        self.cdp('Emulation.setDeviceMetricsOverride', width=width, height=height,
                 deviceScaleFactor=ratio, mobile=mobile)

    def open(self, text, width, height, ratio=1):
        self.metrics(width, height, ratio)
        self.load(text)

    def load(self, text):
        # A page of its own each time, not a move of the fragment within the last one.
        self.driver.get('about:blank')
        self.driver.get(self.server.url + 'explore.html' + ('#' + text if text else ''))

    def rectangle(self, element):
        """The element's left, top, right and bottom in CSS pixels."""
        return self.driver.execute_script(
            'const box = document.getElementById(arguments[0]).getBoundingClientRect();'
            ' return [box.left, box.top, box.right, box.bottom]', element)

    def state(self):
        return self.driver.execute_script(
            'return [window.vantrelErrors, window.vantrelExplorer || null,'
            " document.getElementById('output').textContent, location.hash,"
            " [document.getElementById('picture').width,"
            "  document.getElementById('picture').height]]")

    def wait_until_finished(self, test, unlike=None, size=None):
        """Waits for the finished picture of the current view, once it is another than UNLIKE and
        the canvas's drawing buffer has SIZE, and returns the page's state; a page error or an
        error line fails the test at once, and a view still UNLIKE after CHANGE_TIMEOUT."""
        started = time.monotonic()
        while time.monotonic() < started + PICTURE_TIMEOUT:
            errors, explorer, output, _, shown = self.state()
            if errors or output:
                test.fail('the page failed: %r %r' % (errors, output))
            if (unlike is not None and explorer and explorer['view'] == unlike and
                    time.monotonic() > started + CHANGE_TIMEOUT):
                test.fail('the view is still %s' % unlike)
            if (explorer and explorer['ready'] and explorer['finished'] and
                    explorer['view'] != unlike and (size is None or tuple(shown) == size)):
                return explorer
            time.sleep(0.05)
        test.fail('no finished picture after %d s' % PICTURE_TIMEOUT)

    def canvas(self):
        width, height, encoded = self.driver.execute_script(READ_CANVAS)
        return width, height, base64.b64decode(encoded)

    def fragment(self):
        return self.driver.execute_script('return location.hash.slice(1)')

    def cdp(self, command, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def mouse(self, kind, x, y, button='left', buttons=0, modifiers=0):
        """A mouse event at (X, Y) in the window's CSS pixels."""
        self.cdp('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button, buttons=buttons,
                 clickCount=1, modifiers=modifiers)

    def on_canvas(self, x, y):
        """The window's point of the canvas's CSS pixel (X, Y): beside the axes, at (64, 8) on
        a screen wider than tall, below the bar on a taller one."""
        left, top, _, _ = self.rectangle('picture')
        return x + left, y + top

    def click_at(self, x, y):
        """A click at (X, Y) in the window's CSS pixels."""
        self.mouse('mouseMoved', x, y, button='none')
        self.mouse('mousePressed', x, y, buttons=1)
        self.mouse('mouseReleased', x, y, buttons=0)

    def click(self, x, y):
        """A click at the canvas's CSS pixel (X, Y)."""
        self.click_at(*self.on_canvas(x, y))

    def middle(self, element):
        """The window's point in the middle of the element with this id, scrolled into view first
        as a user scrolls the panel of a short window to reach a control."""
        return self.driver.execute_script(
            'const element = document.getElementById(arguments[0]);'
            " element.scrollIntoView({block: 'nearest', inline: 'nearest'});"
            ' const box = element.getBoundingClientRect();'
            ' return [box.left + box.width / 2, box.top + box.height / 2]', element)

    def click_on(self, element):
        """A click in the middle of the element with this id."""
        self.click_at(*self.middle(element))

    def choose(self, element, key):
        """Opens the menu of this id with a click, moves its choice with an arrow KEY and takes it
        with Enter."""
        self.click_on(element)
        self.key(key, key, {'ArrowUp': 38, 'ArrowDown': 40}[key])
        self.key('Enter', 'Enter', 13)

    def enter(self, element, text):
        """Types TEXT over the content of the field of this id and presses Enter."""
        self.click_on(element)
        self.key('a', 'KeyA', 65, modifiers=2)
        self.cdp('Input.insertText', text=text)
        self.key('Enter', 'Enter', 13)

    def wheel(self, x, y, notches):
        """NOTCHES of the wheel at the canvas's CSS pixel (X, Y)."""
        self.wheel_at(*self.on_canvas(x, y), notches)

    def wheel_at(self, x, y, notches):
        self.cdp('Input.dispatchMouseEvent', type='mouseWheel', x=x, y=y, deltaX=0,
                 deltaY=-100 * notches)

    def drag(self, start, end, modifiers=0):
        """A drag between the canvas's CSS pixels START and END."""
        start, end = self.on_canvas(*start), self.on_canvas(*end)
        self.mouse('mouseMoved', *start, button='none', modifiers=modifiers)
        self.mouse('mousePressed', *start, buttons=1, modifiers=modifiers)
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.mouse('mouseMoved', *middle, buttons=1, modifiers=modifiers)
        self.mouse('mouseMoved', *end, buttons=1, modifiers=modifiers)
        self.mouse('mouseReleased', *end, buttons=0, modifiers=modifiers)

    def pinch(self, start, end):
        """Two fingers from the points of START to those of END."""
        points = lambda pair: [dict(zip(('x', 'y'), self.on_canvas(x, y)), id=i)
                               for i, (x, y) in enumerate(pair)]
        self.cdp('Input.dispatchTouchEvent', type='touchStart', touchPoints=points(start))
        self.cdp('Input.dispatchTouchEvent', type='touchMove', touchPoints=points(end))
        self.cdp('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def key(self, key, code, key_code, modifiers=0):
        """A key pressed and let go; MODIFIERS as CDP counts them (2 Ctrl, 8 Shift)."""
        for kind in ('keyDown', 'keyUp'):
            event = {'type': kind, 'key': key, 'code': code, 'windowsVirtualKeyCode': key_code,
                     'modifiers': modifiers}
            # A key that types a character says it, unless Ctrl makes it a shortcut.
            if kind == 'keyDown' and len(key) == 1 and not modifiers & 2:
                event['text'] = key
            self.cdp('Input.dispatchKeyEvent', **event)

    def clipboard(self, text=None):
        """What the clipboard holds, after writing TEXT there first unless it is None."""
        return self.driver.execute_async_script(
            'const [text, done] = arguments;'
            ' (text === null ? Promise.resolve() : navigator.clipboard.writeText(text))'
            '  .then(() => navigator.clipboard.readText()).then(done, error => done("" + error))',
            text)


class TimedTest(unittest.TestCase):
    """A test that fails after TEST_TIMEOUT seconds, with its name and the line it was waiting
    at, instead of hanging, e.g. on a page that stopped answering."""

    def setUp(self):
        def expired(signum, frame):
            raise TimeoutError('%s did not end within %d s' % (self.id(), TEST_TIMEOUT))

        signal.signal(signal.SIGALRM, expired)
        signal.alarm(TEST_TIMEOUT)
        self.addCleanup(signal.alarm, 0)


class ExplorerTests:
    """The tests of either page, isolated or not; a subclass says which by HEADERS and the threads
    it asserts."""

    HEADERS = None

    @classmethod
    def setUpClass(cls):
        cls.server = browser.StaticServer(PAGE, SUB_PATH, headers=cls.HEADERS)
        cls.page = ExplorerPage(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.page.quit()
        cls.server.close()

    def assert_canvas_is(self, text, width, height):
        shown_width, shown_height, pixels = self.page.canvas()
        self.assertEqual((shown_width, shown_height), (width, height))
        difference = browser.describe_difference(host_render(text, width, height), pixels, width)
        if difference is not None:
            self.fail('%s at %dx%d: %s' % (text or 'the home view', width, height, difference))

    def open_finished(self, text, width, height):
        self.page.open(text, width, height)
        return self.page.wait_until_finished(self)

    def test_finished_canvas_equals_the_host_render(self):
        for text in (HOME, DEEP, DENSITY):
            for width, height in SIZES:
                with self.subTest(view=text, size=(width, height)):
                    explorer = self.open_finished(text, width, height)
                    self.assert_canvas_is(text, width, height)
                    self.assert_threads(explorer)

    def test_gestures_give_the_desktops_views_and_back_returns(self):
        width, height = SIZES[0]
        self.open_finished(HOME, width, height)
        page = self.page
        steps = []

        def check(name, expected):
            explorer = page.wait_until_finished(self, steps[-1] if steps else home)
            with self.subTest(gesture=name):
                self.assertEqual(page.fragment(), expected)
                self.assertEqual(explorer['view'], expected)
                self.assert_canvas_is(expected, width, height)
            steps.append(expected)

        # Two notches at one pixel are one zoom from the view they started at, as on the desktop.
        home = predicted(HOME, width, height)
        page.wheel(200, 100, 1)
        page.wheel(200, 100, 1)
        check('wheel', predicted(home, width, height, 'zoom', 200, 100, 16))
        page.drag((300, 200), (340, 180))
        check('drag', predicted(steps[-1], width, height, 'pan', 40, -20))
        page.drag((100, 80), (300, 230), modifiers=8)
        check('shift drag', predicted(steps[-1], width, height, 'box', 100, 80, 300, 230))
        page.key('-', 'Minus', 189)
        check('key', predicted(steps[-1], width, height, 'zoom', (width - 1) // 2,
                               (height - 1) // 2, -16))
        page.key('ArrowRight', 'ArrowRight', 39)
        check('right arrow', predicted(steps[-1], width, height, 'right'))
        page.key('ArrowUp', 'ArrowUp', 38)
        check('up arrow', predicted(steps[-1], width, height, 'up'))
        # The fingers twice as far apart about a midpoint that stays: one octave about it.
        page.pinch([(270, 180), (370, 180)], [(220, 180), (420, 180)])
        check('pinch', predicted(steps[-1], width, height, 'zoom', 320, 180, 16, 'pan', 0, 0))

        # Each gesture was one step of the history.
        for before, expected in zip(reversed(steps), reversed(steps[:-1])):
            page.driver.back()
            explorer = page.wait_until_finished(self, before)
            self.assertEqual(page.fragment(), expected)
            self.assertEqual(explorer['view'], expected)
        self.assert_canvas_is(steps[0], width, height)
        page.driver.back()
        page.wait_until_finished(self, steps[0])
        self.assertEqual(page.fragment(), '')
        self.assert_canvas_is(HOME, width, height)

    def test_a_heavy_link_leaves_the_page_answering_and_the_next_link_shows_at_once(self):
        self.page.open(HEAVY, 320, 180)
        started = time.monotonic()
        while True:
            errors, explorer, output, _, _ = self.page.state()
            if errors or output:
                self.fail('the page failed: %r %r' % (errors, output))
            if explorer and explorer['ready'] and 'n=100000000' in explorer['view']:
                break
            self.assertLess(time.monotonic(), started + CHANGE_TIMEOUT, 'the page never started')
            time.sleep(0.05)
        # The render goes on: each evaluation waits for the page's thread between its tasks.
        answers = []
        for _ in range(7):
            time.sleep(0.2)
            asked = time.monotonic()
            finished = self.page.driver.execute_script('return window.vantrelExplorer.finished')
            answers.append(time.monotonic() - asked)
            self.assertFalse(finished)
        answers.sort()
        self.assertLess(answers[len(answers) // 2], ANSWER_SECONDS, answers)
        light = 'r=3.5:3.9&n=1000&m=100'
        asked = time.monotonic()
        self.page.driver.execute_script('location.hash = arguments[0]', light)
        explorer = self.page.wait_until_finished(self, unlike=explorer['view'])
        shown = time.monotonic() - asked
        self.assertEqual(fields_of(explorer['view'])['n'], '1000')
        self.assertLess(shown, SHOW_SECONDS)
        self.assert_canvas_is(light, 320, 180)

    def test_the_readout_says_the_period_under_the_pointer_once_finished(self):
        # At r = 2.9, the left column, the orbit settles on a cycle of the format of length 2
        # whose two states differ by 3.3e-19: period 1.
        self.open_finished('r=2.9:4&style=period&n=3000', 320, 180)
        left, top, width, height = self.page.driver.execute_script(
            "const box = document.getElementById('picture').getBoundingClientRect();"
            " return [box.left, box.top, box.width, box.height]")
        readout = lambda: self.page.driver.execute_script(
            "return document.getElementById('readout').textContent")
        said = lambda: re.search(r' · (period \d+|no cycle)( · |$)', readout())
        self.assertIsNone(said(), readout())
        self.page.mouse('mouseMoved', left + 0.5, top + height / 2, button='none')
        self.assertEqual(said() and said().group(1), 'period 1', readout())
        self.page.mouse('mouseMoved', left + width / 2, top + height / 2, button='none')
        self.assertIsNotNone(said(), readout())
        # Off the picture, onto the bar.
        self.page.mouse('mouseMoved', *self.page.driver.execute_script(
            "const box = document.getElementById('readout').getBoundingClientRect();"
            " return [box.left + 2, box.top + box.height / 2]"), button='none')
        self.assertIsNone(said(), readout())

    def test_bar_controls_edit_the_view_as_the_desktop_keys_do(self):
        width, height = SIZES[1]
        self.open_finished(DENSITY, width, height)
        page = self.page
        # Back and then Forward each show the view before the last one shown.
        previous = None
        controls = [
            # the control, what the user does with it, the edit of its desktop key
            ('palette menu', lambda: page.choose('palette', 'ArrowDown'), ['palette']),
            ('steps field', lambda: page.enter('steps', '20000'), ['more-steps']),
            ('states field', lambda: page.enter('states', '500'), ['fewer-states']),
            # From density up to points: the style key's way round goes through period.
            ('style menu', lambda: page.choose('style', 'ArrowUp'), ['style', 'style']),
            ('Home button', lambda: page.click_on('home'), ['home']),
            ('Back button', lambda: page.click_on('back'), previous),
            ('Forward button', lambda: page.click_on('forward'), previous),
        ]
        # The views the page showed, so that a control that fails leaves the next one's
        # prediction right.
        shown = [predicted(DENSITY, width, height)]
        for name, use, edits in controls:
            with self.subTest(control=name):
                use()
                expected = (shown[-2] if edits is previous
                            else predicted(shown[-1], width, height, *edits))
                explorer = page.wait_until_finished(self, shown[-1])
                self.assertEqual(page.fragment(), expected)
                self.assertEqual(explorer['view'], expected)
                self.assert_canvas_is(expected, width, height)
            shown.append(page.state()[1]['view'])

        # A value the view refuses changes nothing, says why, and leaves the field at the view's.
        entries = page.driver.execute_script('return history.length')
        page.enter('states', '0')
        explorer = page.wait_until_finished(self)
        self.assertEqual(explorer['view'], shown[-1])
        self.assertRegex(explorer['note'], r'^m: 0 is outside 1 to \d+$')
        self.assertEqual(page.driver.execute_script(
            "return [document.getElementById('states').value, history.length]"),
            [fields_of(shown[-1])['m'], entries])
        # What was typed is quoted, as the field holds it.
        page.enter('states', 'abc')
        explorer = page.wait_until_finished(self)
        self.assertEqual(explorer['view'], shown[-1])
        self.assertEqual(explorer['note'], 'm: "abc" is not a whole number')

    def test_desktop_keys_act_on_the_canvas_alone(self):
        width, height = SIZES[1]
        self.open_finished(DENSITY, width, height)
        page = self.page
        start = predicted(DENSITY, width, height)
        more = predicted(start, width, height, 'more-steps')

        # A click gives the canvas the focus back, as after a control, and moves nothing.
        page.click(width // 2, height - 20)
        page.key(']', 'BracketRight', 221)
        page.wait_until_finished(self, start)
        self.assertEqual(page.fragment(), more)
        self.assert_canvas_is(more, width, height)
        page.key('Backspace', 'Backspace', 8)
        explorer = page.wait_until_finished(self, more)
        self.assertEqual(explorer['view'], start)

        # Outside the canvas the keys and the wheel are the browser's: Tab leaves the canvas for
        # the orbit panel's first button, Backspace deletes a digit of a field rather than go
        # back, and the wheel over the panel zooms nothing.
        page.key('Tab', 'Tab', 9)
        self.assertEqual(page.driver.execute_script('return document.activeElement.id'),
                         'copy-orbit')
        entries = page.driver.execute_script('return history.length')
        page.click_on('steps')
        page.key('End', 'End', 35)
        page.key('Backspace', 'Backspace', 8)
        page.wheel_at(page.middle('bar')[0], page.rectangle('bar')[1] + 10, 1)
        explorer = page.wait_until_finished(self)
        self.assertEqual(explorer['view'], start)
        self.assertEqual(page.driver.execute_script(
            "return [document.getElementById('steps').value, history.length, location.hash]"),
            [fields_of(start)['n'][:-1], entries, '#' + DENSITY])

    def test_wheel_at_the_limit_keeps_the_deepest_view_and_is_one_step(self):
        width, height = SIZES[0]
        start = 'r=3.5059456:3.6338456&x=0:1'
        self.open_finished(start, width, height)
        page = self.page
        # Notch after notch at one pixel, until the readout says the limit is reached.
        read = ("return [window.vantrelExplorer.view,"
                " document.getElementById('readout').textContent]")
        views = [page.driver.execute_script(read)[0]]
        readout = ''
        while 'limit' not in readout and len(views) < 200:
            page.wheel(width // 2, height // 2, 1)
            view, readout = page.driver.execute_script(read)
            views.append(view)
        self.assertIn('limit', readout)
        # The refused notch keeps the deepest view, and so does one more.
        self.assertEqual(views[-1], views[-2])
        self.assertNotEqual(views[-1], views[0])
        page.wheel(width // 2, height // 2, 1)
        self.assertEqual(page.state()[1]['view'], views[-1])
        self.assertEqual(page.fragment(), views[-1])
        # The whole gesture was one entry of the history, which Back leaves at once. (The length
        # of the history says nothing here: Chromium keeps the last 50 entries.)
        page.driver.back()
        explorer = page.wait_until_finished(self, views[-1])
        self.assertEqual((page.fragment(), explorer['view']),
                         (start, predicted(start, width, height)))

    def test_a_pasted_link_opens_its_fragment_and_a_note_ends_with_the_next_action(self):
        width, height = SIZES[1]
        page = self.page
        origin = self.server.url[:self.server.url.index(SUB_PATH)]
        page.cdp('Browser.grantPermissions', origin=origin,
                 permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        folder = tempfile.mkdtemp(prefix='vantrel-explore-saved.')
        page.cdp('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
        try:
            self.open_finished(DENSITY, width, height)

            def note():
                return page.state()[1]['note']

            def paste(text):
                page.clipboard(text)
                page.key('v', 'KeyV', 86, modifiers=2)
                deadline = time.monotonic() + CHANGE_TIMEOUT
                while note() == noted and time.monotonic() < deadline:
                    time.sleep(0.05)

            noted = ''
            paste('r=5:6')
            self.assertRegex(note(), r'^the clipboard holds no view: r: 5\b')
            noted = note()
            link = self.server.url + 'explore.html#r=3.6:3.7&x=0.4:0.6'
            paste(link)
            explorer = page.wait_until_finished(self, predicted(DENSITY, width, height))
            self.assertEqual(explorer['view'], predicted('r=3.6:3.7&x=0.4:0.6', width, height))
            self.assertEqual(explorer['note'], '')

            # "saved …" stands until an edit, Home, Back or Forward.
            for name, act in [('edit', lambda: page.enter('steps', '20000')),
                              ('Home', lambda: page.click_on('home')),
                              ('Back', lambda: page.click_on('back')),
                              ('Forward', lambda: page.click_on('forward'))]:
                with self.subTest(ends_with=name):
                    explorer = page.wait_until_finished(self)
                    page.click_on('save')
                    deadline = time.monotonic() + PICTURE_TIMEOUT
                    while not note().startswith('saved ') and time.monotonic() < deadline:
                        time.sleep(0.05)
                    self.assertTrue(note().startswith('saved '), note())
                    act()
                    page.wait_until_finished(self, explorer['view'])
                    self.assertEqual(note(), '')
        finally:
            page.cdp('Browser.setDownloadBehavior', behavior='default')
            page.cdp('Browser.resetPermissions')
            shutil.rmtree(folder, ignore_errors=True)

    def test_save_png_downloads_the_host_picture_named_after_the_view(self):
        width, height = SIZES[1]
        page = self.page
        saves = [
            # the view opened, how it is saved, the view saved and the file's name
            (DENSITY, lambda: page.click_on('save'), DENSITY,
             'vantrel-explore-r3.5-3.6-x0.3-0.6-density.png'),
            (DEEP, lambda: page.key('s', 'KeyS', 83), DEEP,
             'vantrel-explore-r3.9-3.90000000000001-x0-1-points.png'),
            # Saved at once after Home, before the home view's picture is finished, the file
            # waits for the finished one. (S rather than the button: the readout's lines, which
            # change when the picture is finished, move the panel's buttons under the pointer.)
            (DENSITY, lambda: (page.key('0', 'Digit0', 48), page.key('s', 'KeyS', 83)),
             'style=density', 'vantrel-explore-r2.3-4-x0-1-density.png'),
        ]
        for opened, save, text, name in saves:
            with self.subTest(view=opened, name=name):
                folder = tempfile.mkdtemp(prefix='vantrel-explore-saved.')
                try:
                    page.cdp('Browser.setDownloadBehavior', behavior='allow',
                             downloadPath=folder)
                    self.open_finished(opened, width, height)
                    save()
                    names = wait_for_download(folder)
                    self.assertEqual(names, [name])
                    saved_width, saved_height, pixels, texts = read_png(
                        os.path.join(folder, name))
                finally:
                    page.cdp('Browser.setDownloadBehavior', behavior='default')
                    shutil.rmtree(folder, ignore_errors=True)
                expected, expected_texts = host_picture(text, width, height)
                self.assertEqual((saved_width, saved_height), (width, height))
                self.assertIsNone(browser.describe_difference(expected, pixels, width))
                self.assertEqual(texts, expected_texts)

    def test_s_during_a_render_saves_the_view_it_was_pressed_on(self):
        """S during the render after Home, and - right after it: the file is the home view's.
        A browser of its own, as Chromium lets a page download only its first file without a
        gesture at the time."""
        width, height = SIZES[1]
        page = ExplorerPage(self.server)
        folder = tempfile.mkdtemp(prefix='vantrel-explore-saved.')
        try:
            page.cdp('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
            page.open(DENSITY, width, height)
            page.wait_until_finished(self)
            page.key('0', 'Digit0', 48)
            page.key('s', 'KeyS', 83)
            page.key('-', 'Minus', 189)
            names = wait_for_download(folder)
            name = 'vantrel-explore-r2.3-4-x0-1-density.png'
            self.assertEqual(names, [name])
            saved_width, saved_height, pixels, texts = read_png(os.path.join(folder, name))
            self.assertNotEqual(page.state()[1]['view'], predicted('style=density', width, height))
        finally:
            page.quit()
            shutil.rmtree(folder, ignore_errors=True)
        expected, expected_texts = host_picture('style=density', width, height)
        self.assertEqual((saved_width, saved_height), (width, height))
        self.assertIsNone(browser.describe_difference(expected, pixels, width))
        self.assertEqual(texts, expected_texts)

    def test_copy_puts_the_link_of_the_view_shown_on_the_clipboard(self):
        width, height = SIZES[1]
        page = self.page
        origin = self.server.url[:self.server.url.index(SUB_PATH)]
        link = self.server.url + 'explore.html#'
        copies = [
            # the view opened, how it is copied, what the clipboard then holds
            (DENSITY, lambda: page.click_on('copy'), link + predicted(DENSITY, width, height)),
            # The link of a bad one is the home view's, which it shows.
            ('r=5:6', lambda: page.click_on('copy'), link + predicted(HOME, width, height)),
            # Ctrl+C on the canvas copies the view text alone, as the desktop window does.
            (DENSITY, lambda: page.key('c', 'KeyC', 67, modifiers=2),
             predicted(DENSITY, width, height)),
        ]
        page.cdp('Browser.grantPermissions', origin=origin,
                 permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        try:
            for opened, copy, expected in copies:
                with self.subTest(view=opened, copied=expected):
                    self.open_finished(opened, width, height)
                    page.clipboard('')
                    copy()
                    deadline = time.monotonic() + 10
                    while page.clipboard() == '' and time.monotonic() < deadline:
                        time.sleep(0.05)
                    self.assertEqual(page.clipboard(), expected)
                    if expected.startswith(link):
                        # The link copied opens that view, with no note.
                        page.driver.get('about:blank')
                        page.driver.get(expected)
                        explorer = page.wait_until_finished(self)
                        self.assertEqual((explorer['view'], explorer['note']),
                                         (expected[len(link):], ''))
                        self.assert_canvas_is(expected[len(link):], width, height)

            # Where the browser refuses the clipboard, the note holds the link to copy by hand.
            page.cdp('Browser.setPermission', origin=origin, setting='denied',
                     permission={'name': 'clipboard-write'})
            self.open_finished(DENSITY, width, height)
            page.click_on('copy')
            deadline = time.monotonic() + 10
            while page.state()[1]['note'] == '' and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(page.state()[1]['note'], link + predicted(DENSITY, width, height))
        finally:
            page.cdp('Browser.resetPermissions')

    def test_canvas_has_a_pixel_for_each_of_the_displays(self):
        page = self.page
        ratios = [
            # the window's size in CSS pixels, the device pixel ratio, the ratio it changes to
            (SIZES[1], 2, None),
            (SIZES[0], 1.5, None),
            # As when the page is zoomed or moved to another screen: the same view, sharper.
            (SIZES[1], 1, 2),
        ]
        for (width, height), ratio, later in ratios:
            with self.subTest(size=(width, height), ratio=ratio, later=later):
                page.open(DENSITY, width, height, ratio)
                if later is not None:
                    page.wait_until_finished(self, size=(width * ratio, height * ratio))
                    page.metrics(width, height, later)
                    ratio = later
                size = (round(width * ratio), round(height * ratio))
                explorer = page.wait_until_finished(self, size=size)
                self.assertEqual(explorer['view'], predicted(DENSITY, *size))
                self.assert_canvas_is(DENSITY, *size)
                # A box drawn with the pointer is the box of the pixels under its corners. (The
                # wheel is left out: an emulated ratio divides its deltas, as a browser's zoom
                # does and a screen's own ratio does not.)
                page.drag((40, 130), (200, 200), modifiers=8)
                expected = predicted(DENSITY, *size, 'box', *[int(value * ratio)
                                                              for value in (40, 130, 200, 200)])
                page.wait_until_finished(self, explorer['view'], size)
                self.assertEqual(page.fragment(), expected)
                self.assert_canvas_is(expected, *size)

    def test_bad_link_shows_the_home_view_and_a_note(self):
        width, height = SIZES[1]
        # A NUL in the link is refused, not taken as the text's end, and a line break in it is
        # shown escaped.
        for text, words in [('r=5:6', 'r'), ('x=0:1&x=0:1', 'x'), ('zoom=3', 'zoom'),
                            ('n=%E2%80%', 'n'), ('r=3:4%00&n=5', 'NUL'), ('r=3%0A:4', r'r: "3\\n')]:
            with self.subTest(text=text):
                explorer = self.open_finished(text, width, height)
                self.assertRegex(explorer['note'], r"^the link's view is not read, so this is the "
                                                   r"home view: .*\b%s\b" % words)
                self.assertNotIn('\n', explorer['note'])
                self.assertEqual(explorer['view'], predicted(HOME, width, height))
                self.assertEqual(self.page.fragment(), explorer['view'])
                self.assert_canvas_is(HOME, width, height)
                self.assertEqual(self.page.driver.execute_script('return window.vantrelErrors'), [])

    def test_a_long_render_shows_its_progress_in_the_readout(self):
        self.page.open('r=3.6:4&n=100000000', *SIZES[1])
        deadline = time.monotonic() + CHANGE_TIMEOUT
        readout = ''
        while time.monotonic() < deadline:
            readout = self.page.driver.execute_script(
                "return document.getElementById('readout').textContent")
            if re.search(r' · rendering \d+ % · about \d+ .* left$', readout):
                break
            time.sleep(0.1)
        self.assertRegex(readout, r'N 100000000 · M 150 · rendering \d+ % · about \d+ .* left$')
        self.assertEqual(self.page.driver.execute_script('return window.vantrelErrors'), [])

    def test_the_picture_lies_beside_or_below_the_controls(self):
        page = self.page
        screens = [
            # the window in CSS pixels, the device pixel ratio, a phone's, the menu opened
            (1280, 800, 1, False, False),
            (390, 844, 3, True, False),
            (390, 844, 3, True, True),
            (844, 390, 3, True, False),
        ]
        for width, height, ratio, mobile, opened in screens:
            with self.subTest(window=(width, height), ratio=ratio, menu=opened):
                page.window(width, height, ratio, mobile)
                page.load(HOME)
                page.wait_until_finished(self)
                if opened:
                    page.click_on('menu')
                left, top, right, bottom = page.rectangle('picture')
                # The canvas has a pixel for each of the display's, once it has followed the
                # layout.
                page.wait_until_finished(self, size=(int((right - left) * ratio + 0.5),
                                                     int((bottom - top) * ratio + 0.5)))
                # The whole canvas is in the window, and no control is over it.
                self.assertGreater(right - left, width / 2)
                self.assertGreater(bottom - top, height / 2)
                self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                                (left, top, right, bottom))
                controls = page.driver.execute_script(
                    "return [...document.querySelectorAll('#bar, #bar *')]"
                    " .filter(element => element.getClientRects().length > 0)"
                    " .map(element => { const box = element.getBoundingClientRect();"
                    "   return [element.id || element.tagName, box.left, box.top, box.right,"
                    "           box.bottom]; })")
                self.assertTrue(any(name == 'steps' for name, *_ in controls) or not opened)
                # Neither the picture, its axes nor the orbit panel is under a control, and the
                # panel is beside or below the picture and its axes.
                shown = {name: page.rectangle(name) for name in ('orbit', 'raxis', 'xaxis')}
                self.assertTrue(all(c - a > 0 and d - b > 0 for a, b, c, d in shown.values()),
                                shown)
                orbit = shown['orbit']
                self.assertTrue(0 <= orbit[0] and orbit[2] <= width and 0 <= orbit[1] and
                                orbit[3] <= height, orbit)
                shown['picture'] = (left, top, right, bottom)
                overlaps = lambda a, b: (min(a[2], b[2]) - max(a[0], b[0]) > 0 and
                                         min(a[3], b[3]) - max(a[1], b[1]) > 0)
                for name, *control in controls:
                    for what, place in shown.items():
                        self.assertFalse(overlaps(control, place), '%s at %r covers the %s at %r'
                                         % (name, control, what, place))
                for what in ('picture', 'raxis', 'xaxis'):
                    self.assertFalse(overlaps(orbit, shown[what]), 'the orbit panel at %r covers '
                                     'the %s at %r' % (orbit, what, shown[what]))

    def test_axes_stand_at_the_pixels_of_their_decimals_and_a_toggles_them(self):
        page = self.page
        width, height = SIZES[0]
        # A view of the home's round ticks, and one so narrow in r that its ticks share an offset.
        for text, ratio, offset in [(HOME, 1, ''), ('r=3.5699:3.57&x=0.3:0.9', 2, '3.5699 +')]:
            with self.subTest(view=text, ratio=ratio):
                page.open(text, width, height, ratio)
                size = (width * ratio, height * ratio)
                view = page.wait_until_finished(self, size=size)['view']
                axes = page.driver.execute_script(AXIS_TICKS)
                self.assertEqual(axes['r']['offset'], offset)
                self.assertEqual(axes['x']['offset'], '')
                for axis in ('r', 'x'):
                    labels = [label for _, label in axes[axis]['ticks']]
                    self.assertGreaterEqual(len(labels), 5, axis)
                    self.assertEqual(len(set(labels)), len(labels), axis)
                base = Fraction(offset[:-2]) if offset else 0
                for column, label in axes['r']['ticks']:
                    value = base + Fraction(label)
                    self.assertLessEqual(column_parameter(view, size[0], column), value, label)
                    self.assertLess(value, column_parameter(view, size[0], column + 1), label)
                for row, label in axes['x']['ticks']:
                    self.assertEqual(state_row(view, size[1], extended(Fraction(label))), row,
                                     label)
                # A hides the axes, and the canvas takes their place; A shows them again.
                page.key('a', 'KeyA', 65)
                wider = ((width + AXES_WIDTH) * ratio, (height + AXES_HEIGHT) * ratio)
                hidden = page.wait_until_finished(self, size=wider)
                self.assertFalse(page.driver.execute_script(
                    "return document.getElementById('raxis').getClientRects().length > 0 ||"
                    " document.getElementById('xaxis').getClientRects().length > 0"))
                self.assertEqual(hidden['view'], predicted(text, *wider))
                self.assert_canvas_is(hidden['view'], *wider)
                page.key('A', 'KeyA', 65, modifiers=8)
                shown = page.wait_until_finished(self, size=size)
                self.assertEqual(shown['view'], predicted(text, *size))
                self.assertEqual(page.driver.execute_script(AXIS_TICKS), axes)

    def test_the_status_line_names_the_exact_r_under_the_pointer(self):
        page = self.page
        width, height = SIZES[0]
        text = 'r=3.5:3.6&x=0.2:0.9'
        for ratio in (1, 2):
            page.open(text, width, height, ratio)
            size = (width * ratio, height * ratio)
            view = page.wait_until_finished(self, size=size)['view']
            for x, y in [(0.25, 0.25), (123.5, 45.5), (width - 0.25, height - 0.25)]:
                with self.subTest(ratio=ratio, at=(x, y)):
                    page.mouse('mouseMoved', *page.on_canvas(x, y), button='none')
                    column, row = int(x * ratio), int(y * ratio)
                    deadline = time.monotonic() + CHANGE_TIMEOUT
                    status = ''
                    while time.monotonic() < deadline:
                        status = page.state()[1]['status']
                        if status.startswith('r ') and status != getattr(self, '_last', None):
                            break
                        time.sleep(0.05)
                    self._last = status
                    match = re.match(r'^r (\S+) · x (\S+)(?: … (\S+))?', status)
                    self.assertIsNotNone(match, status)
                    r_text, low, high = match.groups()
                    # The decimal reads back as the column's sample parameter, and no decimal of
                    # fewer digits does.
                    self.assertEqual(extended(Fraction(r_text)),
                                     column_parameter(view, size[0], column))
                    digits = len(r_text.replace('.', '').lstrip('0'))
                    if digits > 1:
                        shorter = Fraction(round(Fraction(r_text) * 10 ** (digits - 2)),
                                           10 ** (digits - 2))
                        for candidate in (shorter - Fraction(1, 10 ** (digits - 2)), shorter,
                                          shorter + Fraction(1, 10 ** (digits - 2))):
                            self.assertNotEqual(extended(candidate), extended(Fraction(r_text)))
                    # The finished picture's period of the column, as the readout says it.
                    readout = page.driver.execute_script(
                        "return document.getElementById('readout').textContent")
                    period = re.search(r' · (period \d+|no cycle)', readout)
                    self.assertIsNotNone(period, readout)
                    self.assertTrue(status.endswith(' · ' + period.group(1)), (status, readout))
                    # The row's x range, from the row's state down to the next row's, holds
                    # the states that count on the row: its ends count on the rows round it.
                    top = high if high is not None else low
                    self.assertIn(state_row(view, size[1], extended(Fraction(top))),
                                  (row - 1, row), status)
                    self.assertIn(state_row(view, size[1], extended(Fraction(low))),
                                  (row, row + 1) if high is not None else (row,), status)

    def assert_shown(self, column, pinned):
        """Waits until the panel shows the orbit of COLUMN with PINNED pinned."""
        deadline = time.monotonic() + ORBIT_TIMEOUT
        explorer = self.page.state()[1]
        while time.monotonic() < deadline and (explorer['pinned'], explorer['orbitColumn']) != (
                pinned, column):
            time.sleep(0.05)
            explorer = self.page.state()[1]
        self.assertEqual((explorer['pinned'], explorer['orbitColumn']), (pinned, column),
                         'the pinned column and the column of the orbit shown')
        return explorer

    def assert_pinned(self, column, size, view):
        """Waits until COLUMN is pinned and the panel shows its orbit: the line at its pixel, the
        panel's r its sample parameter, and the orbit the host's vantrel-explore --orbit of it,
        copied by Copy orbit."""
        page = self.page
        explorer = self.assert_shown(column, column)
        self.assertTrue(page.driver.execute_script(
            "return document.getElementById('orbit').getClientRects().length > 0"))
        # The line stands over the middle of the column's pixel.
        left, _, right, _ = page.rectangle('pin')
        canvas = page.rectangle('picture')
        self.assertEqual(int(((left + right) / 2 - canvas[0]) * size[0] / (canvas[2] - canvas[0])),
                         column)
        r_text = re.match(r'^r (\S+)\n', explorer['orbit']).group(1)
        self.assertEqual(extended(Fraction(r_text)), column_parameter(view, size[0], column))
        expected = subprocess.run([os.path.join(HOST, 'vantrel-explore'), '--orbit', r_text,
                                   '--view', view], check=True, capture_output=True,
                                  text=True).stdout
        # The panel lists the cycle's states, up to 16, each one of the states --orbit prints: the
        # orbits here reach their cycles long before their plotted states.
        length = re.search(r'^# exact cycle length = (\d+)$', expected, re.M)
        listed = re.search(r'\nits (?:first 16 )?states:\n((?:\S+\n)+)', explorer['orbit'])
        if length is None:
            self.assertIsNone(listed, explorer['orbit'])
        else:
            self.assertIsNotNone(listed, explorer['orbit'])
            states = listed.group(1).split()
            self.assertEqual(len(states), min(int(length.group(1)), 16), explorer['orbit'])
            plotted = {line.split(',')[1] for line in expected.splitlines()
                       if re.match(r'^\d+,', line)}
            self.assertLessEqual(set(states), plotted, explorer['orbit'])
        page.clipboard('')
        page.click_on('copy-orbit')
        deadline = time.monotonic() + CHANGE_TIMEOUT
        while page.clipboard() != expected and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(page.clipboard(), expected)

    def test_a_click_pins_its_column_and_the_panel_shows_and_copies_its_orbit(self):
        page = self.page
        origin = self.server.url.split(SUB_PATH)[0]
        page.cdp('Browser.grantPermissions', origin=origin,
                 permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        text = 'r=3.2:4&x=0:1'
        try:
            # A desktop's window and a phone's, where a tap pins.
            for window, ratio, mobile in [((1280, 800), 1, False), ((390, 844), 3, True)]:
                with self.subTest(window=window, ratio=ratio):
                    page.window(*window, ratio, mobile)
                    page.load(text)
                    explorer = page.wait_until_finished(self)
                    view = explorer['view']
                    size = tuple(page.state()[4])
                    self.assertEqual(explorer['pinned'], -1)
                    x, y = 150.5, 60.5
                    column = int(x * ratio)
                    if not mobile:
                        # Until a column is pinned the panel follows the pointer.
                        page.mouse('mouseMoved', *page.on_canvas(x + 10, y), button='none')
                        self.assert_shown(int((x + 10) * ratio), -1)
                    # A drag pans and pins nothing.
                    page.drag((100, 100), (120, 100))
                    explorer = page.wait_until_finished(self, view)
                    view = explorer['view']
                    self.assertEqual(explorer['pinned'], -1)
                    # A click, or a tap, pins its column.
                    if mobile:
                        point = dict(zip(('x', 'y'), page.on_canvas(x, y)), id=0)
                        page.cdp('Input.dispatchTouchEvent', type='touchStart',
                                 touchPoints=[point])
                        page.cdp('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
                    else:
                        page.click(x, y)
                    self.assert_pinned(column, size, view)
                    self.assertEqual(page.fragment(), view)
                    # J and K move the pin by one column, and with Shift by ten.
                    for key, code, shift, by in [('k', 'KeyK', 0, 1), ('J', 'KeyJ', 8, -10),
                                                 ('K', 'KeyK', 8, 10), ('j', 'KeyJ', 0, -1)]:
                        page.key(key, code, ord(code[-1]), modifiers=shift)
                        column += by
                        self.assert_pinned(column, size, view)
                    # O hides the panel and the picture takes its place; O shows it again.
                    page.key('o', 'KeyO', 79)
                    deadline = time.monotonic() + CHANGE_TIMEOUT
                    while tuple(page.state()[4]) == size and time.monotonic() < deadline:
                        time.sleep(0.05)
                    larger = tuple(page.state()[4])
                    explorer = page.wait_until_finished(self, size=larger)
                    self.assertFalse(page.driver.execute_script(
                        "return document.getElementById('orbit').getClientRects().length > 0"))
                    self.assertGreater(larger[0] * larger[1], size[0] * size[1])
                    self.assertEqual(explorer['view'], predicted(view, *larger))
                    self.assert_canvas_is(explorer['view'], *larger)
                    page.key('O', 'KeyO', 79, modifiers=8)
                    explorer = page.wait_until_finished(self, size=size)
                    self.assertEqual(explorer['view'], view)
                    self.assert_pinned(column, size, view)
        finally:
            page.cdp('Browser.resetPermissions')

    def after_a_frame(self):
        """The page's state once two of its animation frames have passed, so that its own frame
        has followed what came before."""
        return self.page.driver.execute_async_script(
            'const done = arguments[0];'
            ' requestAnimationFrame(() => requestAnimationFrame(() => done(window.vantrelExplorer)))')

    def test_a_long_orbit_leaves_the_page_answering_while_it_is_computed(self):
        # 50 million steps a column of chaos, where no orbit reaches a cycle of the format: the
        # orbit takes the page seconds, and the picture far longer.
        page = self.page
        origin = self.server.url.split(SUB_PATH)[0]
        page.cdp('Browser.grantPermissions', origin=origin,
                 permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        try:
            page.window(1280, 800)
            page.load('r=3.9:4&n=50000000')
            deadline = time.monotonic() + CHANGE_TIMEOUT
            while not (page.state()[1] or {}).get('ready') and time.monotonic() < deadline:
                time.sleep(0.05)
            _, explorer, _, _, size = page.state()
            view, size = explorer['view'], tuple(size)
            x, y = 150.5, 60.5
            column = int(x)
            page.click(x, y)
            deadline = time.monotonic() + CHANGE_TIMEOUT
            while (explorer['pinned'], explorer['orbitComputing']) != (column, True) and \
                    time.monotonic() < deadline:
                time.sleep(0.02)
                explorer = page.state()[1]
            self.assertEqual((explorer['pinned'], explorer['orbitComputing']), (column, True),
                             'the pin, and the orbit seen being computed between frames')
            # While it is computed, the frame after a pointer move says the new pixel's r, and the
            # one after K has moved the pin; the orbit is not shown yet, and the first one,
            # replaced, never is.
            page.mouse('mouseMoved', *page.on_canvas(x + 40, y + 20), button='none')
            explorer = self.after_a_frame()
            r_text = re.match(r'^r (\S+) · ', explorer['status']).group(1)
            self.assertEqual(extended(Fraction(r_text)), column_parameter(view, size[0], column + 40))
            self.assertFalse(explorer['finished'])
            self.assertEqual((explorer['orbitColumn'], explorer['orbitComputing']), (-1, True))
            page.key('k', 'KeyK', 75)
            explorer = self.after_a_frame()
            self.assertEqual(explorer['pinned'], column + 1)
            self.assertNotEqual(explorer['orbitColumn'], column)
            # Then it is shown, and it is the host's.
            self.assert_pinned(column + 1, size, view)
            self.assertFalse(page.state()[1]['orbitComputing'])
        finally:
            page.cdp('Browser.resetPermissions')

    def test_canvas_pixels_are_capped_at_a_high_pixel_ratio(self):
        width, height, ratio = 1190, 900, 10
        display = (width * ratio, height * ratio)
        scale = (MOST_PIXELS / (display[0] * display[1])) ** 0.5
        size = (int(display[0] * scale), int(display[1] * scale))
        text = 'r=3.5:4&n=1000&m=50'
        self.page.open(text, width, height, ratio)
        explorer = self.page.wait_until_finished(self, size=size)
        self.assertLessEqual(size[0] * size[1], MOST_PIXELS)
        self.assertEqual(explorer['view'], predicted(text, *size))
        self.assert_canvas_is(text, *size)
        self.assertEqual(self.page.driver.execute_script(
            "return document.getElementById('cap').textContent"),
            "the picture is %d × %d pixels, scaled to the display's %d × %d: the page holds at "
            "most 8.3 megapixels" % (*size, *display))

    def test_nothing_comes_from_outside_the_folder(self):
        self.open_finished(HOME, *SIZES[1])
        paths = [path for path, _ in self.server.requests]
        self.assertIn(SUB_PATH + 'explore.html', paths)
        self.assertEqual([path for path in paths if not path.startswith(SUB_PATH)], [])
        self.assertEqual([(path, code) for path, code in self.server.requests if code >= 400], [])
        resources = self.page.driver.execute_script(
            "return performance.getEntriesByType('resource').map(entry => entry.name)")
        self.assertTrue(resources)
        self.assertEqual([url for url in resources if not url.startswith(self.server.url)], [])


class NotIsolated(ExplorerTests, TimedTest):
    """Served without the isolation headers: one thread, the page's own, computes."""

    HEADERS = None

    def assert_threads(self, explorer):
        self.assertEqual((explorer['isolated'], explorer['threads']), (False, 1))


class Isolated(ExplorerTests, TimedTest):
    """Served cross-origin isolated: a pool of workers, more than one, computes."""

    HEADERS = browser.ISOLATION_HEADERS

    def assert_threads(self, explorer):
        self.assertTrue(explorer['isolated'])
        self.assertGreater(explorer['threads'], 1)


class WithoutItsEngine(TimedTest):
    def test_says_why_it_cannot_start(self):
        folder = tempfile.mkdtemp(prefix='vantrel-explore-broken.')
        try:
            for name in os.listdir(PAGE):
                if name != 'explore-engine.wasm':
                    shutil.copy(os.path.join(PAGE, name), folder)
            server = browser.StaticServer(folder)
            driver = browser.start_chromium()
            try:
                driver.get(server.url + 'explore.html')
                deadline = time.monotonic() + 60
                output = ''
                while not output and time.monotonic() < deadline:
                    time.sleep(0.1)
                    output = driver.execute_script(
                        "return document.getElementById('output').textContent")
                hidden = driver.execute_script(
                    "return [getComputedStyle(document.getElementById('picture')).display,"
                    " document.getElementById('bar').hidden]")
            finally:
                driver.quit()
                server.close()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(len(output.splitlines()), 1, output)
        self.assertRegex(output, r'^Vantrel Explorer could not start: \S')
        self.assertEqual(hidden, ['none', True])


if __name__ == '__main__':
    PAGE = sys.argv[1]
    HOST = sys.argv[2]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
