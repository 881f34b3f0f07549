"""Headless Chromium on a folder served at 127.0.0.1, for the web page's tests and benchmark.

Chromium is Debian's, driven through its chromedriver with python3-selenium. It starts with a
fresh profile and with everything off that would reach the network by itself; WebGL runs on
SwiftShader, Chromium's software renderer, so no GPU is needed. An init script keeps every WebGL
drawing buffer after it is shown, so that the canvas can be read back exactly between frames, and
records the page's uncaught errors.
"""

import base64
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

WIDTH = 1280
HEIGHT = 720

INIT_SCRIPT = """
window.vantrelErrors = [];
window.addEventListener('error', e => window.vantrelErrors.push(String(e.message)));
window.addEventListener('unhandledrejection',
                        e => window.vantrelErrors.push('unhandled rejection: ' + e.reason));
const vantrelGetContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function (type, attributes) {
  if (/webgl/.test(type)) {
    attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
  }
  return vantrelGetContext.call(this, type, attributes);
};
"""

# Reads a rectangle of the canvas's drawing buffer as base64 RGBA, bottom row first, as WebGL
# gives it; the framebuffer binding the page left is restored.
READ_PIXELS = """
const [x, y, w, h] = arguments;
const canvas = document.querySelector('canvas');
const gl = canvas.getContext('webgl') || canvas.getContext('experimental-webgl');
if (!gl) return null;
const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
const pixels = new Uint8Array(w * h * 4);
gl.readPixels(x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
let text = '';
for (let i = 0; i < pixels.length; i += 0x8000) {
  text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
}
return btoa(text);
"""


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves files and records the path of every request, saying nothing on the terminal; files
    whose names are in SLOW are sent a second late."""

    def __init__(self, *args, requests, slow, headers, **kwargs):
        self._requests = requests
        self._slow = slow
        self._headers = headers
        super().__init__(*args, **kwargs)

    def end_headers(self):
        for name, value in self._headers.items():
            self.send_header(name, value)
        super().end_headers()

    def do_GET(self):
        if os.path.basename(self.path) in self._slow:
            time.sleep(1)
        super().do_GET()

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        pass

    def log_request(self, code='-', size='-'):
        self._requests.append((self.path, int(code) if str(code).isdigit() else 0))


# The headers that make a page cross-origin isolated, as scripts/web_serve.py sends them.
ISOLATION_HEADERS = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
}


class StaticServer:
    """Serves FOLDER under URL path PREFIX (e.g. /a/b/) at 127.0.0.1 on a free port, with HEADERS
    on every response; the files named in SLOW come a second late."""

    def __init__(self, folder, prefix='/', slow=(), headers=None):
        self.requests = []
        self._root = tempfile.mkdtemp(prefix='vantrel-web-root.')
        parts = [part for part in prefix.split('/') if part]
        if parts:
            parent = os.path.join(self._root, *parts[:-1])
            os.makedirs(parent, exist_ok=True)
            os.symlink(os.path.abspath(folder), os.path.join(parent, parts[-1]))
            served = self._root
        else:
            served = os.path.abspath(folder)
        handler = functools.partial(_QuietHandler, directory=served, requests=self.requests,
                                    slow=set(slow), headers=dict(headers or {}))
        self._server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/%s' % (self._server.server_port,
                                               ''.join(part + '/' for part in parts))
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()
        shutil.rmtree(self._root, ignore_errors=True)


def start_chromium(extra_arguments=()):
    """Headless Chromium with WebGL on SwiftShader, unless EXTRA_ARGUMENTS turn it off. SwiftShader
    is chosen even where there is a GPU, so that every machine draws with the same renderer; the
    unsafe-swiftshader switch keeps Chromium from refusing it to WebGL."""
    profile = tempfile.mkdtemp(prefix='vantrel-chromium.')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--window-size=1400,900',
                     '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--no-first-run', '--disable-quic',
                     '--disable-default-apps', '--disable-extensions',
                     '--user-data-dir=' + profile, *extra_arguments]:
        options.add_argument(argument)
    # Chromium's sandbox refuses to run as root.
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': INIT_SCRIPT})
    original_quit = driver.quit

    def quit_and_remove_profile():
        try:
            original_quit()
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    driver.quit = quit_and_remove_profile
    return driver


def read_canvas(driver, x=0, y=0, width=WIDTH, height=HEIGHT):
    """The canvas rectangle whose top-left pixel is (X, Y), as RGBA bytes, top row first; None
    when the canvas has no WebGL context."""
    encoded = driver.execute_script(READ_PIXELS, x, HEIGHT - y - height, width, height)
    if encoded is None:
        return None
    bottom_up = base64.b64decode(encoded)
    stride = width * 4
    return b''.join(bottom_up[row * stride:(row + 1) * stride] for row in reversed(range(height)))


def describe_difference(expected, actual, width=WIDTH):
    """None when the RGBA pictures are equal; otherwise how many pixels differ and the first."""
    if expected == actual:
        return None
    if len(expected) != len(actual):
        return 'the pictures differ in size: %d bytes expected, %d read' % (len(expected),
                                                                            len(actual))
    count = 0
    first = None
    for offset in range(0, len(expected), 4):
        if expected[offset:offset + 4] != actual[offset:offset + 4]:
            count += 1
            if first is None:
                first = offset // 4
    return '%d of %d pixels differ; the first at (%d, %d): expected RGBA %s, read %s' % (
        count, len(expected) // 4, first % width, first // width,
        expected[first * 4:first * 4 + 4].hex(), actual[first * 4:first * 4 + 4].hex())
