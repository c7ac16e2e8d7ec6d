#!/usr/bin/python3
"""A static web server for the web build, on 127.0.0.1: files as they are, as any static host
serves them, and in place of a file its compressed copy (FILE.br or FILE.gz, written by
scripts/web-stamp) where the browser accepts that encoding, as hosts that serve precompressed
files do. It serves files of DIR only: no folder is listed (a folder's index.html stands for it)
and no link leads out of DIR. Each answer carries its validators (Last-Modified, ETag), so a
browser's copy is confirmed with 304; a connection left idle or half-sent is closed.

  serve.py DIR [PORT]      serves DIR at the site's root until interrupted (port 8000)

scripts/web --serve runs it; the browser tests and the web benchmark use Server, on a port of
its own, serving the folder above the build's so that the page lives under a sub-path.
"""
import datetime
import email.utils
import functools
import http.server
import os
import re
import socket
import sys
import threading
import urllib.parse
from http import HTTPStatus

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".ico": "image/vnd.microsoft.icon",
}
# The smaller first: it is sent where the browser weighs both alike.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
QVALUE = re.compile(r"(0(\.[0-9]{0,3})?|1(\.0{0,3})?)\Z")


def weights(accepted):
    """The weight of each coding an Accept-Encoding field names, "*" among them, by its name in
    lower case (RFC 9110, 12.5.3); a coding whose weight does not read as one is left out."""
    named = {}
    for element in accepted.split(","):
        coding, *parameters = element.split(";")
        weight = 1.0
        for parameter in parameters:
            name, _, value = parameter.partition("=")
            if name.strip().lower() == "q":
                weight = float(value) if QVALUE.match(value.strip()) else None
        if coding.strip() and weight is not None:
            named.setdefault(coding.strip().lower(), weight)
    return named


def chosen_encoding(accepted, available):
    """Of the encodings available, the one to send for an Accept-Encoding field (None where none
    was sent), or None for the file as it is: the one weighed highest, and above 0, "*" weighing
    those the field does not name; the file as it is only wins where the field prefers "identity"
    (or "*") to each of them."""
    if accepted is None:
        return None
    named = weights(accepted)
    chosen, highest = None, 0.0
    for encoding in available:
        weight = named.get(encoding, named.get("*", 0.0))
        if weight > highest:
            chosen, highest = encoding, weight
    identity = named.get("identity", named.get("*"))
    return None if identity is not None and identity > highest else chosen


def nameable(path):
    """Whether a file may have this name: a NUL, or a lone surrogate from a byte sequence that
    is not UTF-8, is in none."""
    if "\0" in path:
        return False
    try:
        os.fsencode(path)
    except UnicodeEncodeError:
        return False
    return True


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # connections kept open between requests, as hosts keep them
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    # Each connection holds a thread while it waits for a request or the rest of one: one that
    # neither sends nor takes a byte for this many seconds is closed.
    timeout = 30

    def send_head(self):
        path = self.translate_path(self.path)
        if not nameable(path):
            self.send_error(HTTPStatus.BAD_REQUEST, "No file has this name")
            return None
        if not self.inside(path):
            return self.not_found()
        if os.path.isdir(path):
            address = urllib.parse.urlsplit(self.path)
            if not address.path.endswith("/"):
                return self.redirect(address._replace(path=address.path + "/").geturl())
            path = os.path.join(path, "index.html")
        if not (self.inside(path) and os.path.isfile(path)):
            return self.not_found()
        copies = [(encoding, path + suffix) for encoding, suffix in ENCODINGS
                  if self.inside(path + suffix) and os.path.isfile(path + suffix)]
        encoding = chosen_encoding(self.header("Accept-Encoding"), [e for e, _ in copies])
        return self.send_file(path, dict(copies).get(encoding, path), encoding)

    def send_file(self, path, sent, encoding):
        """path's answer: the file sent (path itself or its copy in that encoding), or 304 where
        the browser's copy is that one."""
        try:
            f = open(sent, "rb")
        except OSError:
            return self.not_found()
        try:
            stat = os.fstat(f.fileno())
            modified = os.stat(path).st_mtime
            # The encoding in the tag keeps a copy apart from the file, whatever their dates.
            tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size,
                                 "-" + encoding if encoding else "")
            if self.not_modified(tag, modified):
                f.close()
                self.send_response(HTTPStatus.NOT_MODIFIED)
                self.send_header("ETag", tag)
                self.end_headers()
                return None
            self.send_response(HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", self.date_time_string(modified))
            self.send_header("ETag", tag)
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def not_modified(self, tag, modified):
        """Whether the browser's copy is the answer's: named by If-None-Match, or else not older
        than it by If-Modified-Since (RFC 9110, 13.1.2 and 13.1.4)."""
        matches = self.header("If-None-Match")
        if matches is not None:
            return any(match in ("*", tag) or match == "W/" + tag
                       for match in re.findall(r'\*|(?:W/)?"[^"]*"', matches))
        since = self.headers.get("If-Modified-Since")
        try:
            since = email.utils.parsedate_to_datetime(since)
        except (TypeError, IndexError, OverflowError, ValueError):
            return False  # none sent, or none that reads as a date
        if since.tzinfo is None:
            since = since.replace(tzinfo=datetime.timezone.utc)
        return int(modified) <= since.timestamp()

    def header(self, name):
        """The request's fields of that name as one list (RFC 9110, 5.3); None where none was
        sent."""
        values = self.headers.get_all(name)
        return None if values is None else ", ".join(values)

    def inside(self, path):
        """Whether path, its links followed, is in the served folder."""
        root = os.path.realpath(self.directory)
        return os.path.commonpath([root, os.path.realpath(path)]) == root

    def redirect(self, address):
        """To a folder's own address, which ends in "/", as hosts send a browser: the page's
        addresses are relative to it."""
        self.send_response(HTTPStatus.MOVED_PERMANENTLY)
        self.send_header("Location", address)
        self.send_header("Content-Length", "0")
        self.end_headers()
        return None

    def not_found(self):
        self.send_error(HTTPStatus.NOT_FOUND, "File not found")
        return None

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
