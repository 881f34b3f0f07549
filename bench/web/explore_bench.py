"""Times the explorer's page on the home view, points, 1280 x 720, in headless Chromium, cross-origin
isolated (a pool of workers) and not (the page's own thread), against the engine's render of the
same view on one thread under node (the software model in wasm, built as the page's engine is)
and natively (the x87 unit), and prints the ratios of one run.

The page is timed two ways, each the fastest of ROUNDS:
  - opened: from the start of the navigation to the frame that put the finished picture on the
    canvas, which includes loading and compiling the engine and starting its workers;
  - view set: from setting the URL fragment to the home view, on a page that has just finished a
    view that takes no time, to that frame: the render alone, on a warm engine.
The page's own account says when: window.vantrelExplorer.finishedAt, the performance.now() of the
frame that drew the finished picture, and its threads. Each finished canvas is checked against the
checksum of the picture the node and native renders made.

usage: /usr/bin/python3 bench/web/explore_bench.py PAGE_FOLDER NATIVE_TIMING WASM_TIMING_JS
  NATIVE_TIMING is the release build's vantrel_explore_timing, WASM_TIMING_JS the web build's.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                'web'))
import browser  # noqa: E402 (found through the path above)

WIDTH = 1280
HEIGHT = 720
ROUNDS = 5
TIMEOUT = 300
# A view that takes no time, opened before each timed home view so that the home view renders anew.
QUICK = 'n=1&m=1'

# The picture on the canvas reduced to one grey byte a pixel, as the points style's picture is,
# and folded into the same 64-bit FNV-1a checksum as bench/ExploreRenderTiming.cpp's, in halves of
# 32 bits, as JavaScript's numbers hold 53.
CANVAS_CHECKSUM = """
const canvas = document.getElementById('picture');
const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let high = 0xCBF29CE4, low = 0x84222325;
for (let i = 0; i < pixels.length; i += 4) {
  low = (low ^ pixels[i]) >>> 0;
  // (high, low) * 0x100000001B3: the low half times 0x1B3, and 0x100 times the low half added to
  // the high half.
  const lowProduct = low * 0x1B3;
  const carry = Math.floor(lowProduct / 0x100000000);
  high = (Math.imul(high, 0x1B3) + Math.imul(low, 0x100) + carry) >>> 0;
  low = lowProduct >>> 0;
}
return [canvas.width, canvas.height,
        high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0')];
"""


def engine_timing(command):
    """The render and picture times in ms and the checksum, as the timing program prints them."""
    fields = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return float(fields[1]), float(fields[2]), fields[3]


class Page:
    def __init__(self, folder, isolated):
        self.server = browser.StaticServer(folder,
                                           headers=browser.ISOLATION_HEADERS if isolated else None)
        self.driver = browser.start_chromium()
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': WIDTH, 'height': HEIGHT, 'deviceScaleFactor': 1, 'mobile': False})

    def close(self):
        self.driver.quit()
        self.server.close()

    def state(self):
        errors, explorer, output = self.driver.execute_script(
            'return [window.vantrelErrors, window.vantrelExplorer || null,'
            " document.getElementById('output').textContent]")
        if errors or output:
            raise RuntimeError('the page failed: %r %r' % (errors, output))
        return explorer

    def wait_for(self, finished):
        """The page's state once it shows a finished picture of which FINISHED(view text) holds."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            explorer = self.state()
            if (explorer and explorer['ready'] and explorer['finished'] and
                    finished(explorer['view'])):
                return explorer
            time.sleep(0.02)
        raise RuntimeError('the page drew no finished picture in %d s' % TIMEOUT)

    def opened_ms(self):
        self.driver.get('about:blank')
        self.driver.get(self.server.url + 'explore.html')
        explorer = self.wait_for(lambda view: True)
        return explorer['finishedAt'], explorer

    def view_set_ms(self, home):
        self.driver.execute_script("location.hash = '#' + arguments[0]", QUICK)
        self.wait_for(lambda view: view != home)
        started = self.driver.execute_script(
            "const started = performance.now(); location.hash = '#' + arguments[0];"
            ' return started;', home)
        explorer = self.wait_for(lambda view: view == home)
        return explorer['finishedAt'] - started

    def canvas_checksum(self):
        width, height, checksum = self.driver.execute_script(CANVAS_CHECKSUM)
        if (width, height) != (WIDTH, HEIGHT):
            raise RuntimeError('the canvas is %dx%d, not %dx%d' % (width, height, WIDTH, HEIGHT))
        return checksum


def time_page(folder, isolated, expected_checksum):
    """The fastest opened and view-set times in ms, and the threads the page says it computes on."""
    page = Page(folder, isolated)
    try:
        opened = []
        for _ in range(ROUNDS):
            milliseconds, explorer = page.opened_ms()
            opened.append(milliseconds)
            if page.canvas_checksum() != expected_checksum:
                raise RuntimeError('the page drew another picture than the engine')
        if explorer['isolated'] != isolated:
            raise RuntimeError('the page is %s isolated' % ('not' if isolated else ''))
        home = explorer['view']
        view_set = []
        for _ in range(ROUNDS):
            view_set.append(page.view_set_ms(home))
            if page.canvas_checksum() != expected_checksum:
                raise RuntimeError('the page drew another picture than the engine')
        return min(opened), min(view_set), explorer['threads']
    finally:
        page.close()


def main():
    page_folder, native_timing, wasm_timing = sys.argv[1:4]
    size = '%dx%d' % (WIDTH, HEIGHT)
    native_render, native_picture, native_checksum = engine_timing(
        [native_timing, '', size, str(ROUNDS)])
    # node's own fetch is of no use to the program and only warns.
    wasm_render, wasm_picture, wasm_checksum = engine_timing(
        ['node', '--no-experimental-fetch', wasm_timing, '', size, str(ROUNDS)])
    if wasm_checksum != native_checksum:
        sys.exit('the software model under wasm drew another picture than the x87 unit')
    native = native_render + native_picture
    wasm = wasm_render + wasm_picture

    folder = tempfile.mkdtemp(prefix='vantrel-explore-bench.')
    try:
        shutil.copytree(page_folder, os.path.join(folder, 'page'))
        page = os.path.join(folder, 'page')
        alone_opened, alone_set, alone_threads = time_page(page, False, native_checksum)
        pool_opened, pool_set, pool_threads = time_page(page, True, native_checksum)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print('home view, points, %s, the fastest of %d each:' % (size, ROUNDS))
    print('  x87 unit, native, one thread:            %8.1f ms (render %.1f, picture %.1f)'
          % (native, native_render, native_picture))
    print('  software model, wasm under node, one:    %8.1f ms (render %.1f, picture %.1f)'
          % (wasm, wasm_render, wasm_picture))
    print('  page, not isolated (%2d thread), view set: %7.1f ms, opened %.1f ms'
          % (alone_threads, alone_set, alone_opened))
    print('  page, isolated (%2d threads), view set:    %7.1f ms, opened %.1f ms'
          % (pool_threads, pool_set, pool_opened))
    print('ratios of this run:')
    print('  page not isolated / wasm under node, view set: %.2f (target at most 1.3), opened %.2f'
          % (alone_set / wasm, alone_opened / wasm))
    print('  page not isolated / isolated, view set: %.2f (target at least 4), opened %.2f'
          % (alone_set / pool_set, alone_opened / pool_opened))
    print('  wasm under node / x87 native, one thread each: %.2f' % (wasm / native))
    print('  page not isolated / x87 native, view set: %.2f' % (alone_set / native))


if __name__ == '__main__':
    main()
