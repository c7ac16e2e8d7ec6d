#!/usr/bin/python3
"""The web build in one browser engine: Chromium, Firefox or WebKit (browsers.py).

The page is served from a sub-path of a plain static server on 127.0.0.1, as any host would serve
it. Each test loads it afresh: title, menu and drills compared with the Linux build's pixels
(web_reference), a drill typed to its message and back to the title, the game's lanes and a
typed key, a letter claimed by an input method, the browser's shortcuts beside the game's keys,
the frame's close button, and a browser without WebAssembly.

  browser_test.py --engine firefox --dist dist/keystorm-web \
                  --reference build/test/tests/web/web_reference
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from browsers import (DRILLS, ENGINES, MENU, PRACTICE_BUTTON, TIMEOUT, TITLE, Picture, Server,
                      title_drawn, wait_for)

# How much a channel of a letter's anti-aliased edge may differ from Linux's: nothing, now that
# text is blended by our own arithmetic and the web's FreeType flattens curves as x86-64's does
# (host/sdl/Blend.h, scripts/web). Texts are still told apart from the rest in the report, since
# that is where the two builds' code paths differ.
TEXT_EDGE_LEVELS = 0

ARGS = None

# The key picture is drawn at its own size from its image's top-left: W, the widest, 81 px.
KEY_PICTURE = (90, 70)
GAME = "GAME SCREEN"
TYPE_GAME_BUTTON = (284, 208)
# The title bounces sideways between its two lines: that band is compared from its first lit
# column, everything else in place.
TITLE_BAND = (25, 103)
COMPLETION = "さあ、練習はそこまでにして、ゲームをやってみましょう"
# The game's lanes, in pixels (as the Linux end-to-end tests read them).
LANE_LEFT, LANE_TOP, LANE_BOTTOM, LANE_START, STEP, MARGIN = 89, 41, 120, 448, 20, 4
SCORE_BOX = (192, 376, 105, 41)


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
        page = ENGINES[ARGS.engine](self.server.url(), before_load)
        self.addCleanup(page.close)
        return page

    def open_title(self):
        page = self.open()
        page.wait("the title's first frame", lambda: title_drawn(page))
        return page

    def reference(self, name):
        return Picture.read_ppm(os.path.join(self.references, name + ".ppm"))

    def assert_like_linux(self, web, name, band=None, masks=(), page=None):
        """web looks as Linux's picture of the screen; with a page, its canvas does once the
        program has drawn the screen whole (its first frames may show it part drawn)."""
        linux = self.reference(name)
        with open(os.path.join(self.references, name + ".texts")) as f:
            texts = [tuple(int(v) for v in line.split()) for line in f if line.strip()]
        if page:
            found = []
            def alike():  # noqa: E306
                found[:] = [page.canvas()]
                found.append(compare(found[0], linux, texts, band, masks))
                return found[1][1] <= TEXT_EDGE_LEVELS and found[1][2] == 0
            try:
                wait_for("the screen " + name + " drawn", alike, 5, 0.1)
            except AssertionError:
                pass  # what differs is reported below
            web = found[0]
        self.assertEqual((web.width, web.height), (linux.width, linux.height), name)
        differ, worst_text, worst_else = compare(web, linux, texts, band, masks)
        if differ:
            web.save_ppm(os.path.join(ARGS.artifacts, ARGS.engine + "-" + name + ".ppm"))
            linux.save_ppm(os.path.join(ARGS.artifacts, "linux-" + name + ".ppm"))
            print("%s: %d pixels differ, by %d levels at most in texts, %d elsewhere" % (
                name, differ, worst_text, worst_else), file=sys.stderr)
        see = "%s: see %s-%s.ppm and linux-%s.ppm" % (name, ARGS.engine, name, name)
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
        self.assert_like_linux(None, "menu", page=page)
        for name, (caption, entry, key_at, _) in DRILLS.items():
            with self.subTest(drill=name):
                if name != "top-row":
                    page.close()
                    page = self.open_title()
                    page.click(*PRACTICE_BUTTON)
                    page.wait_screen(MENU)
                page.click(*entry)
                page.wait_screen(caption, self.reference(name).width)
                # The key shown is drawn at random.
                self.assert_like_linux(None, name, masks=[key_at + KEY_PICTURE], page=page)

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
        page.click_element("#close")
        page.wait("the page to say the program has ended",
                  lambda: "終了" in page.status() and page.js("return document.getElementById('window').hidden"))
        page.click_element("#status button")
        page.wait("the title after starting again", lambda: title_drawn(page))

    def test_a_browser_without_webassembly_is_told_so(self):
        page = self.open(before_load="delete window.WebAssembly;")
        page.wait("the page's word", lambda: "WebAssembly" in page.status())
        self.assertNotIn("\n", page.status())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", choices=sorted(ENGINES), default="chromium")
    parser.add_argument("--dist", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--artifacts", default=".")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
