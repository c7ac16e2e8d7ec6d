#!/usr/bin/python3
"""The web build's folder as a host serves it: the build's name and the worker's list, the
compressed copies, the static server that sends them, and the manifest.

  site_test.py --dist dist/keystorm-web
"""
import argparse
import gzip
import hashlib
import http.client
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
from serve import Server  # noqa: E402

STAMP = os.path.join(SCRIPTS, "web-stamp")
ARGS = None


def read(path):
    with open(path, "rb") as f:
        return f.read()


def unpack(path):
    if path.endswith(".gz"):
        return gzip.decompress(read(path))
    return subprocess.run(["brotli", "-d", "-c", path], check=True, stdout=subprocess.PIPE).stdout


class Site(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="keystorm-site-")
        self.site = os.path.join(self.top, "keystorm-web")
        shutil.copytree(ARGS.dist, self.site)
        self.addCleanup(shutil.rmtree, self.top, ignore_errors=True)

    def stamp(self):
        return subprocess.run(["/usr/bin/python3", STAMP, self.site], check=True,
                              stdout=subprocess.PIPE, text=True).stdout.strip()

    def worker(self):
        text = read(os.path.join(self.site, "sw.js")).decode()
        build = re.search(r'^const BUILD = "([0-9a-f]*)";$', text, re.M).group(1)
        files = json.loads(re.search(r"^const FILES = (\{.*?\});$", text, re.M | re.S).group(1))
        return build, files

    def program(self):
        """The stem the page names its program's files by."""
        page = read(os.path.join(self.site, "index.html")).decode()
        return re.search(r'<meta name="keystorm-program" content="([^"]*)">', page).group(1)

    def test_the_builds_name_follows_its_files_and_the_worker_lists_each_one_as_it_is(self):
        build, files = self.worker()
        program = self.program()
        page = read(os.path.join(self.site, "index.html")).decode()
        self.assertIn('<meta name="keystorm-build" content="%s">' % build, page)
        self.assertIn('<link rel="preload" href="%s.js" as="script">' % program, page)
        self.assertEqual(len(build), 16)
        self.assertEqual(sorted(files), sorted(
            ["index.html", program + ".js", program + ".wasm", "icon.ico", "manifest.webmanifest",
             "icon-192.png", "icon-512.png", "icon-maskable.png", "apple-touch-icon.png"]))
        for name, sum in files.items():
            self.assertEqual(hashlib.sha256(read(os.path.join(self.site, name))).hexdigest(), sum, name)
        # Stamping again changes nothing; any change to any file, the worker's own code included,
        # gives another name.
        before = {name: read(os.path.join(self.site, name)) for name in ("index.html", "sw.js")}
        self.assertEqual(self.stamp(), build)
        for name, data in before.items():
            self.assertEqual(read(os.path.join(self.site, name)), data, name)
        names = {build}
        for name in ("the wasm", "icon-512.png", "index.html", "sw.js"):
            path = self.program() + ".wasm" if name == "the wasm" else name
            with open(os.path.join(self.site, path), "ab") as f:
                f.write(b"\n")
            changed = self.stamp()
            self.assertNotIn(changed, names, name)
            names.add(changed)
            self.assertEqual(self.worker()[0], changed)

    def test_the_programs_files_are_named_by_their_contents(self):
        program = self.program()
        self.assertRegex(program, r"^keystorm-[0-9a-f]{16}$")
        # The build's own output, keystorm.js and keystorm.wasm, put back beside the stamped
        # folder, as a new build would be: the page names the new pair, and nothing else of the
        # old one stays.
        js = read(os.path.join(self.site, program + ".js")) + b";window.keystormBuild = 'B';\n"
        with open(os.path.join(self.site, "keystorm.js"), "wb") as f:
            f.write(js)
        shutil.copy(os.path.join(self.site, program + ".wasm"), os.path.join(self.site, "keystorm.wasm"))
        self.stamp()
        renamed = self.program()
        self.assertNotEqual(renamed, program)
        self.assertEqual(read(os.path.join(self.site, renamed + ".js")), js)
        left = sorted(n for n in os.listdir(self.site) if n.startswith("keystorm"))
        self.assertEqual([n for n in left if not n.startswith(renamed)], [])
        self.assertIn(renamed + ".wasm", left)
        # Either file changed in place gives both a new name: a page never pairs two builds'.
        for kind in (".wasm", ".js"):
            before = self.program()
            with open(os.path.join(self.site, before + kind), "ab") as f:
                f.write(b"\n" if kind == ".js" else b"\x00\x06\x05other\x00")
            self.stamp()
            after = self.program()
            self.assertNotEqual(after, before, kind)
            self.assertFalse(os.path.exists(os.path.join(self.site, before + ".js")), kind)
            self.assertTrue(os.path.exists(os.path.join(self.site, after + ".js")), kind)

    def test_each_compressed_copy_is_its_file_and_none_outlives_a_change(self):
        packed = [n for n in os.listdir(self.site) if n.endswith((".gz", ".br"))]
        for suffix in (".gz", ".br"):
            self.assertIn(self.program() + ".wasm" + suffix, packed)
        self.assertFalse([n for n in packed if n.startswith("icon-")], "PNGs do not compress")
        with open(os.path.join(self.site, self.program() + ".js"), "ab") as f:
            f.write(b";window.keystormBuild = 'B';\n")
        # A file put back with an older time than its copies (cp -p, rsync -t, unzip) still
        # gets copies of its own.
        manifest = os.path.join(self.site, "manifest.webmanifest")
        with open(manifest, "ab") as f:
            f.write(b"\n")
        os.utime(manifest, (0, 0))
        self.stamp()
        self.check_copies()

    def check_copies(self):
        """Each compressed copy unpacks to its file, is smaller, and has a file beside it."""
        for name in os.listdir(self.site):
            if name.endswith((".gz", ".br")):
                path = os.path.join(self.site, name)
                self.assertTrue(os.path.exists(path[:-3]), name)
                self.assertEqual(unpack(path), read(path[:-3]), name)
                self.assertLess(os.path.getsize(path), os.path.getsize(path[:-3]), name)

    def test_the_server_sends_the_copy_the_browser_accepts_with_the_files_type(self):
        server = Server(self.top)
        self.addCleanup(server.stop)
        name = self.program() + ".wasm"
        wasm = os.path.join(self.site, name)
        cases = [  # path, Accept-Encoding, encoding sent, its body, type
            (name, "gzip, deflate, br", "br", wasm + ".br", "application/wasm"),
            (name, "gzip", "gzip", wasm + ".gz", "application/wasm"),
            (name, "", None, wasm, "application/wasm"),
            (name + "?v=0123", "br;q=1.0", "br", wasm + ".br", "application/wasm"),
            ("", "br", "br", os.path.join(self.site, "index.html.br"), "text/html"),
            ("manifest.webmanifest", "", None, os.path.join(self.site, "manifest.webmanifest"),
             "application/manifest+json"),
            ("icon-192.png", "br", None, os.path.join(self.site, "icon-192.png"), "image/png"),
        ]
        for path, accepted, encoding, body, kind in cases:
            with self.subTest(path=path, accepted=accepted):
                connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
                connection.request("GET", "/keystorm-web/" + path,
                                   headers={"Accept-Encoding": accepted} if accepted else {})
                response = connection.getresponse()
                data = response.read()
                connection.close()
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), encoding)
                self.assertEqual(response.getheader("Content-Type"), kind)
                self.assertIn("Accept-Encoding", response.getheader("Vary", ""))
                self.assertEqual(data, read(body))
        # A stopped server answers nothing, not even on a connection kept open from before.
        kept = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        kept.request("GET", "/keystorm-web/manifest.webmanifest")
        kept.getresponse().read()
        server.stop()
        with self.assertRaises(OSError):
            kept.request("GET", "/keystorm-web/manifest.webmanifest")
            kept.getresponse().read()
        kept.close()

    def test_the_folder_without_its_slash_is_sent_to_its_own_address(self):
        server = Server(self.top)
        self.addCleanup(server.stop)
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        connection.request("GET", "/keystorm-web", headers={"Accept-Encoding": "br"})
        response = connection.getresponse()
        self.assertEqual((response.status, response.getheader("Location")), (301, "/keystorm-web/"))
        connection.close()

    def test_the_manifest_makes_an_app_that_lives_where_the_page_does(self):
        manifest = json.loads(read(os.path.join(self.site, "manifest.webmanifest")))
        self.assertEqual((manifest["name"], manifest["short_name"], manifest["lang"]),
                         ("KEYSTORM", "KEYSTORM", "ja"))
        self.assertEqual(manifest["display"], "standalone")
        for key in ("start_url", "scope"):
            self.assertFalse(re.match(r"^(/|[a-z]+:)", manifest[key]), key + " is not relative")
        # The app's identity: id, resolved against start_url's origin as browsers do, or start_url
        # where there is none. It lies in the page's folder, so that every copy on a site is an
        # app of its own.
        folder = "https://host/some/folder/"
        start = urllib.parse.urljoin(urllib.parse.urljoin(folder, "manifest.webmanifest"),
                                     manifest["start_url"])
        identity = start
        if "id" in manifest:
            identity = urllib.parse.urljoin(urllib.parse.urljoin(start, "/"), manifest["id"])
        self.assertTrue(identity.startswith(folder), identity)
        sizes = {(icon["sizes"], icon.get("purpose", "any")) for icon in manifest["icons"]}
        self.assertLessEqual({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")}, sizes)
        for icon in manifest["icons"]:
            self.assertTrue(read(os.path.join(self.site, icon["src"])).startswith(b"\x89PNG"))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
