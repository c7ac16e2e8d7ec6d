"""Headless Chromium on a page of ours, served from a sub-path of a static server on 127.0.0.1:
what the browser tests (browser_test.py) and the web benchmark (bench/web.py) drive it with."""
import base64
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
TIMEOUT = 20.0

# The game's screens, as the page shows them.
TITLE = "KEYSTORM ver1.0"
MENU = "選択"
PRACTICE_BUTTON = (280, 160)
DRILLS = {  # caption, the menu entry's middle, the key picture's top-left, the row
    "top-row": ("PRACTICE(１段目)", (264, 48), (160, 64), "qwertyuiop"),
    "home-row": ("PRACTICE(二段目)", (264, 104), (184, 72), "asdfghjkl"),
    "bottom-row": ("PRACTICE(三段目)", (264, 160), (200, 64), "zxcvbnm"),
}
GREEN_LINE = (0xC0, 0xFF, 0xC0)  # the title's Line2, at row 24


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def read_ppm(path):
        with open(path, "rb") as f:
            data = f.read()
        fields = data.split(maxsplit=4)
        assert fields[0] == b"P6", path
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, fields[4][: width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i : i + 3])

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)

    def first_lit_column(self, top, bottom):
        for x in range(self.width):
            for y in range(top, bottom + 1):
                if self.pixel(x, y) != (0, 0, 0):
                    return x
        return 0


class Page:
    """One headless Chromium with a profile and home of its own."""

    def __init__(self, url, before_load=None):
        self.home = tempfile.mkdtemp(prefix="keystorm-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--no-sandbox", "--force-device-scale-factor=1",
                     "--window-size=1024,768", "--user-data-dir=" + self.home + "/profile",
                     "--disable-gpu", "--no-first-run"):
            options.add_argument(flag)
        env = dict(os.environ, HOME=self.home)
        service = Service(CHROMEDRIVER, env=env)
        self.driver = webdriver.Chrome(service=service, options=options)
        if before_load:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
        self.driver.get(url)

    def close(self):
        try:
            self.driver.quit()
        finally:
            # Chromium's crash handler leaves its process tree: end whatever still uses the profile.
            subprocess.run(["pkill", "-KILL", "-f", self.home], check=False)
            shutil.rmtree(self.home, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, what, condition, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for " + what + "; page says: " + self.status())
            time.sleep(0.02)

    def status(self):
        return self.js("return document.getElementById('status').textContent")

    def title(self):
        return self.js("return document.title")

    def wait_screen(self, caption, width=None):
        self.wait("the screen " + caption, lambda: self.title() == caption and
                  (width is None or self.js("return document.getElementById('canvas').width") == width))

    def canvas(self):
        width, height, data = self.js("""
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];""")
        return Picture(width, height, base64.b64decode(data))

    def canvas_origin(self):
        r = self.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                    "return [r.left, r.top];")
        return r[0], r[1]

    def click(self, x, y):
        left, top = self.canvas_origin()
        # The pointer moves there first, as a player's does: a press carries no place of its own.
        at = {"x": left + x + 0.5, "y": top + y + 0.5}
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(at, type="mouseMoved"))
        for kind in ("mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(
                at, type=kind, button="left", clickCount=1))

    def key(self, letter):
        code = "Key" + letter.upper()
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyDown", "key": letter, "code": code, "text": letter,
            "windowsVirtualKeyCode": ord(letter.upper())})
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": letter, "code": code, "windowsVirtualKeyCode": ord(letter.upper())})

    def ime_key(self, letter):
        """A letter key as the browser reports it while an input method composes with it."""
        code = "Key" + letter.upper()
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "rawKeyDown", "key": "Process", "code": code, "windowsVirtualKeyCode": 229})
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": letter, "code": code, "windowsVirtualKeyCode": ord(letter.upper())})

    def enter(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13})


class Server:
    """The dist folder's parent served as it is, so the page lives under a sub-path."""

    def __init__(self, dist):
        root, self.folder = os.path.split(os.path.abspath(dist))
        handler = functools.partial(Quiet, directory=root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self):
        return "http://127.0.0.1:%d/%s/index.html" % (self.httpd.server_port, self.folder)

    def stop(self):
        self.httpd.shutdown()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def title_drawn(page):
    """The title's first frame is up: its top line is drawn."""
    return page.title() == TITLE and page.canvas().pixel(10, 24) == GREEN_LINE


def chromium_version():
    return subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True).stdout.strip()
