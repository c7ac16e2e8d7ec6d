#!/usr/bin/python3
"""A static web server for the web build, on 127.0.0.1: files as they are, as any static host
serves them, and in place of a file its compressed copy (FILE.br or FILE.gz, written by
scripts/web-stamp) where the browser accepts that encoding, as hosts that serve precompressed
files do.

  serve.py DIR [PORT]      serves DIR at the site's root until interrupted (port 8000)

scripts/web --serve runs it; the browser tests and the web benchmark use Server, on a port of
its own, serving the folder above the build's so that the page lives under a sub-path.
"""
import functools
import http.server
import os
import socket
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".ico": "image/vnd.microsoft.icon",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # connections kept open between requests, as hosts keep them
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(path) and os.path.isfile(path + suffix):
                return self.send_encoded(path, path + suffix, encoding)
        return super().send_head()

    def send_encoded(self, path, packed, encoding):
        f = open(packed, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(os.stat(path).st_mtime))
        self.end_headers()
        return f

    def end_headers(self):
        # Every answer may differ by the encodings accepted: caches keep them apart.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        if self.server.verbose:
            super().log_message(*args)


class Httpd(http.server.ThreadingHTTPServer):
    """Keeps its open connections, so that a stop ends them too: a connection kept open from an
    earlier request must not go on serving after the server is gone."""

    def __init__(self, *args, **kwargs):
        self.connections, self.connections_lock = set(), threading.Lock()
        super().__init__(*args, **kwargs)

    def process_request(self, request, client_address):
        with self.connections_lock:
            self.connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.connections_lock:
            self.connections.discard(request)
        super().shutdown_request(request)

    def handle_error(self, request, client_address):
        # A browser that drops a connection it no longer needs is no fault of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)

    def close_connections(self):
        with self.connections_lock:
            for connection in self.connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


class Server:
    """DIR served on 127.0.0.1 from a thread of its own, until stop(), which also ends every
    connection still open: from then on, nothing answers."""

    def __init__(self, directory, port=0, verbose=False):
        handler = functools.partial(Handler, directory=os.path.abspath(directory))
        self.httpd = Httpd(("127.0.0.1", port), handler)
        self.httpd.verbose = verbose
        self.port = self.httpd.server_port
        self.stopped = False
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def stop(self):
        if self.stopped:
            return
        self.stopped = True
        self.httpd.shutdown()
        self.httpd.server_close()
        self.httpd.close_connections()
        self.thread.join()


def main():
    if len(sys.argv) not in (2, 3) or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: serve.py DIR [PORT]")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    handler = functools.partial(Handler, directory=os.path.abspath(sys.argv[1]))
    httpd = Httpd(("127.0.0.1", port), handler)
    httpd.verbose = True
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.server_close()


if __name__ == "__main__":
    main()
