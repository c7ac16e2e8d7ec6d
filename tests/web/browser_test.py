#!/usr/bin/python3
"""The web build in one browser engine: Chromium, Firefox or WebKit (browsers.py).

The page is served from a sub-path of a static server on 127.0.0.1 (scripts/serve.py), as any
host would serve it. Each test loads it afresh, in a browser of its own.
  WebBuild  title, menu and drills compared with the Linux build's pixels (web_reference), a drill
            typed to its message and back to the title, the game's lanes and a typed key, a letter
            claimed by an input method, the browser's shortcuts beside the game's keys (' and /
            included, Firefox's Quick Find keys), the frame's close button (a clean end, with no
            error), the page's word on an abort, and a browser without WebAssembly
  App       the manifest and its icons (and, in Chromium, DevTools' word that the page installs),
            the app's identity inside its folder, a second visit with no network, a new build
            taking over whole, a build whose files do not match its worker never taking over, a
            new worker whose install fails leaving the old build offline, two copies on one site,
            a copy the browser threw away kept again, a page never running another build's
            program, a worker that fails
  Touch     the hint line with no fine pointer, a tap that focuses the on-screen keyboard's
            field, letters entered and composed there counting as keys
Where an engine's driver cannot send an input (an input method's key, text an on-screen keyboard
enters, WebKit's touch), the page dispatches the DOM events from script (browsers.py).

  browser_test.py --engine firefox --dist dist/keystorm-web \
                  --reference build/test/tests/web/web_reference
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from browsers import (DRILLS, ENGINES, GAME, MENU, PHONE, PRACTICE_BUTTON, TIMEOUT, TITLE,
                      TYPE_GAME_BUTTON, WATCH_ERRORS, ChromiumPage, Picture, Server, page_errors,
                      wait_for)

# How much a channel of a letter's anti-aliased edge may differ from Linux's: nothing, now that
# text is blended by our own arithmetic and the web's FreeType flattens curves as x86-64's does
# (host/sdl/Blend.h, scripts/web). Texts are still told apart from the rest in the report, since
# that is where the two builds' code paths differ.
TEXT_EDGE_LEVELS = 0

ARGS = None

# The key picture is drawn at its own size from its image's top-left: W, the widest, 81 px.
KEY_PICTURE = (90, 70)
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


class PageTest(unittest.TestCase):
    """Tests of the page served from the build's folder, each in a browser of its own."""

    @classmethod
    def setUpClass(cls):
        cls.references = tempfile.mkdtemp(prefix="keystorm-reference-")
        subprocess.run([ARGS.reference, cls.references], check=True)
        cls.server = Server(ARGS.dist)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.references, ignore_errors=True)

    def open(self, before_load=None, url=None):
        page = ENGINES[ARGS.engine](url or self.server.url(), before_load)
        self.addCleanup(page.close)
        return page

    def open_title(self, url=None):
        page = self.open(url=url)
        page.wait_title()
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
            found = []  # the last canvas read, and how it compared
            def alike():  # noqa: E306
                shot = page.canvas()
                found[:] = [shot, compare(shot, linux, texts, band, masks)]
                return found[1][1] <= TEXT_EDGE_LEVELS and found[1][2] == 0
            try:
                wait_for("the screen " + name + " drawn", alike, 5, 0.1)
            except AssertionError:
                pass  # what differs is reported below
            web = found[0]
        self.assertEqual((web.width, web.height), (linux.width, linux.height), name)
        differ, worst_text, worst_else = found[1] if page else compare(web, linux, texts, band, masks)
        if differ:
            web.save_ppm(os.path.join(ARGS.artifacts, ARGS.engine + "-" + name + ".ppm"))
            linux.save_ppm(os.path.join(ARGS.artifacts, "linux-" + name + ".ppm"))
            print("%s: %d pixels differ, by %d levels at most in texts, %d elsewhere" % (
                name, differ, worst_text, worst_else), file=sys.stderr)
        see = "%s: see %s-%s.ppm and linux-%s.ppm" % (name, ARGS.engine, name, name)
        self.assertEqual(worst_else, 0, "lines, fills and pictures differ: " + see)
        self.assertLessEqual(worst_text, TEXT_EDGE_LEVELS, see)



class WebBuild(PageTest):
    """The game in the page: as it looks on Linux, and as it plays."""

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
        page.wait_title("the title again")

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

    def test_quote_and_slash_stay_the_games(self):
        # Firefox opens its Quick Find bar on ' and / typed outside a field, unless the page keeps
        # the key; pressed for real on the focused canvas, in every engine.
        page = self.open_title()
        page.js("window.__kept = [];"
                "window.addEventListener('keydown', (e) => __kept.push([e.key, e.defaultPrevented]));")
        page.key("'")
        page.key("/")
        page.wait("both keys", lambda: len(page.js("return window.__kept")) == 2)
        self.assertEqual(page.js("return window.__kept"), [["'", True], ["/", True]])

    def test_the_close_button_ends_the_program_with_no_error(self):
        page = self.open(before_load=WATCH_ERRORS)
        page.wait_title()
        page.click_element("#close")
        page.wait("the page to say the program has ended",
                  lambda: "終了" in page.status() and page.js("return document.getElementById('window').hidden"))
        page.next_frame()  # an error the end leaves behind has reached the page by now
        self.assertEqual(page_errors(page), [])
        page.click_element("#status button")
        page.wait_title("the title after starting again")

    def test_the_page_plays_within_its_policy_and_the_policy_holds(self):
        page = self.open(before_load=POLICY_BREACHES)
        page.wait_title()
        page.click(*PRACTICE_BUTTON)
        page.wait_screen(MENU)
        page.enter()  # a key through the page's own handlers
        self.assertEqual(page.js("return __breaches"), [])
        policy = page.js("return document.querySelector("
                         "'meta[http-equiv=\"Content-Security-Policy\"]').content")
        for words in ("object-src 'none'", "base-uri 'none'", "'wasm-unsafe-eval'"):
            self.assertIn(words, policy)
        # A script that is not the page's own does not run, inline or as a handler.
        page.js("""const script = document.createElement('script');
                   script.textContent = 'window.__ran = true;';
                   document.head.appendChild(script);
                   document.body.setAttribute('onclick', 'window.__ran = true;');
                   document.body.click();""")
        page.wait("the policy's word on both", lambda: len(page.js("return __breaches")) >= 2)
        self.assertIsNone(page.js("return window.__ran || null"))

    def test_an_abort_says_the_game_stopped(self):
        failure = "keystorm: the window could not be drawn"
        for shown, line in ((None, "問題が起きたため、KEYSTORM が止まりました。"), (failure, failure)):
            with self.subTest(shown=shown):
                page = self.open(before_load=ABORT_ON_DEMAND)
                page.wait_title()
                if shown:
                    page.js("Module.printErr(arguments[0])", shown)
                # The program's next call to the page aborts it: a tick of the title's timers, or
                # the press sent here, which needs no place on a canvas the abort may have hidden.
                page.js("""window.__abortNext = true;
                    document.getElementById('canvas').dispatchEvent(
                        new MouseEvent('mousedown', {bubbles: true}));""")
                page.wait("the page to say the program has stopped", lambda: page.js(ENDED_LINE)[1])
                self.assertEqual(page.js(ENDED_LINE), [line, True])
                page.close()

    def test_a_browser_without_webassembly_is_told_so(self):
        page = self.open(before_load="delete window.WebAssembly;")
        page.wait("the page's word", lambda: "WebAssembly" in page.status())
        self.assertNotIn("\n", page.status())


# Before the page's scripts: every breach of the page's Content-Security-Policy, kept.
POLICY_BREACHES = """window.__breaches = [];
document.addEventListener('securitypolicyviolation',
                          (e) => __breaches.push(e.effectiveDirective + ' ' + e.blockedURI));"""

# Before the page's scripts: the program aborts, as std::abort does, at its next call to the page
# once window.__abortNext is set. (The program's imports go by short names, their modules too;
# std::abort's is the runtime's function _abort.)
ABORT_ON_DEMAND = """
const withAbort = (imports) => {
    const calls = Object.values(imports || {}).filter((module) => module && !module.__abortOnDemand);
    const abort = calls.flatMap(Object.values).find(
        (call) => typeof call === 'function' && call.name === '_abort');
    for (const module of calls) {
        module.__abortOnDemand = true;
        for (const [name, call] of Object.entries(module)) {
            if (typeof call !== 'function' || call === abort) continue;
            module[name] = function () {
                if (window.__abortNext) {
                    window.__abortNext = false;
                    abort();
                }
                return call.apply(this, arguments);
            };
        }
    }
    return imports;
};
for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    if (original) WebAssembly[name] = (code, imports) => original(code, withAbort(imports));
}
"""
# The status line's own text beside the button to start again, and whether the button is there.
ENDED_LINE = """const status = document.getElementById('status'), again = status.querySelector('button');
    return [Array.from(status.childNodes, (n) => (n === again ? '' : n.textContent)).join(''), !!again];"""


# The worker, as the page sees it: the registration's state and what it controls.
WORKER = """return navigator.serviceWorker.getRegistration().then((r) => ({
    active: r && r.active ? r.active.state : null, installing: !!(r && r.installing),
    waiting: !!(r && r.waiting), controlled: !!navigator.serviceWorker.controller}));"""
# The build that runs: the page's own name for it, the program files it loaded, what the
# program's js says of itself, and the worker's caches.
RUNNING = """
    const loaded = performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)
        .filter((path) => /\\/keystorm[^/]*\\.(js|wasm)$/.test(path))
        .map((path) => path.split('/').pop());
    return caches.keys().then((names) => ({
        build: document.querySelector('meta[name="keystorm-build"]').content,
        loaded: loaded.sort(), marker: window.keystormBuild || null, caches: names.sort()}));"""
# The address of every file the worker's caches hold.
KEPT = """return caches.keys().then((names) => Promise.all(names.map((name) =>
    caches.open(name).then((cache) => cache.keys())))).then((kept) =>
    [].concat(...kept).map((request) => request.url));"""
BUILD_META = re.compile(r'<meta name="keystorm-build" content="([0-9a-f]*)">')
PROGRAM_META = re.compile(r'<meta name="keystorm-program" content="([^"]*)">')
STAMP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web-stamp")


def worker(page):
    """The worker's state; none while the page is between documents."""
    return page.js(WORKER) or {}


def page_of(folder):
    with open(os.path.join(folder, "index.html")) as f:
        return f.read()


def build_name(folder):
    return BUILD_META.search(page_of(folder)).group(1)


def program(folder, kind):
    """The name of the program's js or wasm file (kind) in folder."""
    return PROGRAM_META.search(page_of(folder)).group(1) + "." + kind


def worker_files(folder):
    """The files the worker in folder keeps."""
    with open(os.path.join(folder, "sw.js")) as f:
        return json.loads(re.search(r"^const FILES = (\{.*?\});$", f.read(), re.M | re.S).group(1))


def mark_build_b(folder):
    append_to(folder, program(folder, "js"), b';window.keystormBuild="B";')


def expected_run(folder, marker=None):
    """What RUNNING says of a page of the build in folder, with the worker's cache of it."""
    name = build_name(folder)
    return {"build": name, "loaded": sorted([program(folder, "js"), program(folder, "wasm")]),
            "marker": marker, "caches": ["keystorm /%s/ %s" % (os.path.basename(folder), name)]}


class Site:
    """A copy of the build, served under a sub-path from a server of its own, that a test may
    change, stop and serve anew."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="keystorm-site-")
        self.folder = os.path.join(self.root, os.path.basename(os.path.abspath(ARGS.dist)))
        shutil.copytree(ARGS.dist, self.folder)
        self.server = Server(self.folder)

    def url(self, folder=None):
        """The page's address: the live build's, or that of a folder under the root."""
        if folder is None:
            return self.server.url()
        path = os.path.relpath(folder, self.root).replace(os.sep, "/")
        return "http://127.0.0.1:%d/%s/index.html" % (self.server.port, path)

    def make_build(self, changes, after_stamp=lambda folder: None):
        """A new build beside the live one: the build's files as changes(folder) leaves them,
        stamped again, then after_stamp(folder); its folder and its name."""
        folder = os.path.join(tempfile.mkdtemp(dir=self.root), "build")
        shutil.copytree(ARGS.dist, folder)
        changes(folder)
        subprocess.run(["/usr/bin/python3", STAMP, folder], check=True, stdout=subprocess.DEVNULL)
        after_stamp(folder)
        return folder, build_name(folder)

    def go_live(self, folder):
        """The files of the build in folder take the place of the live ones."""
        for name in os.listdir(folder):
            shutil.copy2(os.path.join(folder, name), os.path.join(self.folder, name))
        for name in set(os.listdir(self.folder)) - set(os.listdir(folder)):
            os.remove(os.path.join(self.folder, name))

    def close(self):
        self.server.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def append_to(folder, name, data):
    with open(os.path.join(folder, name), "ab") as f:
        f.write(data)


def drop_compressed(folder, name):
    for suffix in (".gz", ".br"):
        if os.path.exists(os.path.join(folder, name + suffix)):
            os.remove(os.path.join(folder, name + suffix))


# A WebAssembly custom section: the module stays valid, its bytes (and its SHA-256) change.
WASM_CUSTOM_SECTION = b"\x00\x06\x05other\x00"


class App(PageTest):
    """The page as an app: installed, played with no network, updated whole, and never stopped by
    a worker that fails."""

    def site(self):
        site = Site()
        self.addCleanup(site.close)
        return site

    def wait_controlled(self, page):
        """The worker active and the page in its hands: a page loaded before the worker was
        active is reloaded once, as a player's next visit would be."""
        page.wait("the worker to be active", lambda: worker(page).get("active") == "activated")
        if not worker(page).get("controlled"):
            page.reload()
            page.wait_title()
        page.wait("the worker to control the page", lambda: worker(page).get("controlled"))

    def visit(self, page, url):
        page.navigate(url)
        page.wait_title()

    def wait_install_ended(self, page):
        """A new worker asked for (the page asked at its start; asked again here) has ended its
        install, installed or failed: neither an installing nor a waiting worker is left."""
        page.js("return navigator.serviceWorker.getRegistration().then((r) => r.update())"
                ".catch(() => null)")
        page.wait("the new worker's install to end", lambda: (lambda w: w and not w["installing"] and
                  not w["waiting"])(worker(page)))

    @staticmethod
    def files(site, folder):
        """The address of each file the worker of the build in folder keeps."""
        return {site.url(folder).replace("index.html", name) for name in worker_files(folder)}

    def play_a_drill(self, page):
        """The top-row drill opened from the title takes a key."""
        page.click(*PRACTICE_BUTTON)
        page.wait_screen(MENU)
        caption, entry, _, row = DRILLS["top-row"]
        page.click(*entry)
        page.wait_screen(caption)
        shown = page.canvas()
        for letter in row:  # one of them is the key shown: the drill moves on
            page.key(letter)
        page.wait("the drill to take a key", lambda: page.canvas().rgb != shown.rgb)

    def test_the_manifest_makes_an_installable_app(self):
        page = self.open_title()
        url, manifest = page.js("""
            const url = document.querySelector('link[rel="manifest"]').href;
            return fetch(url).then((r) => r.text()).then((text) => [url, JSON.parse(text)]);""")
        self.assertEqual((manifest["name"], manifest["lang"], manifest["display"]),
                         ("KEYSTORM", "ja", "standalone"))
        for field in ("start_url", "scope"):
            self.assertNotRegex(manifest[field], r"^(/|[a-z]+:)", field + " is not relative")
        icons = {(icon["sizes"], icon.get("purpose", "any")): icon["src"] for icon in manifest["icons"]}
        for sizes, purpose in (("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")):
            with self.subTest(icon=sizes + " " + purpose):
                self.assertIn((sizes, purpose), icons)
                loaded = page.js("""
                    const image = new Image();
                    image.src = new URL(arguments[0], arguments[1]).href;
                    return image.decode().then(() => image.naturalWidth + 'x' + image.naturalHeight,
                                               () => 'not loaded');""", icons[(sizes, purpose)], url)
                self.assertEqual(loaded, sizes)
        if ARGS.engine == "chromium":  # the one engine that says why a page cannot be installed
            self.assertEqual(page.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])

    def test_the_apps_identity_lies_in_its_folder(self):
        # Every copy on a site is an app of its own, not the site's root, which any other app
        # there would share.
        page = self.open_title()
        folder = self.server.url("")
        identity = page.js("""
            const url = document.querySelector('link[rel="manifest"]').href;
            return fetch(url).then((r) => r.json()).then((manifest) => {
                const start = new URL(manifest.start_url, url);
                // As browsers resolve it: against start_url's origin, start_url where there is none.
                return 'id' in manifest ? new URL(manifest.id, start.origin).href : start.href;
            });""")
        self.assertTrue(identity.startswith(folder), identity)
        if ARGS.engine == "chromium":  # the one engine that tells its own word for it
            found = page.cdp("Page.getAppId")
            self.assertTrue(found.get("appId", "").startswith(folder), found)

    def test_a_second_visit_plays_with_no_network(self):
        site = self.site()
        page = self.open_title(site.url())
        self.wait_controlled(page)
        site.server.stop()
        self.visit(page, site.url())
        self.play_a_drill(page)

    def test_a_new_build_takes_over_whole_by_the_second_visit(self):
        site = self.site()
        page = self.open_title(site.url())
        self.wait_controlled(page)
        self.assertEqual(page.js(RUNNING), expected_run(site.folder))
        site.go_live(site.make_build(mark_build_b)[0])
        expected = expected_run(site.folder, "B")
        self.visit(page, site.url())
        page.wait("the new build's worker to take over", lambda: worker(page) == {
            "active": "activated", "installing": False, "waiting": False, "controlled": True} and
            page.js("return caches.keys()") == expected["caches"])
        self.visit(page, site.url())
        self.assertEqual(page.js(RUNNING), expected)

    def test_a_build_whose_files_do_not_match_never_takes_over(self):
        site = self.site()
        expected = expected_run(site.folder)
        page = self.open_title(site.url())
        self.wait_controlled(page)

        def wasm_changed(folder):  # after the stamp: sw.js names the wasm it had before
            append_to(folder, program(folder, "wasm"), WASM_CUSTOM_SECTION)
            drop_compressed(folder, program(folder, "wasm"))
        site.go_live(site.make_build(mark_build_b, after_stamp=wasm_changed)[0])
        for visit in range(2):
            self.visit(page, site.url())
            self.wait_install_ended(page)
        self.assertEqual(page.js(RUNNING), expected)

    def test_a_new_worker_whose_install_fails_leaves_the_old_build_offline(self):
        # A release that changes the worker alone, put on a host midway through its upload: one
        # file missing, then one not yet the new build's.
        def worker_changed(folder):
            append_to(folder, "sw.js", b"\n// Another release of the worker.\n")
        def missing(folder):  # noqa: E306
            os.remove(os.path.join(folder, "apple-touch-icon.png"))
        def wrong(folder):  # noqa: E306
            append_to(folder, "manifest.webmanifest", b"\n")
            drop_compressed(folder, "manifest.webmanifest")
        for name, unfinished in (("a file missing", missing), ("a file not the build's", wrong)):
            with self.subTest(upload=name):
                site = self.site()
                expected = expected_run(site.folder)
                page = self.open_title(site.url())
                self.wait_controlled(page)
                site.go_live(site.make_build(worker_changed, after_stamp=unfinished)[0])
                self.visit(page, site.url())
                self.wait_install_ended(page)
                site.server.stop()
                self.visit(page, site.url())
                self.assertEqual(page.js(RUNNING), expected)
                page.close()

    def test_two_copies_on_one_site_each_keep_their_own(self):
        # Two folders under one server root, each with a build of its own (a school's /typing/
        # and /typing-test/), both visited: the first still starts and plays offline.
        site = self.site()
        other = site.make_build(mark_build_b)[0]
        page = self.open_title(site.url())
        self.wait_controlled(page)
        self.visit(page, site.url(other))
        self.wait_controlled(page)
        self.assertEqual(page.js("return window.keystormBuild"), "B")
        # The first copy's files are all still kept (a browser's HTTP cache may hide their loss
        # for a while).
        self.assertLessEqual(self.files(site, site.folder), set(page.js(KEPT)))
        site.server.stop()
        self.visit(page, site.url())
        self.assertIsNone(page.js("return window.keystormBuild || null"))
        self.play_a_drill(page)

    def test_a_copy_the_browser_threw_away_is_kept_again_on_the_next_visit(self):
        site = self.site()
        page = self.open_title(site.url())
        self.wait_controlled(page)
        # As a browser evicts a site's storage when it runs short.
        page.js("return caches.keys().then((names) => Promise.all(names.map((n) => caches.delete(n))))")
        self.assertEqual(page.js(KEPT), [])
        self.visit(page, site.url())
        files = self.files(site, site.folder)
        page.wait("the worker's copy to be whole again", lambda: files <= set(page.js(KEPT)))
        site.server.stop()
        self.visit(page, site.url())
        self.play_a_drill(page)

    def test_a_page_never_runs_another_builds_program(self):
        # The old page (from a cache in between, or a host midway through an upload) meets a host
        # that has only the new build's program files, with no worker to answer for them.
        site = self.site()
        old_page = page_of(site.folder)
        site.go_live(site.make_build(mark_build_b)[0])
        with open(os.path.join(site.folder, "index.html"), "w") as f:
            f.write(old_page)
        drop_compressed(site.folder, "index.html")
        page = self.open(url=site.url())
        page.wait("the page's word that it cannot load its program",
                  lambda: "読み込めませんでした" in page.status())
        self.assertEqual(page.js("return [window.keystormBuild || null, "
                                 "document.getElementById('window').hidden]"), [None, True])

    def test_a_worker_that_fails_never_stops_the_page(self):
        def syntax_error(folder):
            with open(os.path.join(folder, "sw.js"), "w") as f:
                f.write("self.addEventListener('install', (event) => {\n")
        def missing(folder):  # noqa: E306
            os.remove(os.path.join(folder, "sw.js"))
        for name, break_it in (("a syntax error", syntax_error), ("no sw.js at all", missing)):
            with self.subTest(worker=name):
                site = self.site()
                break_it(site.folder)
                drop_compressed(site.folder, "sw.js")
                page = self.open_title(site.url())
                page.reload()
                page.wait_title()
                page.click(*PRACTICE_BUTTON)
                page.wait_screen(MENU)
                self.assertIsNone(page.js("return navigator.serviceWorker.getRegistration()"
                                          ".then((r) => r ? r.active && r.active.state : null)"))
                page.close()

    def test_a_page_where_no_worker_can_run_plays_as_a_page(self):
        if ARGS.engine != "chromium":
            self.skipTest("only Chromium can be told here to reach the server by another name")
        # The server by a name of its own over plain http: no secure context, so no worker.
        class Elsewhere(ChromiumPage):
            extra_flags = ("--host-resolver-rules=MAP keystorm.test 127.0.0.1",)
        site = self.site()
        url = site.url().replace("127.0.0.1", "keystorm.test")
        page = Elsewhere(url)
        self.addCleanup(page.close)
        page.wait_title()
        self.assertEqual(page.js("return [window.isSecureContext, 'serviceWorker' in navigator]"),
                         [False, False])
        page.click(*PRACTICE_BUTTON)
        page.wait_screen(MENU)


# Before the page's scripts: no pointer is fine, as on a phone or a tablet.
NO_FINE_POINTER = """
const matchMedia = window.matchMedia.bind(window);
window.matchMedia = (query) => /pointer\\s*:\\s*fine/.test(query) ? {
    matches: false, media: query, onchange: null, addEventListener() {}, removeEventListener() {},
    addListener() {}, removeListener() {}, dispatchEvent() { return true; }} : matchMedia(query);
"""
# The touch hint line as a player sees it: shown, its text, its lines, and whether it lies on
# the canvas.
HINT = """
    const hint = document.getElementById('touch'), box = hint.getBoundingClientRect();
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(hint);
    const tops = new Set(Array.from(range.getClientRects(), (r) => Math.round(r.top)));
    return {shown: getComputedStyle(hint).display !== 'none' && box.height > 0,
            text: hint.textContent, lines: tops.size,
            on_canvas: box.left < canvas.right && canvas.left < box.right &&
                       box.top < canvas.bottom && canvas.top < box.bottom};"""
# Keys that reach the canvas, as the program sees them.
CANVAS_KEYS = """window.__canvasKeys = [];
    window.addEventListener('keydown', (e) => {
        if (e.target.id === 'canvas') __canvasKeys.push(e.key === 'Process' ? e.code : e.key);
    }, true);"""
# Safari's order of an input method's events: the composition ends before the key-down that
# confirms it, which says 229 and is not composing.
SAFARI_ORDER = [["CompositionEvent", "compositionstart", {"data": ""}],
                ["CompositionEvent", "compositionupdate", {"data": "a"}],
                ["CompositionEvent", "compositionend", {"data": "a"}],
                ["KeyboardEvent", "keydown", {"key": "a", "code": "KeyA", "keyCode": 229,
                                              "isComposing": False}],
                ["KeyboardEvent", "keyup", {"key": "a", "code": "KeyA", "keyCode": 65}]]
# How an input method composes in the field, and the keys that reach the game: a Japanese
# on-screen keyboard's k turned into か (driven through DevTools in Chromium, dispatched
# elsewhere), and Safari's order (dispatched in every engine).
COMPOSITIONS = {
    "k, then か": (lambda page: page.compose(["k", "か"], "か"), ["k"]),
    "Safari's order": (lambda page: page.dispatch("#keys", SAFARI_ORDER), ["a"]),
}


class Touch(PageTest):
    """The page on a touch screen: its hint line, a tap that brings up the on-screen keyboard,
    and what that keyboard enters counting as keys."""

    def test_the_hint_shows_only_without_a_fine_pointer_and_a_tap_focuses_the_field(self):
        for touch in (False, True):
            with self.subTest(touch=touch):
                page = self.open(before_load=NO_FINE_POINTER if touch else None)
                page.wait_title()
                hint = page.js(HINT)
                self.assertEqual(hint["shown"], touch)
                if touch:
                    self.assertIn("キーボード", hint["text"])
                    self.assertEqual((hint["lines"], hint["on_canvas"]), (1, False))
                # A tap brings up the keyboard (the field), and still reaches the game; a click
                # keeps the focus on the canvas.
                (page.tap if touch else page.click)(*PRACTICE_BUTTON)
                page.wait_screen(MENU)
                self.assertEqual(page.js("return document.activeElement.id"), "keys" if touch else "canvas")
                page.close()

    def open_drill_by_touch(self):
        page = self.open(before_load=NO_FINE_POINTER)
        page.wait_title()
        page.tap(*PRACTICE_BUTTON)
        page.wait_screen(MENU)
        caption, entry, _, row = DRILLS["top-row"]
        page.tap(*entry)
        page.wait_screen(caption)
        self.assertEqual(page.js("return document.activeElement.id"), "keys")
        page.js(CANVAS_KEYS)
        return page, row

    def assert_page_still(self, page):
        """Nothing composed shows, and the page neither scrolled nor zoomed."""
        self.assertEqual(page.js("""
            const field = getComputedStyle(document.getElementById('keys'));
            return [field.opacity, field.color, scrollX, scrollY,
                    window.visualViewport ? visualViewport.scale : 1];"""),
            ["0", "rgba(0, 0, 0, 0)", 0, 0, 1])

    def test_letters_the_on_screen_keyboard_enters_count_as_keys(self):
        page, row = self.open_drill_by_touch()
        shown = page.canvas()
        for letter in row:  # one of them is the key shown: the drill moves on
            page.insert_text(letter)
        page.wait("the letters to reach the game", lambda: page.js("return __canvasKeys.length") >= len(row))
        self.assertEqual("".join(page.js("return __canvasKeys")), row)
        page.wait("the drill to take a key", lambda: page.canvas().rgb != shown.rgb)
        self.assertEqual(page.js("return [document.activeElement.id, document.getElementById('keys').value]"),
                         ["keys", ""])
        self.assert_page_still(page)

    def test_many_letters_at_once_count_as_nothing(self):
        # What one tap commits in many letters is no key press of the player's: a suggestion
        # taken, a word glided or pasted, autocorrect's replacement. A letter alone after it
        # still counts.
        page, _ = self.open_drill_by_touch()
        insertions = {
            "a suggestion taken": (page.insert_text, "hello "),
            "a word glided, as it composes": (lambda text: page.compose([text], text), "qwerty"),
            "a paste": (lambda text: page.dispatch(None, [
                ["InputEvent", "input", {"data": text, "inputType": "insertFromPaste"}]]), "qwerty"),
            "autocorrect": (lambda text: page.dispatch(None, [
                ["InputEvent", "input", {"data": text, "inputType": "insertReplacementText"}]]), "q"),
        }
        for name, (insert, text) in insertions.items():
            with self.subTest(insertion=name):
                page.js("__canvasKeys.length = 0;")
                insert(text)
                page.insert_text("p")
                page.wait("the letter after it", lambda: page.js("return __canvasKeys.length") >= 1)
                page.next_frame()
                self.assertEqual(page.js("return __canvasKeys"), ["p"])
                self.assertEqual(page.js("return document.getElementById('keys').value"), "")

    def test_a_composed_letter_counts_once(self):
        page, _ = self.open_drill_by_touch()
        for name, (compose, counted) in COMPOSITIONS.items():
            with self.subTest(composition=name):
                page.js("__canvasKeys.length = 0;")
                compose(page)
                page.next_frame()
                self.assertEqual(page.js("return __canvasKeys"), counted)
                # What was composed is gone from the field, and never showed.
                self.assertEqual(page.js("return document.getElementById('keys').value"), "")
                self.assert_page_still(page)


# Where the window shows, and what of it: its frame's and its canvas's boxes in CSS pixels, the
# part of the page that shows (the visual viewport), how far the page scrolls sideways, and the
# canvas's own pixels to each CSS pixel shown.
SHOWN = """
    const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                          return [r.left, r.top, r.right, r.bottom]; };
    const view = window.visualViewport || {width: innerWidth, height: innerHeight, scale: 1};
    const canvas = document.getElementById('canvas');
    return {frame: box('window'), canvas: box('canvas'),
            view: [view.width * view.scale, view.height * view.scale],
            sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
            scrolled: [scrollX, scrollY],
            sharpness: canvas.width / canvas.getBoundingClientRect().width / devicePixelRatio,
            reloaded: !window.__sameDocument};"""
# Phones and screens a window may not fit, each way up: CSS pixels and device pixels to each.
SCREENS = {
    "phone, portrait": PHONE,
    "phone, landscape": (740, 360, 3),
    "phone, on-screen keyboard up": (360, 400, 3),
    "laptop": (1024, 600, 1),
}


class Phone(PageTest):
    """The page on a screen its window may not fit: a phone's, either way up, or what an on-screen
    keyboard leaves of it. The window, frame and all, shows whole, as sharp as the screen allows,
    and a tap lands on what is drawn there."""

    def open_on(self, screen):
        width, height, ratio = SCREENS[screen]
        page = ENGINES[ARGS.engine](None, NO_FINE_POINTER if ratio > 1 else None)
        self.addCleanup(page.close)
        page.set_viewport(width, height, ratio, mobile=ratio > 1)
        page.navigate(self.server.url())
        page.wait_title()
        page.js("window.__sameDocument = true;")
        return page

    def assert_whole(self, page, screen, fits=False):
        """The window shows whole in the screen, nothing sideways to scroll to, the canvas's
        pixels at least the device's; fits: at its own size."""
        shown = page.wait("the window to fit " + screen, lambda: (lambda s: s if all(
            0 <= s["frame"][i] and s["frame"][i + 2] <= s["view"][i] + 0.5 for i in (0, 1)) else None)(
                page.js(SHOWN)))
        self.assertEqual((shown["sideways"], shown["scrolled"]), (0, [0, 0]), screen)
        self.assertGreaterEqual(shown["sharpness"], 0.999, screen + ": a picture blown up")
        self.assertFalse(shown["reloaded"], screen + ": the page was loaded again")
        if fits:
            size = page.js("const c = document.getElementById('canvas');"
                           "return [c.getBoundingClientRect().width, c.offsetWidth]")
            self.assertEqual(size[0], size[1], screen + ": the window is not at its own size")
        return shown

    def test_every_screen_shows_whole_and_taps_land_where_drawn(self):
        for screen in SCREENS:
            with self.subTest(screen=screen):
                page = self.open_on(screen)
                fits = screen == "laptop"
                self.assert_whole(page, screen, fits)
                (page.click if fits else page.tap)(*PRACTICE_BUTTON)
                page.wait_screen(MENU)
                self.assert_whole(page, screen, fits)
                caption, entry, _, row = DRILLS["top-row"]
                (page.click if fits else page.tap)(*entry)
                page.wait_screen(caption)
                self.assert_whole(page, screen, fits)
                page.navigate(self.server.url())
                page.wait_title()
                page.js("window.__sameDocument = true;")
                (page.click if fits else page.tap)(*TYPE_GAME_BUTTON)
                page.wait_screen(GAME)
                # The game's finish line and marker, at its left edge, show.
                self.assert_whole(page, screen, fits)
                page.close()

    def test_a_turn_of_the_phone_while_playing_is_followed_and_no_key_lost(self):
        page = self.open_on("phone, portrait")
        page.tap(*PRACTICE_BUTTON)
        page.wait_screen(MENU)
        caption, entry, _, row = DRILLS["top-row"]
        page.tap(*entry)
        page.wait_screen(caption)
        page.js(CANVAS_KEYS)
        for screen in ("phone, landscape", "phone, on-screen keyboard up", "phone, portrait"):
            page.set_viewport(*SCREENS[screen], mobile=True)
            self.assert_whole(page, screen)
            shown = page.canvas_digest()
            page.js("__canvasKeys.length = 0;")
            for letter in row:  # one of them is the key shown: the drill moves on
                page.insert_text(letter)
            page.wait("the keys to reach the game", lambda: page.js("return __canvasKeys.join('')") == row)
            page.wait("the drill to take a key after the turn", lambda: page.canvas_digest() != shown)
            self.assertEqual(page.title(), caption)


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
