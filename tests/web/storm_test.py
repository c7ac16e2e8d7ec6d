#!/usr/bin/python3
"""A seeded event storm on the web build, in one browser engine (browsers.py): the page played
roughly, at random, for a fixed number of actions.

The actions: letters; the game's other keys (Enter, Escape, space, the arrows, digits); keys no
game uses; letters an input method claims ("Process", 229); clicks anywhere on the canvas and on
the screens' entries; taps followed by text entered or composed in the on-screen keyboard's
field; pauses; the page hidden behind another tab and shown again; the network dropped and
restored (Chromium's own offline mode; elsewhere the server stopped and started again on its
port); reloads (with no network only once a worker controls the page); a phone's viewport and a
desktop's in turn; the window's close button, then the button that starts the game again.

After every action: no uncaught error, unhandled rejection or console error on the page
(browsers.WATCH_ERRORS), a known screen (one of the game's captions, or the ended page with its
button to start again), and, at each title reached without a reload, the program's memory as it
was at that document's first title.

A failure names its seed and its last actions. The seed is fixed, so that every run plays the same
storm (the program's timing may still differ); KEYSTORM_STORM_SEED=N plays another,
KEYSTORM_STORM_ACTIONS=N a longer or shorter one.

  storm_test.py --engine webkit --dist dist/keystorm-web
"""
import argparse
import collections
import os
import random
import sys
import time
import unittest

from browsers import (DRILLS, ENGINES, GAME, MENU, PRACTICE_BUTTON, TITLE, TYPE_GAME_BUTTON,
                      WATCH_ERRORS, serve)

ARGS = None
SEED = 20260514
ACTIONS = 300
LAST = 20  # the actions a failure lists

SCREENS = {TITLE, MENU, GAME} | {caption for caption, _, _, _ in DRILLS.values()}
ENTRIES = [PRACTICE_BUTTON, TYPE_GAME_BUTTON] + [entry for _, entry, _, _ in DRILLS.values()]
LETTERS = "abcdefghijklmnopqrstuvwxyz"
GAME_KEYS = ["Enter", "Escape", " ", "ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown"] + list("0123456789")
OTHER_KEYS = ["Backspace", "Delete", "Home", "End", "PageDown", "Shift", "Control", ",", ".", "-", ";"]
# What an on-screen keyboard enters: Latin text, and kana composed from a letter.
COMPOSED = [(["k", "か"], "か"), (["s", "す"], "す"), (["n", "ん"], "ん")]

# The page as the storm checks it: errors, the screen, the program's memory, the document.
STATE = """
    const frame = document.getElementById('window'), again = document.querySelector('#status button');
    return {errors: window.__pageErrors || null, title: document.title,
            running: !!frame && !frame.hidden, ended: !!frame && frame.hidden && !!again,
            memory: window.Module && Module.HEAP8 ? Module.HEAP8.length : null,
            document: performance.timeOrigin,
            controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller)};"""
# A point of an element (CSS pixels from its top-left; null: its middle) brought into sight where
# the page scrolls to it: its place in the visual viewport (which a phone's page pans within the
# layout viewport, and where the drivers' pointers land), or null where it cannot be seen.
REACH = """
    const [element, dx, dy] = [document.querySelector(arguments[0]), arguments[1], arguments[2]];
    const view = window.visualViewport ||
        {offsetLeft: 0, offsetTop: 0, width: innerWidth, height: innerHeight};
    const inPage = () => {  // (dx, dy): a pixel of the element at its own size, however shown
        const r = element.getBoundingClientRect(), scale = r.width / (element.offsetWidth || 1);
        return [r.left + (dx === null ? r.width / 2 : (dx + 0.5) * scale),
                r.top + (dy === null ? r.height / 2 : (dy + 0.5) * scale)];
    };
    const at = () => (([x, y]) => [x - view.offsetLeft, y - view.offsetTop])(inPage());
    const seen = ([x, y]) => x >= 0 && y >= 0 && x < view.width && y < view.height;
    if (!seen(at())) {  // scrolled to as the browser scrolls to an element, panning if need be
        const [x, y] = inPage(), mark = document.createElement('div');
        mark.style.cssText = 'position: absolute; width: 1px; height: 1px; left: ' +
            (x + scrollX) + 'px; top: ' + (y + scrollY) + 'px';
        document.body.appendChild(mark);
        mark.scrollIntoView({block: 'center', inline: 'center'});
        mark.remove();
    }
    const point = at();
    return seen(point) ? point : null;"""


class Host:
    """The build's folder served as browser_test.py serves it (under a sub-path), on a port that
    stays its own while the server stops and starts again."""

    def __init__(self, dist):
        self.root, self.folder = os.path.split(os.path.abspath(dist))
        self.server = serve.Server(self.root)
        self.port = self.server.port

    def url(self):
        return "http://127.0.0.1:%d/%s/index.html" % (self.port, self.folder)

    @property
    def up(self):
        return not self.server.stopped

    def stop(self):
        self.server.stop()

    def start(self):
        self.server = serve.Server(self.root, self.port)


class Storm:
    """One storm on one page: the actions, drawn from the seed, and the checks after each."""

    def __init__(self, engine, host, seed):
        self.engine, self.host, self.seed = engine, host, seed
        self.random = random.Random(seed)
        self.done = collections.deque(maxlen=LAST)
        self.counts = collections.Counter()
        self.titles = {}  # document -> the program's memory at its first title
        self.screens = collections.Counter()
        self.offline = False
        self.phone = False
        self.page = ENGINES[engine](host.url(), WATCH_ERRORS)
        self.page.wait_title()

    def close(self):
        self.page.close()
        if not self.host.up:
            self.host.start()

    # --- The actions, each a function of the storm, chosen by weight ---------------------------

    def letter(self):
        letter = self.random.choice(LETTERS)
        self.page.key(letter)
        return letter

    def game_key(self):
        name = self.random.choice(GAME_KEYS)
        self.page.press(name)
        return repr(name)

    def other_key(self):
        name = self.random.choice(OTHER_KEYS)
        self.page.press(name)
        return repr(name)

    def claimed_letter(self):
        letter = self.random.choice(LETTERS)
        self.page.ime_key(letter)
        return letter

    def canvas_point(self):
        width, height = self.page.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                                     "return [Math.floor(r.width), Math.floor(r.height)];")
        return self.random.randrange(max(width, 1)), self.random.randrange(max(height, 1))

    def point_on_page(self, x, y):
        return self.page.js(REACH, "#canvas", x, y)

    def click(self, x, y):
        point = self.point_on_page(x, y)
        if point:
            self.page.mouse_click(*point)
        return "(%d, %d)%s" % (x, y, "" if point else " out of view")

    def click_anywhere(self):
        return self.click(*self.canvas_point())

    def click_entry(self):
        return self.click(*self.random.choice(ENTRIES))

    def tap_and_type(self):
        x, y = self.random.choice(ENTRIES) if self.random.random() < 0.5 else self.canvas_point()
        point = self.point_on_page(x, y)
        if not point:
            return "(%d, %d) out of view" % (x, y)
        self.page.touch_tap(*point)
        if self.random.random() < 0.5:
            text = "".join(self.random.choice(LETTERS + " ") for _ in range(self.random.randint(1, 8)))
            self.page.insert_text(text)
        else:
            updates, committed = self.random.choice(COMPOSED)
            self.page.compose(updates, committed)
            text = "composed " + committed
        return "(%d, %d), then %r" % (x, y, text)

    def pause(self):
        seconds = self.random.choice((0.05, 0.2, 0.5, 1.0))
        time.sleep(seconds)
        return "%.2f s" % seconds

    def cover(self):
        seconds = self.random.choice((0.1, 0.5, 1.0))
        self.page.cover(seconds)
        return "%.1f s" % seconds

    def network(self):
        self.set_offline(not self.offline)
        return "dropped" if self.offline else "restored"

    def set_offline(self, on):
        if self.engine == "chromium":
            self.page.offline(on)
        elif on:
            self.host.stop()
        else:
            self.host.start()
        self.offline = on

    def reload(self):
        note = ""
        if self.offline and not self.state()["controlled"]:
            self.set_offline(False)  # a page no worker keeps cannot load with no network
            note = " (network restored: no worker keeps the page)"
        self.page.reload()
        self.wait_title("the title after the reload")
        return ("offline, from the worker" if self.offline else "online") + note

    def viewport(self):
        self.phone = not self.phone
        self.page.phone(self.phone)
        return "phone" if self.phone else "desktop"

    def close_and_start_again(self):
        self.page.mouse_click(*self.page.wait("the close button in sight",
                                              lambda: self.page.js(REACH, "#close", None, None)))
        self.page.wait("the page to say the program has ended", lambda: self.state()["ended"])
        self.check()
        return "closed, " + self.start_again()

    def start_again(self):
        note = ""
        if self.offline and not self.state()["controlled"]:
            self.set_offline(False)
            note = " (network restored: no worker keeps the page)"
        self.page.mouse_click(*self.page.wait("the button to start again in sight",
                                              lambda: self.page.js(REACH, "#status button", None, None)))
        self.wait_title("the title after starting again")
        return "started again" + note

    def wait_title(self, what):
        """The title up and the program running, at whatever scale it started."""
        self.page.wait(what, lambda: (lambda s: s["running"] and s["title"] == TITLE)(self.state()))

    WEIGHTS = {
        letter: 25, game_key: 15, other_key: 6, claimed_letter: 5, click_anywhere: 10,
        click_entry: 10, tap_and_type: 6, pause: 4, cover: 2, network: 3, reload: 2, viewport: 3,
        close_and_start_again: 3,
    }

    # --- The checks after each action ------------------------------------------------------------

    def state(self):
        return self.page.js(STATE)

    def check(self):
        """The page after an action: no error, a known screen, the memory as at the title."""
        state = self.page.wait("a known screen", lambda: (lambda s: s if s["ended"] or (
            s["running"] and s["title"] in SCREENS) else None)(self.state()))
        if state["errors"] != []:
            raise AssertionError("the page met errors: %s" % state["errors"])
        screen = "(ended)" if state["ended"] else state["title"]
        self.screens[screen] += 1
        if state["running"] and state["title"] == TITLE:
            first = self.titles.setdefault(state["document"], state["memory"])
            if state["memory"] != first:
                raise AssertionError("the program's memory grew from %s to %s bytes between titles" % (
                    first, state["memory"]))
        return state

    # --- The storm ------------------------------------------------------------------------------

    def run(self, count):
        actions, weights = zip(*self.WEIGHTS.items())
        for number in range(1, count + 1):
            action = self.random.choices(actions, weights)[0]
            name = action.__name__
            self.done.append("%d %s" % (number, name))
            try:
                self.done[-1] += ": %s" % action(self)
                state = self.check()
                self.done[-1] += " -> %s" % ("(ended)" if state["ended"] else state["title"])
                if state["ended"]:  # something other than the close button ended the program
                    self.done.append("%d %s" % (number, self.start_again()))
                    self.check()
            except Exception as error:
                raise AssertionError("storm seed %d (KEYSTORM_STORM_SEED=%d), action %d of %d failed: "
                                     "%s: %s\nthe last actions:\n  %s" % (
                                         self.seed, self.seed, number, count, type(error).__name__,
                                         error, "\n  ".join(self.done))) from error
            self.counts[name] += 1


def number_from(variable, default):
    value = os.environ.get(variable, "")
    return int(value) if value else default


class StormTest(unittest.TestCase):
    """The page through a seeded storm of a player's actions and a browser's changes."""

    def test_a_seeded_storm_leaves_the_page_sound(self):
        seed = number_from("KEYSTORM_STORM_SEED", SEED)
        count = number_from("KEYSTORM_STORM_ACTIONS", ACTIONS)
        host = Host(ARGS.dist)
        self.addCleanup(host.stop)
        started = time.monotonic()
        storm = Storm(ARGS.engine, host, seed)
        self.addCleanup(storm.close)
        storm.run(count)
        print("%s: seed %d, %d actions in %.0f s\n  actions: %s\n  screens: %s\n  titles' memory: %s" % (
            ARGS.engine, seed, count, time.monotonic() - started, dict(storm.counts),
            dict(storm.screens), sorted(set(storm.titles.values()))), file=sys.stderr)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", choices=sorted(ENGINES), default="chromium")
    parser.add_argument("--dist", required=True)
    # As browser_test.py takes it; the storm compares no pictures.
    parser.add_argument("--reference")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
