#!/usr/bin/python3
"""The web build in headless Chromium, driven through the DevTools protocol.

The page is served from a sub-path of a plain static server on 127.0.0.1, as any host would serve
it. Each test loads it afresh: title, menu and drills compared with the Linux build's pixels
(web_reference), a drill typed to its message and back to the title, the game's lanes and a
typed key, a letter claimed by an input method, the frame's close button, and a browser without
WebAssembly.

  browser_test.py --dist dist/keystorm-web --reference build/test/tests/web/web_reference
"""
import argparse
import base64
import functools
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
TIMEOUT = 20.0
# How much a channel of a letter's anti-aliased edge may differ from Linux's: nothing, now that
# text is blended by our own arithmetic and the web's FreeType flattens curves as x86-64's does
# (host/sdl/Blend.h, scripts/web). Texts are still told apart from the rest in the report, since
# that is where the two builds' code paths differ.
TEXT_EDGE_LEVELS = 0

ARGS = None

TITLE = "KEYSTORM ver1.0"
MENU = "選択"
# The key picture is drawn at its own size from its image's top-left: W, the widest, 81 px.
KEY_PICTURE = (90, 70)
DRILLS = {  # caption, the menu entry's middle, the key picture's top-left, the row
    "top-row": ("PRACTICE(１段目)", (264, 48), (160, 64), "qwertyuiop"),
    "home-row": ("PRACTICE(二段目)", (264, 104), (184, 72), "asdfghjkl"),
    "bottom-row": ("PRACTICE(三段目)", (264, 160), (200, 64), "zxcvbnm"),
}
GAME = "GAME SCREEN"
PRACTICE_BUTTON = (280, 160)
TYPE_GAME_BUTTON = (284, 208)
GREEN_LINE = (0xC0, 0xFF, 0xC0)  # the title's Line2, at row 24
# The title bounces sideways between its two lines: that band is compared from its first lit
# column, everything else in place.
TITLE_BAND = (25, 103)
COMPLETION = "さあ、練習はそこまでにして、ゲームをやってみましょう"
# The game's lanes, in pixels (as the Linux end-to-end tests read them).
LANE_LEFT, LANE_TOP, LANE_BOTTOM, LANE_START, STEP, MARGIN = 89, 41, 120, 448, 20, 4
SCORE_BOX = (192, 376, 105, 41)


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


def inside(boxes, x, y):
    return any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in boxes)


def compare(web, linux, texts, band=None, masks=()):
    """How many pixels differ; by how many levels a channel at most, in texts and elsewhere."""
    shift = 0
    if band:
        shift = linux.first_lit_column(*band) - web.first_lit_column(*band)
    differ, worst_text, worst_else = 0, 0, 0
    for y in range(web.height):
        in_band = band and band[0] <= y <= band[1]
        for x in range(web.width):
            if inside(masks, x, y):
                continue
            lx = x + shift if in_band else x
            theirs = linux.pixel(lx, y) if 0 <= lx < linux.width else (0, 0, 0)
            mine = web.pixel(x, y)
            if mine != theirs:
                differ += 1
                levels = max(abs(a - b) for a, b in zip(mine, theirs))
                if inside(texts, lx, y):
                    worst_text = max(worst_text, levels)
                else:
                    worst_else = max(worst_else, levels)
    return differ, worst_text, worst_else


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


class WebBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.references = tempfile.mkdtemp(prefix="keystorm-reference-")
        subprocess.run([ARGS.reference, cls.references], check=True)
        cls.server = Server(ARGS.dist)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.references, ignore_errors=True)

    def open(self, before_load=None):
        page = Page(self.server.url(), before_load)
        self.addCleanup(page.close)
        return page

    def open_title(self):
        page = self.open()
        page.wait("the title's first frame", lambda: title_drawn(page))
        return page

    def reference(self, name):
        return Picture.read_ppm(os.path.join(self.references, name + ".ppm"))

    def assert_like_linux(self, web, name, band=None, masks=()):
        linux = self.reference(name)
        with open(os.path.join(self.references, name + ".texts")) as f:
            texts = [tuple(int(v) for v in line.split()) for line in f if line.strip()]
        self.assertEqual((web.width, web.height), (linux.width, linux.height), name)
        differ, worst_text, worst_else = compare(web, linux, texts, band, masks)
        if differ:
            web.save_ppm(os.path.join(ARGS.artifacts, "web-" + name + ".ppm"))
            linux.save_ppm(os.path.join(ARGS.artifacts, "linux-" + name + ".ppm"))
            print("%s: %d pixels differ, by %d levels at most in texts, %d elsewhere" % (
                name, differ, worst_text, worst_else), file=sys.stderr)
        see = name + ": see web-/linux-" + name + ".ppm"
        self.assertEqual(worst_else, 0, "lines, fills and pictures differ: " + see)
        self.assertLessEqual(worst_text, TEXT_EDGE_LEVELS, see)

    def test_title_menu_and_drills_look_as_on_linux(self):
        page = self.open_title()
        self.assertEqual(page.js("return document.documentElement.lang"), "ja")
        self.assertEqual(page.js("return document.getElementById('title').textContent"), TITLE)
        self.assertEqual(page.js("return document.activeElement.id"), "canvas")
        # A shot with the whole title inside the window: near its left turn it is cut.
        web = page.wait("the whole title in view",
                        lambda: (lambda p: p if p.first_lit_column(*TITLE_BAND) > 0 else None)(page.canvas()))
        self.assert_like_linux(web, "title", band=TITLE_BAND)
        # CSS pixels at one a pixel: the canvas is the client area.
        size = page.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                       "return [r.width, r.height];")
        self.assertEqual(size, [web.width, web.height])
        page.click(*PRACTICE_BUTTON)
        page.wait_screen(MENU, self.reference("menu").width)
        time.sleep(0.3)
        self.assert_like_linux(page.canvas(), "menu")
        for name, (caption, entry, key_at, _) in DRILLS.items():
            with self.subTest(drill=name):
                if name != "top-row":
                    page.close()
                    page = self.open_title()
                    page.click(*PRACTICE_BUTTON)
                    page.wait_screen(MENU)
                page.click(*entry)
                page.wait_screen(caption, self.reference(name).width)
                time.sleep(0.3)
                # The key shown is drawn at random.
                self.assert_like_linux(page.canvas(), name, masks=[key_at + KEY_PICTURE])

    def test_a_drill_typed_to_its_message_and_back_to_the_title(self):
        page = self.open_title()
        page.click(*PRACTICE_BUTTON)
        page.wait_screen(MENU)
        caption, entry, _, row = DRILLS["top-row"]
        page.click(*entry)
        page.wait_screen(caption)
        end = time.monotonic() + 3 * TIMEOUT
        # Each round types the whole row once, so it hits the key shown, whichever it is.
        while not self.box_shown(page.canvas()):
            self.assertLess(time.monotonic(), end, "no completion message")
            for letter in row:
                page.key(letter)
            time.sleep(0.04)
        # The drill stays behind the box, the caption its own, until Enter dismisses it.
        self.assertEqual(page.title(), caption)
        time.sleep(0.2)
        self.assertTrue(self.box_shown(page.canvas()), "the box went by itself")
        page.enter()
        page.wait("the title again", lambda: title_drawn(page))

    @staticmethod
    def box_shown(shot):
        """The message box is drawn over the drill: its button strip's grey is there."""
        strip = bytes((0xF0, 0xF0, 0xF0))
        found = sum(1 for i in range(0, len(shot.rgb), 3) if shot.rgb[i:i + 3] == strip)
        return found >= 1000

    def lane_left(self, shot, start=LANE_LEFT):
        for x in range(start, shot.width):
            for y in range(LANE_TOP, LANE_BOTTOM):
                if shot.pixel(x, y) != (0, 0, 0):
                    return x
        return None

    def score_box(self, shot):
        x0, y0, w, h = SCORE_BOX
        return [shot.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]

    def play_lane_one(self, type_q):
        page = self.open_title()
        page.click(*TYPE_GAME_BUTTON)
        page.wait_screen(GAME)
        # After the intro Q sets off along lane 1 and travels.
        page.wait("lane 1's first key", lambda: (lambda left: left is not None and
                  left <= LANE_START + MARGIN)(self.lane_left(page.canvas(), LANE_START - MARGIN)))
        shot = page.wait("lane 1 moving", lambda: (lambda p: p if (self.lane_left(p) or 999) <=
                         LANE_START - 3 * STEP else None)(page.canvas()))
        score = self.score_box(shot)
        type_q(page)
        left = page.wait("lane 1 back at its start", lambda: (lambda left: left if left is not None and (
            left >= LANE_START - STEP - MARGIN or left <= LANE_START - 8 * STEP) else None)(
                self.lane_left(page.canvas())))
        self.assertGreaterEqual(left, LANE_START - STEP - MARGIN, "lane 1 went on without jumping back")
        page.wait("the score to change", lambda: self.score_box(page.canvas()) != score, 3)

    def test_the_games_lanes_move_and_a_typed_key_scores(self):
        self.play_lane_one(lambda page: page.key("q"))

    def test_a_letter_an_input_method_claims_counts_by_its_key(self):
        self.play_lane_one(lambda page: page.ime_key("q"))

    def test_the_games_keys_stay_the_games_and_the_browsers_shortcuts_the_browsers(self):
        page = self.open_title()
        # True where nothing kept the browser from acting on the key.
        acted = page.js("""
            const press = (init) => document.getElementById('canvas').dispatchEvent(
                new KeyboardEvent('keydown', Object.assign({bubbles: true, cancelable: true}, init)));
            return [press({key: 'a', code: 'KeyA', keyCode: 65}),
                    press({key: ' ', code: 'Space', keyCode: 32}),
                    press({key: 'ArrowDown', code: 'ArrowDown', keyCode: 40}),
                    press({key: 'r', code: 'KeyR', keyCode: 82, ctrlKey: true}),
                    press({key: 'F5', code: 'F5', keyCode: 116})];""")
        self.assertEqual(acted, [False, False, False, True, True])

    def test_the_close_button_ends_the_program(self):
        page = self.open_title()
        page.driver.find_element("id", "close").click()
        page.wait("the page to say the program has ended",
                  lambda: "終了" in page.status() and page.js("return document.getElementById('window').hidden"))
        page.driver.find_element("css selector", "#status button").click()
        page.wait("the title after starting again", lambda: title_drawn(page))

    def test_a_browser_without_webassembly_is_told_so(self):
        page = self.open(before_load="delete window.WebAssembly;")
        page.wait("the page's word", lambda: "WebAssembly" in page.status())
        self.assertNotIn("\n", page.status())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--artifacts", default=".")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
