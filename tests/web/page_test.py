"""The web page in headless Chromium: the finished canvas equals GNU MPFR's picture pixel for
pixel, the page keeps to its own folder when served from a sub-path, and without WebGL or
JavaScript it says why it cannot draw.

usage: /usr/bin/python3 tests/web/page_test.py PAGE_FOLDER EXPECTED_RGBA [unittest arguments]
  EXPECTED_RGBA is the finished picture as vantrel_mpfr_reference writes it.
"""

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
        cls.canvas, cls.failure = cls.wait_for_finished_canvas()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()

    @classmethod
    def wait_for_finished_canvas(cls):
        """The whole canvas once its last column shows a point, as the picture is finished then;
        or why it never will be: a page error, an error line, or the time running out."""
        deadline = time.monotonic() + PICTURE_TIMEOUT
        while time.monotonic() < deadline:
            errors = cls.driver.execute_script('return window.vantrelErrors')
            output = cls.driver.execute_script(OUTPUT)
            if errors or output:
                return None, 'the page failed: %r %r' % (errors, output)
            last_column = browser.read_canvas(cls.driver, browser.WIDTH - 1, 0, 1, browser.HEIGHT)
            if last_column is None:
                return None, 'the canvas has no WebGL context'
            if b'\xff\xff\xff\xff' in [last_column[i:i + 4] for i in range(0, len(last_column), 4)]:
                return browser.read_canvas(cls.driver), None
            time.sleep(0.25)
        return None, 'no finished picture after %d s' % PICTURE_TIMEOUT

    def test_finished_canvas_equals_the_mpfr_picture(self):
        self.assertIsNone(self.failure)
        difference = browser.describe_difference(EXPECTED, self.canvas)
        if difference is not None:
            self.fail(difference)

    def test_title_and_canvas_size(self):
        self.assertEqual(self.driver.title, 'Vantrel')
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
