"""Serves a folder on 127.0.0.1 as a static host would, with the two headers that make a page
cross-origin isolated, so that the explorer's page may share memory with its Web Workers:
Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp.

usage: /usr/bin/python3 scripts/web_serve.py FOLDER [PORT]   (port 0, the default, picks a free one)
"""

import functools
import http.server
import sys

ISOLATION_HEADERS = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
}


class IsolatingHandler(http.server.SimpleHTTPRequestHandler):
    """Serves files with the isolation headers, and .wasm as application/wasm, which streaming
    compilation needs."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def end_headers(self):
        for name, value in ISOLATION_HEADERS.items():
            self.send_header(name, value)
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        print('usage: web_serve.py FOLDER [PORT]', file=sys.stderr)
        sys.exit(2)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    handler = functools.partial(IsolatingHandler, directory=sys.argv[1])
    # A port that another program holds, or one below 1024 without root, is the user's to change:
    # one line says so, where Python would print its traceback.
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError as error:
        print('web_serve.py: cannot serve on 127.0.0.1:%d: %s' % (port, error.strerror),
              file=sys.stderr)
        sys.exit(1)
    with server:
        host, port = server.server_address[:2]
        print('Serving %s at http://%s:%d/ (cross-origin isolated; the explorer is explore.html)'
              % (sys.argv[1], host, port), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
