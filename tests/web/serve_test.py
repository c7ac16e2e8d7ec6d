#!/usr/bin/python3
"""scripts/serve.py, the web build's static server, on a small folder of its own: the copy each
Accept-Encoding asks for, 304 for the copy a browser holds, the folder's own files and nothing
beyond them, 400 for a name no file can have, and connections closed when they are left waiting.

  serve_test.py
"""
import email.utils
import gzip
import http.client
import os
import shutil
import socket
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import serve  # noqa: E402

WASM = b"\0asm\1\0\0\0" + bytes(range(256)) * 8
SUFFIXES = {None: "", "br": ".br", "gzip": ".gz"}
DAY = 86400
MODIFIED = 1700000000  # the files' date, fixed so that dates before and after it are known


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (MODIFIED, MODIFIED))


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Serve(unittest.TestCase):
    """A site (keystorm.wasm with both copies, folders with and without index.html, links in
    and out of it) beside a folder outside it."""

    def setUp(self):
        top = tempfile.mkdtemp(prefix="keystorm-serve-")
        self.addCleanup(shutil.rmtree, top, ignore_errors=True)
        self.site = os.path.join(top, "site")
        outside = os.path.join(top, "outside")
        write(os.path.join(outside, "secret.txt"), b"outside the site")
        write(os.path.join(outside, "secret.txt.br"), b"outside the site, as br")
        write(os.path.join(outside, "index.html"), b"<p>outside the site</p>")
        files = {
            "keystorm.wasm": WASM, "keystorm.wasm.br": b"br copy of the module",
            "keystorm.wasm.gz": gzip.compress(WASM),
            "index.html": b"<p>the page</p>", "index.html.gz": gzip.compress(b"<p>the page</p>"),
            "app/index.html": b"<p>the app</p>", "empty/note.txt": b"in a folder without index",
            "page.html": b"<p>a page whose copy is outside</p>",
        }
        for name, data in files.items():
            write(os.path.join(self.site, name), data)
        links = {
            "in-link": "keystorm.wasm", "out-link": "../outside/secret.txt",
            "out-folder": "../outside", "out-index/index.html": "../../outside/index.html",
            "page.html.br": "../outside/secret.txt.br",
        }
        for name, target in links.items():
            os.makedirs(os.path.dirname(os.path.join(self.site, name)), exist_ok=True)
            os.symlink(target, os.path.join(self.site, name))
        self.server = serve.Server(self.site)
        self.addCleanup(self.server.stop)

    def connect(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        self.addCleanup(connection.close)
        return connection

    def get(self, path, headers=None, connection=None):
        """The answer to a GET of path, and its body."""
        connection = connection or self.connect()
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        return response, response.read()

    def test_the_copy_sent_is_the_one_the_accept_encoding_weighs_highest(self):
        wasm = os.path.join(self.site, "keystorm.wasm")
        cases = [  # Accept-Encoding (None: not sent), encoding sent
            (None, None), ("", None), ("gzip, deflate, br", "br"), ("gzip", "gzip"),
            ("br;q=1.0", "br"), ("gzip;q=0", None), ("br;q=0", None), ("br;q=0, gzip", "gzip"),
            ("br;q=0.5, gzip;q=0.8", "gzip"), ("br;q=0.8, gzip;q=0.5", "br"),
            ("gzip;q=0.000, br;q=0.001", "br"), ("BR", "br"), ("Gzip ; Q=0.5", "gzip"),
            (" gzip ;q=0 , br ; q=0 ", None), ("*", "br"), ("br;q=0, *", "gzip"),
            ("identity", None), ("identity;q=0, gzip", "gzip"), ("identity;q=0.5, gzip", "gzip"),
            ("identity, gzip;q=0.5", None), ("*;q=0.5, identity", None),
            ("gzip;q=2", None), ("gzip;q=high", None), ("deflate", None),
            # Nothing is acceptable: the file as it is, rather than no answer.
            ("identity;q=0", None), ("*;q=0", None),
        ]
        for accepted, encoding in cases:
            with self.subTest(accepted=accepted):
                headers = {} if accepted is None else {"Accept-Encoding": accepted}
                response, body = self.get("/keystorm.wasm", headers)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), encoding)
                self.assertEqual(response.getheader("Content-Type"), "application/wasm")
                self.assertIn("Accept-Encoding", response.getheader("Vary", ""))
                self.assertEqual(body, read(wasm + SUFFIXES[encoding]))

    def test_the_copy_a_browser_holds_is_confirmed_with_304_and_a_changed_one_sent_again(self):
        encodings = {"br": "br", "gzip": "gzip", "identity": None}
        first = {}
        for accepted, encoding in encodings.items():
            response, _ = self.get("/keystorm.wasm", {"Accept-Encoding": accepted})
            self.assertEqual(response.getheader("Content-Encoding"), encoding)
            self.assertIsNotNone(response.getheader("ETag"), accepted)
            first[accepted] = response.getheader("ETag"), response.getheader("Last-Modified")
        self.assertEqual(len({tag for tag, _ in first.values()}), 3, "the copies' tags are apart")
        earlier = email.utils.formatdate(MODIFIED - DAY, usegmt=True)
        for accepted, (tag, modified) in first.items():
            other = first["gzip" if accepted == "br" else "br"][0]
            cases = [  # the browser's fields, the status
                ({"If-None-Match": tag}, 304), ({"If-None-Match": "W/" + tag}, 304),
                ({"If-None-Match": '"something else", ' + tag}, 304), ({"If-None-Match": "*"}, 304),
                ({"If-None-Match": other}, 200), ({"If-Modified-Since": modified}, 304),
                ({"If-Modified-Since": earlier}, 200), ({"If-Modified-Since": "yesterday"}, 200),
                # A tag, where there is one, decides alone.
                ({"If-None-Match": other, "If-Modified-Since": modified}, 200),
            ]
            for fields, status in cases:
                with self.subTest(accepted=accepted, fields=fields):
                    fields = dict(fields, **{"Accept-Encoding": accepted})
                    response, body = self.get("/keystorm.wasm", fields)
                    self.assertEqual(response.status, status)
                    self.assertEqual(response.getheader("ETag"), tag)
                    self.assertIn("Accept-Encoding", response.getheader("Vary", ""))
                    if status == 304:
                        self.assertEqual(body, b"")
        # A 304 leaves the connection kept open ready for the next request.
        kept = self.connect()
        tag = first["br"][0]
        response, _ = self.get("/keystorm.wasm", {"Accept-Encoding": "br", "If-None-Match": tag},
                               kept)
        self.assertEqual(response.status, 304)
        response, body = self.get("/keystorm.wasm", {"Accept-Encoding": "br"}, kept)
        self.assertEqual(response.status, 200)
        self.assertEqual(body, read(os.path.join(self.site, "keystorm.wasm.br")))
        # A build that changes the file and its copies, in the same second, is sent again.
        for name in ("keystorm.wasm", "keystorm.wasm.br", "keystorm.wasm.gz"):
            path = os.path.join(self.site, name)
            data = read(path)
            write(path, data + b"\0")
            os.utime(path, ns=(MODIFIED * 10**9 + 1, MODIFIED * 10**9 + 1))
        for accepted, (tag, _) in first.items():
            with self.subTest(accepted=accepted, changed=True):
                fields = {"Accept-Encoding": accepted, "If-None-Match": tag}
                response, body = self.get("/keystorm.wasm", fields)
                self.assertEqual(response.status, 200)
                self.assertTrue(body.endswith(b"\0"))

    def test_only_the_folders_own_files_are_served_and_no_folder_is_listed(self):
        cases = [  # path, Accept-Encoding, status, the file sent or the address sent to
            ("/", "", 200, "index.html"),
            ("/app/", "", 200, "app/index.html"),
            ("/empty/note.txt", "", 200, "empty/note.txt"),
            ("/in-link", "", 200, "keystorm.wasm"),
            ("/app", "", 301, "/app/"),
            ("/app?build=1", "", 301, "/app/?build=1"),
            ("/empty", "", 301, "/empty/"),
            ("/empty/", "", 404, None),
            ("/out-link", "", 404, None),
            ("/out-folder", "", 404, None),
            ("/out-folder/", "", 404, None),
            ("/out-folder/secret.txt", "", 404, None),
            ("/out-index/", "", 404, None),
            ("/index.html/", "", 404, None),
            # A copy outside the folder is no copy: the file is sent as it is.
            ("/page.html", "br", 200, "page.html"),
        ]
        for path, accepted, status, sent in cases:
            with self.subTest(path=path):
                response, body = self.get(path, {"Accept-Encoding": accepted})
                self.assertEqual(response.status, status)
                self.assertNotIn(b"outside the site", body)
                if status == 200:
                    self.assertEqual(response.getheader("Content-Encoding"), None)
                    self.assertEqual(body, read(os.path.join(self.site, sent)))
                elif status == 301:
                    self.assertEqual(response.getheader("Location"), sent)

    def test_a_name_no_file_can_have_is_a_bad_request(self):
        # A NUL, and a lone surrogate that a non-UTF-8 byte sequence decodes to.
        for path in ("/%00", "/keystorm.wasm%00", "/app/%00/", "/%ED%A0%80"):
            with self.subTest(path=path):
                response, _ = self.get(path)
                self.assertEqual(response.status, 400)
        self.assertEqual(self.get("/keystorm.wasm")[0].status, 200)

    def test_a_connection_left_waiting_is_closed(self):
        cases = [  # what the browser sends before it waits, the start of what it is answered
            (b"", b""),
            (b"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n", b""),
            (b"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", b"HTTP/1.1 200 "),
        ]
        # The server's own is a time, not for ever; the test's is short.
        self.assertGreater(serve.Handler.timeout or 0, 0, "connections wait for ever")
        with mock.patch.object(serve.Handler, "timeout", 0.5):
            for sent, answer in cases:
                with self.subTest(sent=sent):
                    with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as s:
                        s.sendall(sent)
                        received = b""
                        try:
                            while chunk := s.recv(65536):
                                received += chunk
                        except socket.timeout:
                            self.fail("the connection still open 10 s after %r" % sent)
                        self.assertTrue(received.startswith(answer), received[:100])


if __name__ == "__main__":
    unittest.main(verbosity=2)
