"""The explorer's page in headless Chromium: the finished canvas equals the host's
vantrel-explore --render of the same view and size pixel for pixel, with threads (cross-origin
isolated) and without; the wheel, a drag, a box, a key and a pinch, sent as the browser's own
input events, leave the fragment the host's view edits predict and that view's picture; Back
returns the view before; a bad link shows the home view and a note; nothing comes from outside
the page's folder.

usage: /usr/bin/python3 tests/web/explore_test.py PAGE_FOLDER HOST_BUILD [unittest arguments]
  HOST_BUILD is the host's release build, with vantrel-explore and vantrel_view_edit.
"""

import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

import browser

PAGE = None
HOST = None
SUB_PATH = '/courses/chaos/vantrel/'
# How long a picture may take; the largest here takes a few seconds on one thread.
PICTURE_TIMEOUT = 300
HOME = ''
DEEP = 'r=3.9:3.90000000000001'
DENSITY = 'r=3.5:3.6&x=0.3:0.6&style=density'
SIZES = [(640, 360), (333, 217)]

READ_CANVAS = """
const canvas = document.getElementById('picture');
const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let text = '';
for (let i = 0; i < pixels.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
}
return [canvas.width, canvas.height, btoa(text)];
"""


def read_png(path):
    """The RGBA bytes, top row first, of an 8-bit grey or RGB PNG without interlacing, as
    vantrel-explore writes them."""
    with open(path, 'rb') as file:
        data = file.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    offset = 8
    idat = b''
    while offset < len(data):
        length, kind = struct.unpack('>I4s', data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (0, 2) and interlace == 0, path
        elif kind == b'IDAT':
            idat += body
        offset += 12 + length
    channels = 1 if colour == 0 else 3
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
            pixels += (pixel * 3 if channels == 1 else pixel) + b'\xff'
    return width, height, bytes(pixels)


_renders = {}


def host_render(text, width, height):
    """The host's picture of a view as RGBA bytes, from vantrel-explore --render."""
    key = (text, width, height)
    if key not in _renders:
        folder = tempfile.mkdtemp(prefix='vantrel-explore-test.')
        try:
            path = os.path.join(folder, 'view.png')
            subprocess.run([os.path.join(HOST, 'vantrel-explore'), '--render', path, '--view', text,
                            '--size', '%dx%d' % (width, height)], check=True)
            _renders[key] = read_png(path)[2]
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return _renders[key]


def predicted(text, width, height, *edits):
    """The view text after the edits, as the host's ViewEdits compute them."""
    result = subprocess.run([os.path.join(HOST, 'vantrel_view_edit'), text, str(width),
                             str(height), *[str(part) for part in edits]],
                            check=True, capture_output=True, text=True)
    return result.stdout.strip()


class ExplorerPage:
    """Chromium on the explorer's page, its window and canvas at a known size in CSS pixels of
    one device pixel each."""

    def __init__(self, server):
        self.server = server
        self.driver = browser.start_chromium()

    def quit(self):
        self.driver.quit()

    def open(self, text, width, height):
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
        # A page of its own each time, not a move of the fragment within the last one.
        self.driver.get('about:blank')
        self.driver.get(self.server.url + 'explore.html' + ('#' + text if text else ''))

    def state(self):
        return self.driver.execute_script(
            'return [window.vantrelErrors, window.vantrelExplorer || null,'
            " document.getElementById('output').textContent, location.hash]")

    def wait_until_finished(self, test, unlike=None):
        """Waits for the finished picture of the current view, once it is another than UNLIKE,
        and returns the page's state; a page error or an error line fails the test at once."""
        deadline = time.monotonic() + PICTURE_TIMEOUT
        while time.monotonic() < deadline:
            errors, explorer, output, _ = self.state()
            if errors or output:
                test.fail('the page failed: %r %r' % (errors, output))
            if (explorer and explorer['ready'] and explorer['finished'] and
                    explorer['view'] != unlike):
                return explorer
            time.sleep(0.05)
        test.fail('no finished picture after %d s' % PICTURE_TIMEOUT)

    def canvas(self):
        width, height, encoded = self.driver.execute_script(READ_CANVAS)
        return width, height, base64.b64decode(encoded)

    def fragment(self):
        return self.driver.execute_script('return location.hash.slice(1)')

    def cdp(self, command, **parameters):
        self.driver.execute_cdp_cmd(command, parameters)

    def mouse(self, kind, x, y, button='left', buttons=0, modifiers=0):
        self.cdp('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button, buttons=buttons,
                 clickCount=1, modifiers=modifiers)

    def wheel(self, x, y, notches):
        self.cdp('Input.dispatchMouseEvent', type='mouseWheel', x=x, y=y, deltaX=0,
                 deltaY=-100 * notches)

    def drag(self, start, end, modifiers=0):
        self.mouse('mouseMoved', *start, button='none', modifiers=modifiers)
        self.mouse('mousePressed', *start, buttons=1, modifiers=modifiers)
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.mouse('mouseMoved', *middle, buttons=1, modifiers=modifiers)
        self.mouse('mouseMoved', *end, buttons=1, modifiers=modifiers)
        self.mouse('mouseReleased', *end, buttons=0, modifiers=modifiers)

    def pinch(self, start, end):
        """Two fingers from the points of START to those of END."""
        points = lambda pair: [{'x': x, 'y': y, 'id': i} for i, (x, y) in enumerate(pair)]
        self.cdp('Input.dispatchTouchEvent', type='touchStart', touchPoints=points(start))
        self.cdp('Input.dispatchTouchEvent', type='touchMove', touchPoints=points(end))
        self.cdp('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def key(self, key, code, key_code):
        for kind in ('keyDown', 'keyUp'):
            self.cdp('Input.dispatchKeyEvent', type=kind, key=key, code=code,
                     windowsVirtualKeyCode=key_code, text=key if kind == 'keyDown' else '')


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

    def test_bad_link_shows_the_home_view_and_a_note(self):
        width, height = SIZES[1]
        for text, words in [('r=5:6', 'r'), ('x=0:1&x=0:1', 'x'), ('zoom=3', 'zoom'),
                            ('n=%E2%80%', 'n')]:
            with self.subTest(text=text):
                explorer = self.open_finished(text, width, height)
                self.assertRegex(explorer['note'], r"^the link's view is not read, so this is the "
                                                   r"home view: .*\b%s\b" % words)
                self.assertNotIn('\n', explorer['note'])
                self.assertEqual(explorer['view'], predicted(HOME, width, height))
                self.assert_canvas_is(HOME, width, height)
                self.assertEqual(self.page.driver.execute_script('return window.vantrelErrors'), [])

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


class NotIsolated(ExplorerTests, unittest.TestCase):
    """Served without the isolation headers: one thread, the page's own, computes."""

    HEADERS = None

    def assert_threads(self, explorer):
        self.assertEqual((explorer['isolated'], explorer['threads']), (False, 1))


class Isolated(ExplorerTests, unittest.TestCase):
    """Served cross-origin isolated: a pool of workers, more than one, computes."""

    HEADERS = browser.ISOLATION_HEADERS

    def assert_threads(self, explorer):
        self.assertTrue(explorer['isolated'])
        self.assertGreater(explorer['threads'], 1)


class WithoutItsEngine(unittest.TestCase):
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
