"""Times the page's finished picture against 1280 bare frames in the same headless Chromium, and
prints the ratio. The bare page uploads a 1280 x 720 RGBA texture, draws it as one quad and yields
with setTimeout(0), 1280 times: what the page's frames cost without the diagram's arithmetic.
Both are timed from the start of their navigation; each is run twice and the faster run counts.

usage: /usr/bin/python3 bench/web/page_bench.py PAGE_FOLDER BARE_FRAMES_HTML
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                'web'))
import browser  # noqa: E402 (found through the path above)

ROUNDS = 2
TIMEOUT = 300


def page_seconds(driver, url):
    """Seconds from navigation to the first poll that sees the last column drawn."""
    driver.get(url)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        last = browser.read_canvas(driver, browser.WIDTH - 1, 0, 1, browser.HEIGHT)
        if last is not None and b'\xff\xff\xff\xff' in [last[i:i + 4]
                                                        for i in range(0, len(last), 4)]:
            return driver.execute_script('return performance.now()') / 1000
        time.sleep(0.05)
    raise RuntimeError('the page drew no finished picture in %d s' % TIMEOUT)


def bare_seconds(driver, url):
    driver.get(url)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        done = driver.execute_script('return window.bareFramesDone')
        if done is not None:
            return done / 1000
        time.sleep(0.05)
    raise RuntimeError('the bare frames did not finish in %d s' % TIMEOUT)


def main():
    page_folder, bare_page = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix='vantrel-bench.')
    shutil.copytree(page_folder, os.path.join(folder, 'page'))
    shutil.copy(bare_page, os.path.join(folder, 'bare.html'))
    server = browser.StaticServer(folder)
    driver = browser.start_chromium()
    try:
        page = min(page_seconds(driver, server.url + 'page/') for _ in range(ROUNDS))
        bare = min(bare_seconds(driver, server.url + 'bare.html') for _ in range(ROUNDS))
    finally:
        driver.quit()
        server.close()
        shutil.rmtree(folder, ignore_errors=True)
    print('finished page: %.2f s, 1280 bare frames: %.2f s, ratio page / bare frames: %.3f'
          % (page, bare, page / bare))


if __name__ == '__main__':
    main()
