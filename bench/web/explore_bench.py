"""Times the explorer's page on the home view, points, its canvas 1280 x 720, in headless
Chromium, cross-origin isolated (a pool of workers) and not (the page's own thread), against the
engine's render of the same view on one thread under node (the software model in wasm, compiled
as the page's engine is) and natively (the x87 unit), and prints the ratios of one run.

The window is sized so that the canvas has 1280 x 720 pixels, whatever the page lays beside it:
the page is opened, the canvas's size read back and the window grown or shrunk by the difference,
until the canvas has the size wanted or a few tries are spent. Everything is then timed at the
size the canvas has, which the script prints.

The page is timed two ways:
  - view set: from setting the URL fragment to the home view, on a page that has just finished a
    view that takes no time, to the finished picture on the canvas: the render alone, on an engine
    that has rendered before;
  - opened: from the start of the navigation to the finished picture, which adds loading and
    compiling the engine and starting its workers to a first render.
The page says when it put the finished picture on its canvas (window.vantrelExplorer.finishedAt,
a performance.now()) and how many threads computed it. Each finished canvas is checked against the
checksum of the picture that the node and native renders made.

The page without threads is timed twice over: as it ships, where the engine skips what repeats
once an orbit's state recurs, and in a copy of it whose engine computes every state
(COMPUTING_ENGINE_FOLDER, built for this benchmark alone). Their ratio is what the skipping gives
the page on one thread.

A machine that others share is slower at some moments than at others. So the measurements take
turns, ROUNDS rounds of each of them, every page staying open in a browser of its own, and the
fastest of each counts: the one least slowed by the others' work. The medians follow.

The engine's render on a worker for each processor under node, from the threaded build of the
same timing program, shows what WebAssembly's threads give outside a browser.

usage: /usr/bin/python3 bench/web/explore_bench.py [--rounds N] PAGE_FOLDER NATIVE_TIMING
           WASM_TIMING_JS WASM_THREADS_TIMING_JS COMPUTING_ENGINE_FOLDER
  NATIVE_TIMING is the release build's vantrel_explore_timing, WASM_TIMING_JS and
  WASM_THREADS_TIMING_JS the web build's vantrel_explore_timing.js and
  vantrel_explore_timing_threads.js, COMPUTING_ENGINE_FOLDER the web build's bench-page folder,
  which holds the page's engine without threads that computes every state. --rounds sets the
  rounds (9 by default); one is a quick check that every part runs and draws the same picture.
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                'web'))
import browser  # noqa: E402 (found through the path above)

# The canvas's size wanted, in pixels of its drawing buffer; the window is one device pixel a CSS
# pixel.
WIDTH = 1280
HEIGHT = 720
ROUNDS = 9
# The tries at a window that gives the canvas the size wanted: the first shows what the page lays
# beside the canvas, the second gives the size where that keeps its size, and the others allow for
# a layout that gives the canvas a share of the window or changes with the window's size.
FIT_TRIES = 6
# The renders of each engine timing in each round; within one process the later ones run on the
# code the runtime has optimised.
ENGINE_RUNS = 3
TIMEOUT = 300
# A view that takes no time, opened before each timed home view so that the home view renders anew.
QUICK = 'n=1&m=1'

# The page's engine rendering the home view by itself, on the page's thread in one go, through the
# functions the page calls: no frames, no drawing, the same code and the same moment as the page's
# own render, so that their ratio is the page's cost alone, whatever else the machine runs. The
# render's time, then the finished picture's.
ENGINE_ALONE = """
const engine = (name, type, value) => window.Module.ccall(name, 'number', [type], [value]);
window.Module.ccall('vantrel_page_open', 'number', ['string', 'number'],
                    [arguments[0], window.Module.lengthBytesUTF8(arguments[0])]);
engine('vantrel_page_frame', 'number', 0);
const started = performance.now();
while (engine('vantrel_page_compute', 'number', 1000)) {
}
const computed = performance.now();
engine('vantrel_page_frame', 'number', 0);
return [computed - started, performance.now() - computed];
"""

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
  // the high half times 0x1B3, with the low product's carry.
  const lowProduct = low * 0x1B3;
  const carry = Math.floor(lowProduct / 0x100000000);
  high = (Math.imul(high, 0x1B3) + Math.imul(low, 0x100) + carry) >>> 0;
  low = lowProduct >>> 0;
}
return [canvas.width, canvas.height,
        high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0')];
"""


class EngineTiming:
    """The timing program's fastest render, picture and first render in ms, and its checksum."""

    def __init__(self, command):
        fields = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
        self.render, self.picture, self.first = (float(field) for field in fields[1:4])
        self.checksum = fields[4]

    @property
    def total(self):
        return self.render + self.picture


class Page:
    """The explorer's page in a Chromium of its own, served isolated or not, in a window whose
    size gives the canvas WIDTH x HEIGHT pixels where it can."""

    def __init__(self, folder, isolated, name):
        self.isolated = isolated
        self.name = name
        self.expected_checksum = None
        self.server = browser.StaticServer(folder,
                                           headers=browser.ISOLATION_HEADERS if isolated else None)
        self.driver = browser.start_chromium()
        self.opened = []
        self.view_set = []
        self.engine_alone = []
        self.home = None
        self.threads = None
        self.window = None
        self.canvas = None

    def set_window(self, width, height):
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
        self.window = (width, height)

    def open(self):
        """Opens the page anew and waits for its first finished picture."""
        self.driver.get('about:blank')
        self.driver.get(self.server.url + 'explore.html')
        return self.wait_for(lambda view: True)

    def fit(self):
        """Sizes the window so that the canvas's drawing buffer has WIDTH x HEIGHT pixels, or as
        near as FIT_TRIES tries come, and returns the canvas's size."""
        window = (WIDTH, HEIGHT)
        tried = []
        for _ in range(FIT_TRIES):
            self.set_window(*window)
            self.open()
            self.canvas = tuple(self.driver.execute_script(
                "const canvas = document.getElementById('picture');"
                ' return [canvas.width, canvas.height]'))
            if self.canvas == (WIDTH, HEIGHT):
                break
            tried.append((window, self.canvas))
            window = tuple(next_window(tried, axis, wanted)
                           for axis, wanted in enumerate((WIDTH, HEIGHT)))
            # A canvas that no longer grows with the window is as large as the page lets it be.
            if window == tried[-1][0]:
                break
        return self.canvas

    def close(self):
        self.driver.quit()
        self.server.close()

    def state(self):
        errors, explorer, output = self.driver.execute_script(
            'return [window.vantrelErrors, window.vantrelExplorer || null,'
            " document.getElementById('output').textContent]")
        if errors or output:
            raise RuntimeError('the %s failed: %r %r' % (self.name, errors, output))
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
        raise RuntimeError('the %s drew no finished picture in %d s' % (self.name, TIMEOUT))

    def check_canvas(self):
        width, height, checksum = self.driver.execute_script(CANVAS_CHECKSUM)
        if (width, height) != self.canvas:
            raise RuntimeError('the canvas of the %s is %dx%d, not %dx%d as measured'
                               % (self.name, width, height, *self.canvas))
        if checksum != self.expected_checksum:
            raise RuntimeError('the %s drew another picture than the engine' % self.name)

    def time_opened(self):
        explorer = self.open()
        if explorer['isolated'] != self.isolated:
            raise RuntimeError('the %s is %sisolated' % (self.name,
                                                         'not ' if self.isolated else ''))
        self.check_canvas()
        self.opened.append(explorer['finishedAt'])
        self.home = explorer['view']
        self.threads = explorer['threads']

    def time_engine_alone(self):
        """The engine's render by itself in the page, from its finished quick view. The page's
        script is told of the home view afterwards, through the fragment; its canvas keeps the
        quick view, as the frames never saw the picture change, until the next view."""
        home = self.home
        self.driver.execute_script("location.hash = '#' + arguments[0]", QUICK)
        self.wait_for(lambda view: view != home)
        render, picture = self.driver.execute_script(ENGINE_ALONE, home)
        self.driver.execute_script("location.hash = '#' + arguments[0]", home)
        self.wait_for(lambda view: view == home)
        self.engine_alone.append(render + picture)

    def time_view_set(self):
        home = self.home
        self.driver.execute_script("location.hash = '#' + arguments[0]", QUICK)
        self.wait_for(lambda view: view != home)
        started = self.driver.execute_script(
            "const started = performance.now(); location.hash = '#' + arguments[0];"
            ' return started;', home)
        explorer = self.wait_for(lambda view: view == home)
        self.check_canvas()
        self.view_set.append(explorer['finishedAt'] - started)


def next_window(tried, axis, wanted):
    """The window's size along AXIS to try next, from the windows TRIED and the canvases they
    gave: grown by what the canvas lacks, as where what the page lays beside the canvas keeps its
    size; once two tries differ, by what the canvas lacks over how fast it grew with the window, as
    where the page gives the canvas a share of the window. The same size again where the canvas
    did not grow with the window."""
    window, canvas = tried[-1][0][axis], tried[-1][1][axis]
    growth = 1.0
    if len(tried) > 1 and window != tried[-2][0][axis]:
        growth = (canvas - tried[-2][1][axis]) / (window - tried[-2][0][axis])
    if growth <= 0:
        return window
    return max(1, window + round((wanted - canvas) / growth))


def median(values):
    return sorted(values)[len(values) // 2]


def arguments():
    parser = argparse.ArgumentParser(
        description="Times the explorer's page on the home view against its engine's render.")
    parser.add_argument('--rounds', type=int, default=ROUNDS,
                        help='the rounds of every measurement (%d by default)' % ROUNDS)
    for name in ('page_folder', 'native_timing', 'wasm_timing', 'wasm_threads_timing',
                 'computing_engine_folder'):
        parser.add_argument(name)
    options = parser.parse_args()
    if options.rounds < 1:
        parser.error('--rounds must be at least 1, not %d' % options.rounds)
    return options


def computing_page(page_folder, engine_folder, folder):
    """A copy of the page whose engine without threads is the one that computes every state."""
    shutil.copytree(page_folder, folder)
    for name in ('explore-engine.js', 'explore-engine.wasm'):
        source = os.path.join(engine_folder, name)
        if not os.path.isfile(source):
            sys.exit('explore_bench.py: %s holds no %s' % (engine_folder, name))
        shutil.copy(source, os.path.join(folder, name))
    if filecmp.cmp(os.path.join(page_folder, 'explore-engine.wasm'),
                   os.path.join(folder, 'explore-engine.wasm'), shallow=False):
        sys.exit('explore_bench.py: the engine in %s is the page\'s own, which skips what repeats'
                 % engine_folder)


def fastest_and_median(values):
    return min(values), median(values)


def main():
    options = arguments()
    rounds = options.rounds
    processors = os.cpu_count()
    natives = []
    wasms = []
    wasm_pools = []
    folder = tempfile.mkdtemp(prefix='vantrel-explore-bench.')
    pages = []
    try:
        shutil.copytree(options.page_folder, os.path.join(folder, 'page'))
        computing_page(options.page_folder, options.computing_engine_folder,
                       os.path.join(folder, 'computing'))
        alone = Page(os.path.join(folder, 'page'), False, 'page without threads')
        pages.append(alone)
        computing = Page(os.path.join(folder, 'computing'), False,
                         'page without threads computing every state')
        pages.append(computing)
        pool = Page(os.path.join(folder, 'page'), True, 'isolated page')
        pages.append(pool)
        canvases = {page.fit() for page in pages}
        if len(canvases) != 1:
            sys.exit('explore_bench.py: the pages\' canvases differ in size: %s'
                     % ', '.join('%dx%d' % canvas for canvas in sorted(canvases)))
        width, height = alone.canvas
        size = '%dx%d' % (width, height)
        print('the canvas: %s pixels in a window of %dx%d CSS pixels, one device pixel each%s'
              % (size, *alone.window,
                 '' if alone.canvas == (WIDTH, HEIGHT) else
                 ' (not the %dx%d wanted: the page\'s layout left it so)' % (WIDTH, HEIGHT)),
              flush=True)
        for turn in range(rounds):
            natives.append(EngineTiming([options.native_timing, '', size, str(ENGINE_RUNS)]))
            # node's own fetch is of no use to the program and only warns.
            wasms.append(EngineTiming(['node', '--no-experimental-fetch', options.wasm_timing, '',
                                       size, str(ENGINE_RUNS)]))
            wasm_pools.append(EngineTiming(['node', '--no-experimental-fetch',
                                            options.wasm_threads_timing, '', size,
                                            str(ENGINE_RUNS), str(processors)]))
            if (wasms[-1].checksum != natives[-1].checksum or
                    wasm_pools[-1].checksum != natives[-1].checksum):
                sys.exit('the software model under wasm drew another picture than the x87 unit')
            # The two pages on the page's thread change places every round, so that neither is
            # always the one timed first.
            one_thread = [alone, computing] if turn % 2 == 0 else [computing, alone]
            for page in one_thread + [pool]:
                page.expected_checksum = natives[-1].checksum
                page.time_opened()
                if not page.isolated:
                    page.time_engine_alone()
                page.time_view_set()
    finally:
        for page in pages:
            page.close()
        shutil.rmtree(folder, ignore_errors=True)

    native, native_median = fastest_and_median([timing.total for timing in natives])
    wasm, wasm_median = fastest_and_median([timing.total for timing in wasms])
    wasm_first, wasm_first_median = fastest_and_median([timing.first + timing.picture
                                                        for timing in wasms])
    wasm_pool, wasm_pool_median = fastest_and_median([timing.total for timing in wasm_pools])
    print('home view, points, %s, the fastest of %d rounds each:' % (size, rounds))
    print('  x87 unit, native, one thread:              %7.1f ms' % native)
    print('  software model, wasm under node, one:      %7.1f ms (a process\'s first: %.1f ms)'
          % (wasm, wasm_first))
    print('  the same on %d threads under node:         %7.1f ms' % (processors, wasm_pool))
    print('  page, not isolated (%d thread), view set:   %7.1f ms, opened %.1f ms'
          % (alone.threads, min(alone.view_set), min(alone.opened)))
    print('  its engine alone on the page\'s thread:    %7.1f ms' % min(alone.engine_alone))
    print('  the same page computing every state (%d thread), view set: %.1f ms, opened %.1f ms'
          % (computing.threads, min(computing.view_set), min(computing.opened)))
    print('  its engine alone on the page\'s thread:    %7.1f ms' % min(computing.engine_alone))
    print('  page, isolated (%d threads), view set:     %7.1f ms, opened %.1f ms'
          % (pool.threads, min(pool.view_set), min(pool.opened)))
    print('  the medians: x87 %.1f, node %.1f (%.1f on %d threads), not isolated %.1f (opened '
          '%.1f), its engine alone %.1f, computing every state %.1f (opened %.1f, its engine '
          'alone %.1f), isolated %.1f (opened %.1f) ms'
          % (native_median, wasm_median, wasm_pool_median, processors, median(alone.view_set),
             median(alone.opened), median(alone.engine_alone), median(computing.view_set),
             median(computing.opened), median(computing.engine_alone), median(pool.view_set),
             median(pool.opened)))
    print('ratios of this run, of the fastest (of the medians):')
    print('  page not isolated, skipping what repeats / computing every state, view set: '
          '%.2f (%.2f)' % (min(alone.view_set) / min(computing.view_set),
                           median(alone.view_set) / median(computing.view_set)))
    print('  the same, its engine alone: %.2f (%.2f); opened: %.2f (%.2f)'
          % (min(alone.engine_alone) / min(computing.engine_alone),
             median(alone.engine_alone) / median(computing.engine_alone),
             min(alone.opened) / min(computing.opened),
             median(alone.opened) / median(computing.opened)))
    print('  page not isolated / wasm under node, view set: %.2f (%.2f), target at most 1.3'
          % (min(alone.view_set) / wasm, median(alone.view_set) / wasm_median))
    print('  the same, opened / a process\'s first render under node: %.2f (%.2f)'
          % (min(alone.opened) / wasm_first, median(alone.opened) / wasm_first_median))
    # Each round's view set against the engine alone just before it, in the same page.
    print('  page not isolated, view set / its engine alone in the page: %.2f (%.2f)'
          % (min(alone.view_set) / min(alone.engine_alone),
             median([shown / alone_ for shown, alone_ in zip(alone.view_set,
                                                             alone.engine_alone)])))
    print('  its engine alone in the page / under node: %.2f (%.2f)'
          % (min(alone.engine_alone) / wasm, median(alone.engine_alone) / wasm_median))
    print('  page not isolated / isolated, view set: %.2f (%.2f), target at least 4'
          % (min(alone.view_set) / min(pool.view_set),
             median(alone.view_set) / median(pool.view_set)))
    print('  the same, opened: %.2f (%.2f)'
          % (min(alone.opened) / min(pool.opened), median(alone.opened) / median(pool.opened)))
    print('  wasm under node, one thread / %d threads: %.2f (%.2f)'
          % (processors, wasm / wasm_pool, wasm_median / wasm_pool_median))
    print('  wasm under node / x87 native, one thread each: %.2f (%.2f)'
          % (wasm / native, wasm_median / native_median))
    print('  page not isolated / x87 native, view set: %.2f (%.2f)'
          % (min(alone.view_set) / native, median(alone.view_set) / native_median))


if __name__ == '__main__':
    main()
