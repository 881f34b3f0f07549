"""The web page in headless Chromium: the canvas equals GNU MPFR's picture pixel for pixel once
the page's title says it is finished, what was drawn stays and the drawing goes on through a
resize and a phone's rotation, the page keeps to its own folder when served from a sub-path, and
without WebGL or JavaScript it says why it cannot draw.

usage: /usr/bin/python3 tests/web/page_test.py PAGE_FOLDER EXPECTED_RGBA [unittest arguments]
  EXPECTED_RGBA is the finished picture as vantrel_mpfr_reference writes it.
"""

import array
import sys
import time
import unittest

import browser

PAGE = None
EXPECTED = None
# How long the finished picture may take; under SwiftShader on two cores it takes about 15 s.
PICTURE_TIMEOUT = 300
SUB_PATH = '/courses/chaos/vantrel/'
OUTPUT = "return document.getElementById('output').textContent"
TITLE = 'Vantrel'
FINISHED_TITLE = 'Vantrel — finished'
# Columns drawn before the page is resized, well short of the 1280.
COLUMNS_BEFORE_RESIZE = 160
WHITE = 0xFFFFFFFF


def pixel_words(canvas):
    words = array.array('I')
    words.frombytes(canvas)
    return words


def drawn_columns(canvas):
    """How many columns from the left show a point: every column of the finished picture does."""
    words = pixel_words(canvas)
    column = 0
    while column < browser.WIDTH and WHITE in words[column::browser.WIDTH]:
        column += 1
    return column
STATUS = "return document.getElementById('status').innerText"


class PageWithWebGL(unittest.TestCase):
    """One page load, served from a sub-path, watched until its picture is finished. The module
    comes a second late, so that the page can be seen while it loads."""

    @classmethod
    def setUpClass(cls):
        cls.server = browser.StaticServer(PAGE, SUB_PATH, slow=['vantrel.wasm'])
        cls.driver = browser.start_chromium()
        cls.driver.get(cls.server.url)
        cls.status_while_loading = cls.driver.execute_script(STATUS)
        cls.title_while_drawing = None
        cls.before_resize = cls.after_resize = None
        cls.canvas, cls.failure = cls.resize_while_drawing()
        if cls.failure is None:
            cls.canvas, cls.failure = cls.wait_for_finished_title()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()

    @classmethod
    def page_failure(cls):
        errors = cls.driver.execute_script('return window.vantrelErrors')
        output = cls.driver.execute_script(OUTPUT)
        return 'the page failed: %r %r' % (errors, output) if errors or output else None

    @classmethod
    def resize_while_drawing(cls):
        """Once COLUMNS_BEFORE_RESIZE columns are drawn: the window narrowed and widened again,
        then a phone's screen in portrait turned to landscape; the canvas just before and just
        after, or why there was no drawing to resize."""
        deadline = time.monotonic() + PICTURE_TIMEOUT
        while time.monotonic() < deadline:
            failure = cls.page_failure()
            if failure:
                return None, failure
            canvas = browser.read_canvas(cls.driver)
            if canvas is None:
                return None, 'the canvas has no WebGL context'
            if drawn_columns(canvas) >= COLUMNS_BEFORE_RESIZE:
                break
            time.sleep(0.1)
        else:
            return None, 'fewer than %d columns after %d s' % (COLUMNS_BEFORE_RESIZE,
                                                                PICTURE_TIMEOUT)
        cls.title_while_drawing = cls.driver.title
        cls.before_resize = browser.read_canvas(cls.driver)
        cls.driver.set_window_size(700, 700)
        cls.driver.set_window_size(1400, 900)
        for width, height, angle, orientation in [(390, 844, 0, 'portraitPrimary'),
                                                  (844, 390, 90, 'landscapePrimary')]:
            cls.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 3, 'mobile': True,
                'screenOrientation': {'type': orientation, 'angle': angle}})
        cls.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        cls.after_resize = browser.read_canvas(cls.driver)
        return None, None

    @classmethod
    def wait_for_finished_title(cls):
        """The whole canvas as soon as the title says the picture is finished; or why it never
        did: a page error, an error line, or the time running out."""
        deadline = time.monotonic() + PICTURE_TIMEOUT
        while time.monotonic() < deadline:
            failure = cls.page_failure()
            if failure:
                return None, failure
            if cls.driver.title == FINISHED_TITLE:
                return browser.read_canvas(cls.driver), None
            time.sleep(0.1)
        return None, 'the title did not say the picture is finished after %d s' % PICTURE_TIMEOUT

    def test_finished_canvas_equals_the_mpfr_picture(self):
        self.assertIsNone(self.failure)
        difference = browser.describe_difference(EXPECTED, self.canvas)
        if difference is not None:
            self.fail(difference)

    def test_resize_and_rotation_keep_what_was_drawn_and_the_drawing_goes_on(self):
        self.assertIsNone(self.failure)
        before = drawn_columns(self.before_resize)
        self.assertLess(before, browser.WIDTH)
        # Right after, every column drawn before is there still and equals MPFR's, with more
        # columns beside it or as many: the picture did not start again.
        self.assertGreaterEqual(drawn_columns(self.after_resize), before)
        expected, shown = pixel_words(EXPECTED), pixel_words(self.after_resize)
        differing = [column for column in range(before)
                     if shown[column::browser.WIDTH] != expected[column::browser.WIDTH]]
        self.assertEqual(differing, [])

    def test_title_says_when_the_picture_is_finished(self):
        self.assertEqual(self.title_while_drawing, TITLE)
        self.assertEqual(self.driver.title, FINISHED_TITLE)

    def test_canvas_size(self):
        size = self.driver.execute_script(
            "const c = document.querySelector('canvas'); return [c.width, c.height]")
        self.assertEqual(size, [browser.WIDTH, browser.HEIGHT])

    def test_no_page_error_and_no_request_outside_the_folder(self):
        self.assertEqual(self.driver.execute_script('return window.vantrelErrors'), [])
        self.assertEqual(self.driver.execute_script(OUTPUT), '')
        paths = [path for path, _ in self.server.requests]
        self.assertIn(SUB_PATH + 'vantrel.wasm', paths)
        outside = [path for path in paths if not path.startswith(SUB_PATH)]
        self.assertEqual(outside, [])
        failed = [(path, code) for path, code in self.server.requests if code >= 400]
        self.assertEqual(failed, [])
        # Nor anything from another host, which this server would not see.
        resources = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(entry => entry.name)")
        self.assertIn(self.server.url + 'vantrel.js', resources)
        elsewhere = [url for url in resources if not url.startswith(self.server.url)]
        self.assertEqual(elsewhere, [])

    def test_says_it_is_loading_until_the_module_runs(self):
        self.assertEqual(self.status_while_loading, 'Loading Vantrel…')
        self.assertEqual(self.driver.execute_script(STATUS), '')

    def test_narrow_window_scales_the_canvas_but_not_its_buffer(self):
        self.driver.set_window_size(700, 700)
        try:
            shown = self.driver.execute_script(
                "const c = document.querySelector('canvas');"
                "return [c.width, c.height, c.clientWidth, c.clientHeight, window.innerWidth]")
        finally:
            self.driver.set_window_size(1400, 900)
        width, height, client_width, client_height, inner_width = shown
        self.assertEqual((width, height), (browser.WIDTH, browser.HEIGHT))
        self.assertLessEqual(client_width, inner_width)
        self.assertLess(client_width, browser.WIDTH)
        self.assertAlmostEqual(client_height, client_width * browser.HEIGHT / browser.WIDTH,
                               delta=1)

    def test_keys_outside_the_canvas_stay_the_browsers(self):
        # A key the page does not take keeps its default action: F5 reloads, Ctrl-L goes to the
        # address bar.
        taken = self.driver.execute_script("""
            return [['F5', 116, false], ['l', 76, true]].map(([key, keyCode, ctrlKey]) => {
              const event = new KeyboardEvent('keydown', {key, keyCode, ctrlKey, bubbles: true,
                                                          cancelable: true});
              document.body.dispatchEvent(event);
              return event.defaultPrevented;
            });""")
        self.assertEqual(taken, [False, False])


class PageWithoutWebGL(unittest.TestCase):
    def test_shows_the_create_renderer_error_line(self):
        server = browser.StaticServer(PAGE)
        driver = browser.start_chromium(['--disable-webgl', '--disable-3d-apis'])
        try:
            driver.get(server.url)
            deadline = time.monotonic() + 60
            output = ''
            while not output and time.monotonic() < deadline:
                time.sleep(0.1)
                output = driver.execute_script(OUTPUT)
            shown = driver.execute_script("return document.getElementById('output').innerText")
            canvas_display = driver.execute_script(
                "return getComputedStyle(document.querySelector('canvas')).display")
        finally:
            driver.quit()
            server.close()
        lines = output.splitlines()
        self.assertEqual(len(lines), 1, output)
        self.assertRegex(lines[0], r'^Error in CSDL::CreateRenderer : \S')
        self.assertEqual(shown.strip(), lines[0])
        # The line stands where the diagram would: no black box above it.
        self.assertEqual(canvas_display, 'none')


class PageWithoutJavaScript(unittest.TestCase):
    def test_says_it_needs_javascript(self):
        server = browser.StaticServer(PAGE)
        driver = browser.start_chromium(['--blink-settings=scriptEnabled=false'])
        try:
            driver.get(server.url)
            text = driver.find_element('tag name', 'body').text
        finally:
            driver.quit()
            server.close()
        self.assertEqual(text.strip(), 'Vantrel needs JavaScript to draw the diagram.')


if __name__ == '__main__':
    PAGE = sys.argv[1]
    with open(sys.argv[2], 'rb') as expected:
        EXPECTED = expected.read()
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
