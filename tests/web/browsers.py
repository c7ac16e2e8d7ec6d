"""Chromium, Firefox and WebKit on a page of ours, behind one interface: what the browser tests
(browser_test.py) and the web benchmark (bench/web.py) drive them with.

Each Page is one browser with a profile and home of its own, started for it and ended with it:
  Chromium  headless, through chromedriver (selenium) and the DevTools protocol
  Firefox   headless, through the WebDriver BiDi it speaks itself (a small client below)
  WebKit    WebKitGTK's MiniBrowser through WebKitWebDriver, on an X server of its own (Xvfb), as
            WebKitGTK has no headless mode
Every page offers the same calls: js(script, *args) (a function body, its arguments in
`arguments`, a promise waited for), navigate(url), reload(), click(x, y) and tap(x, y) on the
canvas (a real mouse, and a touch where the engine can be driven to one), key(letter), enter(),
press(name) (NAMED_KEYS), ime_key(letter), cover(seconds), phone(on) (a phone's viewport, as near
as the driver comes), pids() (every process it started) and close(); Chromium's also offline(on).
WATCH_ERRORS, run before a page's scripts, keeps the errors it meets for page_errors(). Where an
engine cannot be driven to send an input, the page dispatches the DOM events from script and says
so in `dispatched`.
"""
import base64
import functools
import http.server
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
import warnings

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

# The window every engine opens, in CSS pixels at one device pixel each.
WIDTH, HEIGHT = 1024, 768
# The game screen, and the title's entry that opens it.
GAME = "GAME SCREEN"
TYPE_GAME_BUTTON = (284, 208)
# A phone's viewport: CSS pixels, and device pixels to each.
PHONE = (360, 740, 3)

# Keys other than letters, by their DOM name: their code, Windows' key code, WebDriver's key.
NAMED_KEYS = {
    "Enter": ("Enter", 13, "\ue006"),
    "Escape": ("Escape", 27, "\ue00c"),
    " ": ("Space", 32, " "),
    "ArrowLeft": ("ArrowLeft", 37, "\ue012"),
    "ArrowUp": ("ArrowUp", 38, "\ue013"),
    "ArrowRight": ("ArrowRight", 39, "\ue014"),
    "ArrowDown": ("ArrowDown", 40, "\ue015"),
    "Backspace": ("Backspace", 8, "\ue003"),
    "Delete": ("Delete", 46, "\ue017"),
    "Home": ("Home", 36, "\ue011"),
    "End": ("End", 35, "\ue010"),
    "PageDown": ("PageDown", 34, "\ue00f"),
    "Shift": ("ShiftLeft", 16, "\ue008"),
    "Control": ("ControlLeft", 17, "\ue009"),
    ",": ("Comma", 188, ","),
    ".": ("Period", 190, "."),
    "-": ("Minus", 189, "-"),
    ";": ("Semicolon", 186, ";"),
    "'": ("Quote", 222, "'"),
    "/": ("Slash", 191, "/"),
}
NAMED_KEYS.update({d: ("Digit" + d, ord(d), d) for d in "0123456789"})

# Before the page's scripts: every uncaught error, unhandled rejection and console error the
# document meets, in window.__pageErrors (page_errors()).
WATCH_ERRORS = """
window.__pageErrors = [];
const describe = (what) => (what && typeof what === 'object' && 'message' in what
    ? (what.name || 'Error') + ': ' + what.message : String(what));
window.addEventListener('error', (event) => __pageErrors.push(
    'uncaught ' + (event.error != null ? describe(event.error) : event.message)));
window.addEventListener('unhandledrejection', (event) => __pageErrors.push(
    'unhandled rejection ' + describe(event.reason)));
const consoleError = console.error.bind(console);
console.error = (...args) => {
    __pageErrors.push('console.error ' + args.map(describe).join(' '));
    consoleError(...args);
};
"""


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


def wait_for(what, condition, timeout=TIMEOUT, interval=0.02, detail=lambda: ""):
    """condition()'s first true value, checked every interval until the deadline."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what + detail())
        time.sleep(interval)


# --- Processes, found and ended by pid -----------------------------------------------------------

def _stat(pid):
    """(parent, start time) of a live process, or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None
    if fields[0] in ("Z", "X"):
        return None
    return int(fields[1]), int(fields[19])


def _all_processes():
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = _stat(int(entry))
            if stat:
                found[int(entry)] = stat
    return found


def _command_line(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ")
    except OSError:
        return b""


class Processes:
    """The processes a page started: those below its roots, and those whose command line names its
    home (a browser's helpers that leave its tree). Each is remembered with its start time, so that
    a pid taken again by another program is never ended."""

    def __init__(self, home):
        self.home = home.encode()
        self.roots = []
        self.known = {}

    def add_root(self, pid):
        self.roots.append(pid)
        self.scan()

    def scan(self):
        table = _all_processes()
        below = {pid for pid in self.roots if pid in table}
        for _ in range(10):
            below |= {pid for pid, (parent, _) in table.items() if parent in below}
        for pid, (_, started) in table.items():
            if pid in below or (self.home and self.home in _command_line(pid)):
                self.known.setdefault(pid, started)
        return [pid for pid in self.known if self._alive(pid)]

    def end(self, grace=5.0):
        alive = self.scan()
        for pid in alive:
            self._signal(pid, signal.SIGTERM)
        end = time.monotonic() + grace
        while time.monotonic() < end and any(self._alive(pid) for pid in alive):
            time.sleep(0.05)
        for pid in alive:
            if self._alive(pid):
                self._signal(pid, signal.SIGKILL)
        end = time.monotonic() + grace
        while time.monotonic() < end and any(self._alive(pid) for pid in alive):
            time.sleep(0.05)

    def _alive(self, pid):
        stat = _stat(pid)
        return stat is not None and stat[1] == self.known[pid]

    def _signal(self, pid, which):
        if self._alive(pid):
            try:
                os.kill(pid, which)
            except OSError:
                pass


def cpu_seconds(pids):
    """User and system time of the processes, in seconds."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- What every engine shares ---------------------------------------------------------------------

class Page:
    engine = None
    # The inputs this engine's page dispatches from script, as no driver of it sends them.
    dispatched = ()

    def __init__(self, url, before_load=None):
        self.home = tempfile.mkdtemp(prefix="keystorm-%s-" % self.engine)
        self.processes = Processes(self.home)
        self.closed = False
        try:
            self.start(before_load)
            if url:
                self.navigate(url)
        except BaseException:
            self.close()
            raise

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            self.stop()
        except Exception as error:  # noqa: BLE001 - whatever the driver says, the processes end
            print("%s: closing: %s" % (self.engine, error), file=sys.stderr)
        finally:
            self.processes.end()
            shutil.rmtree(self.home, ignore_errors=True)
            if os.path.exists(self.home):  # a straggler wrote as it went: once more
                self.processes.end()
                shutil.rmtree(self.home, ignore_errors=True)

    def pids(self):
        return self.processes.scan()

    @classmethod
    def version(cls):
        """The browser's name and version, as its binary says them."""
        return subprocess.run([cls.BINARY, "--version"], capture_output=True, text=True).stdout.strip()

    def wait(self, what, condition, timeout=TIMEOUT):
        return wait_for(what, condition, timeout, detail=lambda: "; page says: " + self.status())

    def status(self):
        try:
            return str(self.js("const s = document.getElementById('status');"
                               "return s ? s.textContent : document.title"))
        except Exception as error:  # noqa: BLE001 - only for a failure's message
            return "(unreadable: %s)" % error

    def title(self):
        return self.js("return document.title")

    def wait_title(self, what="the title's first frame"):
        self.wait(what, lambda: title_drawn(self))

    def wait_screen(self, caption, width=None):
        self.wait("the screen " + caption, lambda: self.title() == caption and
                  (width is None or self.js("return document.getElementById('canvas').width") == width))

    def canvas(self):
        width, height, data = self.js("""
            const c = document.getElementById('canvas');
            if (!c.width || !c.height) return [c.width, c.height, ''];  // no window (yet)
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];""")
        return Picture(width, height, base64.b64decode(data))

    def pixel(self, x, y):
        """The window's pixel (x, y), read at the program's scale (its pixels to each of the
        window's) without reading the whole canvas across; None with no window yet."""
        found = self.js("""
            const c = document.getElementById('canvas');
            if (!c.width || !c.offsetWidth) return null;
            const scale = Math.round(c.width / c.offsetWidth);
            return Array.from(c.getContext('2d').getImageData(
                arguments[0] * scale, arguments[1] * scale, 1, 1).data.slice(0, 3));""", x, y)
        return tuple(found) if found else None

    def canvas_digest(self):
        """A number that changes with the canvas's pixels, computed in the page: a wait for the
        picture to change, without reading a phone's large canvas across at each look."""
        return self.js("""
            const c = document.getElementById('canvas');
            if (!c.width || !c.height) return 0;
            const d = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
            let h = 0;
            for (let i = 0; i < d.length; ++i) h = (Math.imul(h, 31) + d[i]) | 0;
            return h;""")

    def next_frame(self, frames=2):
        """Returns after the browser has drawn `frames` more frames, whatever they show."""
        self.js("""return new Promise((done) => {
            let left = arguments[0];
            const step = () => (--left > 0 ? requestAnimationFrame(step) : done(true));
            requestAnimationFrame(step);
            setTimeout(() => done(false), 2000);
        });""", frames)

    def canvas_point(self, x, y):
        """The window's pixel (x, y) in the viewport, at the pixel's middle: a pixel of the
        window at its own size, one CSS pixel, wherever the page shows it smaller."""
        left, top, scale = self.js("""
            const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            return [r.left, r.top, r.width / c.offsetWidth];""")
        return left + (x + 0.5) * scale, top + (y + 0.5) * scale

    def element_point(self, selector):
        return tuple(self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                             "return [r.left + r.width / 2, r.top + r.height / 2];", selector))

    def click(self, x, y):
        self.mouse_click(*self.canvas_point(x, y))

    def click_element(self, selector):
        self.mouse_click(*self.element_point(selector))

    def tap(self, x, y):
        self.touch_tap(*self.canvas_point(x, y))

    def reload(self):
        self.navigate(self.js("return location.href"))

    # Inputs dispatched from script, for what an engine's driver cannot send.
    # Firefox's and WebKit's: keys through the driver's key actions (keys()), and what no driver
    # sends dispatched from script. Chromium sends each through DevTools.
    def key(self, letter):
        self.keys(letter)

    def enter(self):
        self.press("Enter")  # Return: Enter on the main block

    def phone(self, on):
        """The page as a phone shows it (PHONE, with a touch screen where the engine makes one),
        or as this desktop does."""
        if on:
            self.set_viewport(*PHONE, mobile=True)
        else:
            self.set_viewport(WIDTH, HEIGHT)

    def press(self, name):
        """A key of NAMED_KEYS, pressed and released."""
        self.keys(NAMED_KEYS[name][2])

    def ime_key(self, letter):
        self.dispatch_ime_key(letter)

    def insert_text(self, text):
        self.dispatch_text(text)

    def dispatch_ime_key(self, letter):
        """A letter key as the browser reports it while an input method composes with it."""
        self.js("""
            const [letter, target] = [arguments[0], document.activeElement || document.body];
            const code = 'Key' + letter.toUpperCase(), keyCode = letter.toUpperCase().charCodeAt(0);
            const send = (type, init) => target.dispatchEvent(new KeyboardEvent(type,
                Object.assign({bubbles: true, cancelable: true, code: code}, init)));
            send('keydown', {key: 'Process', keyCode: 229, which: 229});
            send('keyup', {key: letter, keyCode: keyCode, which: keyCode});""", letter)

    def dispatch_text(self, text):
        """Text an on-screen keyboard enters into the focused field."""
        self.js("""
            const field = document.activeElement;
            field.value += arguments[0];
            field.dispatchEvent(new InputEvent('input', {bubbles: true, data: arguments[0],
                                                         inputType: 'insertText'}));""", text)

    def dispatch(self, selector, events):
        """DOM events sent in turn to an element (None: the focused one): [interface, type, init]
        each, e.g. ["CompositionEvent", "compositionupdate", {"data": "k"}]."""
        self.js("""
            const target = arguments[0] ? document.querySelector(arguments[0]) : document.activeElement;
            for (const [kind, type, init] of arguments[1]) {
                const event = new window[kind](type, Object.assign({bubbles: true, cancelable: true}, init));
                if (init.keyCode !== undefined && event.keyCode !== init.keyCode) {
                    Object.defineProperty(event, 'keyCode', {value: init.keyCode});
                }
                target.dispatchEvent(event);
            }""", selector, events)

    def compose(self, updates, committed):
        """An input method composing in the focused field: each of updates in turn, then
        committed. Dispatched as the events a browser sends, where no driver composes."""
        events = [["CompositionEvent", "compositionstart", {"data": ""}]]
        for text in updates:
            events += [["CompositionEvent", "compositionupdate", {"data": text}],
                       ["InputEvent", "input", {"data": text, "inputType": "insertCompositionText",
                                                "isComposing": True}]]
        events.append(["CompositionEvent", "compositionend", {"data": committed}])
        self.dispatch(None, events)

    def dispatch_tap(self, x, y):
        """A finger's tap as a touch screen reports it: pointer and touch events, then the mouse
        events a browser makes of a tap."""
        self.js("""
            const [x, y] = arguments, target = document.elementFromPoint(x, y);
            const at = {bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y,
                        screenX: x, screenY: y, view: window};
            const pointer = (type) => target.dispatchEvent(new PointerEvent(type, Object.assign(
                {pointerId: 2, pointerType: 'touch', isPrimary: true, button: 0,
                 buttons: type === 'pointerup' ? 0 : 1}, at)));
            const touch = (type) => {
                let t;  // none where the engine has no touch events (WebKitGTK on a desktop)
                try {
                    t = new Touch({identifier: 2, target: target, clientX: x, clientY: y,
                                   screenX: x, screenY: y, pageX: x, pageY: y});
                } catch (e) { return; }
                const list = type === 'touchend' ? [] : [t];
                target.dispatchEvent(new TouchEvent(type, Object.assign(
                    {touches: list, targetTouches: list, changedTouches: [t]}, at)));
            };
            pointer('pointerdown'); touch('touchstart');
            pointer('pointerup'); touch('touchend');
            // The pointer comes to the place first, as a browser's compatibility events do.
            for (const type of ['mouseover', 'mouseenter', 'mousemove', 'mousedown', 'mouseup', 'click'])
                target.dispatchEvent(new MouseEvent(type, Object.assign({button: 0,
                    buttons: type === 'mousedown' ? 1 : 0}, at, {bubbles: type !== 'mouseenter'})));
        """, x, y)


# --- Chromium -------------------------------------------------------------------------------------

class SeleniumPage(Page):
    """An engine driven through selenium (Chromium's and WebKit's drivers): self.driver."""

    def cover(self, seconds):
        game = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        time.sleep(seconds)
        self.driver.close()
        self.driver.switch_to.window(game)


class ChromiumPage(SeleniumPage):
    engine = "chromium"
    BINARY = "/usr/bin/chromium"
    DRIVER = "/usr/bin/chromedriver"
    extra_flags = ()  # a test's own

    def start(self, before_load):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = self.BINARY
        for flag in ("--headless=new", "--no-sandbox", "--force-device-scale-factor=1",
                     "--window-size=%d,%d" % (WIDTH, HEIGHT),
                     "--user-data-dir=" + self.home + "/profile",
                     "--disable-gpu", "--no-first-run",
                     # A mouse, as a desktop has: headless, Chromium reports no pointer at all,
                     # which the page takes for a touch screen.
                     "--blink-settings=primaryPointerType=4,availablePointerTypes=4,"
                     "primaryHoverType=2,availableHoverTypes=2") + self.extra_flags:
            options.add_argument(flag)
        service = Service(self.DRIVER, env=dict(os.environ, HOME=self.home))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.processes.add_root(self.driver.service.process.pid)
        if before_load:
            self.cdp("Page.addScriptToEvaluateOnNewDocument", source=before_load)

    def stop(self):
        if hasattr(self, "driver"):
            self.processes.scan()
            self.driver.quit()

    def cdp(self, method, **params):
        return self.driver.execute_cdp_cmd(method, params)

    def set_viewport(self, width, height, ratio=1, mobile=False):
        """The page shown as a screen of width x height CSS pixels at ratio device pixels each;
        mobile: a phone's, with touch."""
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=ratio, mobile=mobile)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def navigate(self, url):
        self.driver.get(url)

    def mouse_click(self, x, y):
        # The pointer moves there first, as a player's does: a press carries no place of its own.
        at = {"x": x, "y": y}
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", **at)
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, button="left", clickCount=1, **at)

    def touch_tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1}]
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, letter):
        self.press(letter)

    def ime_key(self, letter):
        code = "Key" + letter.upper()
        self.cdp("Input.dispatchKeyEvent", type="rawKeyDown", key="Process", code=code,
                 windowsVirtualKeyCode=229)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", key=letter, code=code,
                 windowsVirtualKeyCode=ord(letter.upper()))

    def press(self, name):
        """A key of NAMED_KEYS, or a letter key, pressed and released."""
        code, vk, _ = NAMED_KEYS.get(name) or ("Key" + name.upper(), ord(name.upper()), name)
        # A key that types a character says so, as a keyboard's does.
        typed = {"type": "keyDown", "text": name} if len(name) == 1 else {"type": "rawKeyDown"}
        self.cdp("Input.dispatchKeyEvent", key=name, code=code, windowsVirtualKeyCode=vk, **typed)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", key=name, code=code, windowsVirtualKeyCode=vk)

    def offline(self, on):
        """The network gone for the page, or back."""
        self.cdp("Network.enable")
        self.cdp("Network.emulateNetworkConditions", offline=on, latency=0,
                 downloadThroughput=-1, uploadThroughput=-1)

    def insert_text(self, text):
        """Text entered into the focused field, as an on-screen keyboard enters it."""
        self.cdp("Input.insertText", text=text)

    def compose(self, updates, committed):
        for text in updates:
            self.cdp("Input.imeSetComposition", text=text, selectionStart=len(text),
                     selectionEnd=len(text))
        self.cdp("Input.insertText", text=committed)


# --- Firefox, through WebDriver BiDi ---------------------------------------------------------------

# Keeps Firefox off the network (updates, telemetry, safe browsing, captive portal and connectivity
# checks, Normandy, remote settings, first-run pages) and lets the page do what the tests need.
FIREFOX_PREFS = {
    "app.update.auto": False,
    "app.update.checkInstallTime": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "app.normandy.api_url": "",
    "app.shield.optoutstudies.enabled": False,
    "browser.aboutwelcome.enabled": False,
    "browser.discovery.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.newtabpage.activity-stream.feeds.system.topstories": False,
    "browser.newtabpage.activity-stream.feeds.snippets": False,
    "browser.ping-centre.telemetry": False,
    "browser.region.network.url": "",
    "browser.region.update.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.downloads.remote.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.provider.google4.updateURL": "",
    "browser.safebrowsing.provider.google.updateURL": "",
    "browser.safebrowsing.provider.mozilla.updateURL": "",
    "browser.search.geoip.url": "",
    "browser.search.update": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.tabs.warnOnClose": False,
    "browser.topsites.contile.enabled": False,
    "browser.uitour.enabled": False,
    "browser.urlbar.suggest.searches": False,
    "captivedetect.canonicalURL": "",
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.firstRunURL": "",
    "devtools.selfxss.count": 100,
    "extensions.blocklist.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.update.enabled": False,
    "geo.provider.network.url": "",
    "media.gmp-manager.url": "",
    "media.gmp-gmpopenh264.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.http.speculative-parallel-limit": 0,
    "network.prefetch-next": False,
    "network.trr.mode": 5,
    "remote.prefs.recommended": True,
    "services.settings.server": "",
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.server": "",
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.archive.enabled": False,
    "trailhead.firstrun.didSeeAboutWelcome": True,
    # What the tests need: a mouse, as a desktop has (headless, Firefox reports no pointer at
    # all, which the page takes for a touch screen), service workers, and no dialogs.
    "ui.primaryPointerCapabilities": 6,  # fine | hover
    "ui.allPointerCapabilities": 6,
    "dom.serviceWorkers.enabled": True,
    "dom.disable_beforeunload": True,
    "dom.disable_open_during_load": False,
    "browser.sessionstore.resume_from_crash": False,
    "toolkit.startup.max_resumed_crashes": -1,
}


class BiDi:
    """A WebDriver BiDi connection: commands answered in turn; events kept by method."""

    def __init__(self, url):
        import websocket
        # Firefox refuses a connection that names an Origin.
        self.socket = websocket.create_connection(url, timeout=TIMEOUT, suppress_origin=True)
        self.last = 0
        self.events = []

    def command(self, method, timeout=TIMEOUT, **params):
        self.last += 1
        ident = self.last
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("firefox: no answer to " + method)
            self.socket.settimeout(left)
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if message.get("type") == "error" or "error" in message:
                    raise BiDiError("%s: %s: %s" % (method, message.get("error"), message.get("message")))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)
                del self.events[:-1000]

    def close(self):
        self.socket.close()


class BiDiError(Exception):
    pass


class FirefoxPage(Page):
    engine = "firefox"
    BINARY = "/usr/lib/firefox-esr/firefox-esr"
    dispatched = ("ime_key", "insert_text", "compose")

    def start(self, before_load):
        profile = os.path.join(self.home, "profile")
        os.mkdir(profile)
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in FIREFOX_PREFS.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.log_path = os.path.join(self.home, "firefox.log")
        env = dict(os.environ, HOME=self.home, MOZ_CRASHREPORTER_DISABLE="1",
                   MOZ_HEADLESS_WIDTH=str(WIDTH), MOZ_HEADLESS_HEIGHT=str(HEIGHT))
        env.pop("DISPLAY", None)
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [self.BINARY, "--headless", "--remote-debugging-port", "0", "--profile", profile,
                 "--no-remote", "--new-instance", "about:blank"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env)
        self.processes.add_root(self.process.pid)
        address = wait_for("Firefox's WebDriver BiDi address", self.bidi_address, 60, 0.05,
                           detail=lambda: ": " + self.log_tail())
        self.bidi = BiDi(address + "/session")
        self.bidi.command("session.new", capabilities={"alwaysMatch": {"acceptInsecureCerts": True}})
        contexts = self.bidi.command("browsingContext.getTree", maxDepth=0)["contexts"]
        self.context = contexts[0]["context"]
        self.bidi.command("browsingContext.setViewport", context=self.context,
                          viewport={"width": WIDTH, "height": HEIGHT})
        if before_load:
            self.bidi.command("script.addPreloadScript",
                              functionDeclaration="() => {\n%s\n}" % before_load)
        self.processes.scan()

    def bidi_address(self):
        with open(self.log_path, "rb") as f:
            for line in f.read().decode(errors="replace").splitlines():
                if "WebDriver BiDi listening on " in line:
                    return line.split("WebDriver BiDi listening on ", 1)[1].strip()
        if self.process.poll() is not None:
            raise AssertionError("firefox ended at start: " + self.log_tail())
        return None

    def log_tail(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read()[-2000:].decode(errors="replace")
        except OSError:
            return ""

    def stop(self):
        if hasattr(self, "bidi"):
            self.processes.scan()
            try:
                self.bidi.command("browser.close", timeout=10)
            except Exception:  # noqa: BLE001 - the browser may close the socket as it goes
                pass
            self.bidi.close()
        if hasattr(self, "process"):
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)

    def set_viewport(self, width, height, ratio=1, mobile=False):
        """As Chromium's; Firefox has no phone of its own to be: only the size and the ratio."""
        self.bidi.command("browsingContext.setViewport", context=self.context,
                          viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def js(self, script, *args):
        wrapped = ("function (json) { return Promise.resolve((function () {\n%s\n}).apply(this, "
                   "JSON.parse(json))).then((value) => JSON.stringify(value)); }" % script)
        result = self.bidi.command(
            "script.callFunction", functionDeclaration=wrapped, awaitPromise=True,
            target={"context": self.context}, arguments=[{"type": "string", "value": json.dumps(args)}])
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise JavaScriptError(details.get("text", "") + "\n" + script)
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def navigate(self, url):
        self.bidi.command("browsingContext.navigate", timeout=60, context=self.context, url=url,
                          wait="complete")

    def reload(self):
        self.bidi.command("browsingContext.reload", timeout=60, context=self.context, wait="complete")

    def actions(self, source):
        self.bidi.command("input.performActions", context=self.context, actions=[source])

    def pointer(self, kind, x, y):
        x, y = int(x), int(y)
        self.actions({"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": [
            {"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerUp", "button": 0}]})

    def mouse_click(self, x, y):
        self.pointer("mouse", x, y)

    def touch_tap(self, x, y):
        self.pointer("touch", x, y)

    def keys(self, *values):
        steps = [{"type": "keyDown", "value": v} for v in values]
        steps += [{"type": "keyUp", "value": v} for v in reversed(values)]
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def cover(self, seconds):
        other = self.bidi.command("browsingContext.create", type="tab")["context"]
        time.sleep(seconds)
        self.bidi.command("browsingContext.close", context=other)
        self.bidi.command("browsingContext.activate", context=self.context)


class JavaScriptError(Exception):
    pass


# --- WebKit, through WebKitWebDriver on an X server of its own ----------------------------------

class PreloadProxy:
    """Classic WebDriver has no script that runs before a page's own: this proxy in front of the
    server puts it at the head of each HTML page, the rest passed through as it is."""

    def __init__(self, script):
        self.upstream = None  # the first page's server
        self.script = script
        handler = functools.partial(_ProxyHandler, self)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, url):
        scheme, rest = url.split("://", 1)
        server, path = rest.split("/", 1)
        self.upstream = self.upstream or scheme + "://" + server
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_port, path)

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _ProxyHandler(http.server.BaseHTTPRequestHandler):
    def __init__(self, proxy, *args, **kwargs):
        self.proxy = proxy
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        if self.path.split("?")[0].endswith((".html", "/")):
            headers.pop("Accept-Encoding", None)  # a page comes as it is, to be added to
        request = urllib.request.Request(self.proxy.upstream + self.path, headers=headers)
        try:
            response = urllib.request.urlopen(request, timeout=TIMEOUT)
        except urllib.error.HTTPError as error:
            response = error
        except OSError:
            self.send_error(502)
            return
        body = response.read()
        kind = response.headers.get("Content-Type", "")
        if kind.startswith("text/html") and not response.headers.get("Content-Encoding"):
            text = body.decode()
            at = text.find("<head>")
            at = at + len("<head>") if at >= 0 else 0
            body = (text[:at] + "<script>" + self.proxy.script + "</script>" + text[at:]).encode()
        self.send_response(response.status)
        for name, value in response.headers.items():
            if name.lower() not in ("content-length", "connection", "transfer-encoding"):
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class WebKitPage(SeleniumPage):
    engine = "webkit"
    BINARY = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
    DRIVER = "/usr/bin/WebKitWebDriver"
    dispatched = ("ime_key", "insert_text", "compose", "tap")

    def start(self, before_load):
        self.proxy = PreloadProxy(before_load) if before_load else None
        self.display = self.start_x_server()
        port = free_port()
        env = dict(os.environ, HOME=self.home, DISPLAY=self.display,
                   XDG_RUNTIME_DIR=self.home, XDG_CACHE_HOME=self.home + "/cache",
                   XDG_DATA_HOME=self.home + "/data", XDG_CONFIG_HOME=self.home + "/config",
                   # As root in a container there is no sandbox to enter.
                   WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1",
                   WEBKIT_DISABLE_COMPOSITING_MODE="1", LIBGL_ALWAYS_SOFTWARE="1",
                   GTK_A11Y="none", NO_AT_BRIDGE="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        with open(os.path.join(self.home, "driver.log"), "wb") as log:
            self.driver_process = subprocess.Popen([self.DRIVER, "-p", str(port), "--host=127.0.0.1"],
                                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env)
        self.processes.add_root(self.driver_process.pid)
        address = "http://127.0.0.1:%d" % port
        wait_for("WebKitWebDriver", lambda: self.ready(address), 30, 0.05)
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options
        options = Options()
        options.binary_location = self.BINARY
        for flag in ("--automation", "--geometry=%dx%d" % (WIDTH, HEIGHT)):
            options.add_argument(flag)
        with warnings.catch_warnings():  # selenium's own default capabilities, of an older form
            warnings.simplefilter("ignore", DeprecationWarning)
            self.driver = webdriver.Remote(command_executor=address, options=options)
        self.driver.set_script_timeout(TIMEOUT)
        self.driver.set_page_load_timeout(60)
        try:
            self.driver.set_window_rect(0, 0, WIDTH, HEIGHT)
        except Exception:  # noqa: BLE001 - the window keeps the size it was started with
            pass
        self.processes.scan()

    def ready(self, address):
        if self.driver_process.poll() is not None:
            raise AssertionError("WebKitWebDriver ended at start")
        try:
            with urllib.request.urlopen(address + "/status", timeout=2) as response:
                return json.load(response)["value"].get("ready")
        except OSError:
            return False

    def start_x_server(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (WIDTH + 256, HEIGHT + 256),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.add_root(self.xvfb.pid)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = end - time.monotonic()
            if left <= 0 or not select.select([read], [], [], left)[0]:
                os.close(read)
                raise AssertionError("Xvfb gave no display")
            chunk = os.read(read, 16)
            if not chunk:
                os.close(read)
                raise AssertionError("Xvfb ended at start")
            number += chunk
        os.close(read)
        return ":" + number.decode().strip()

    def stop(self):
        if hasattr(self, "driver"):
            self.processes.scan()
            try:
                self.driver.quit()
            except Exception:  # noqa: BLE001 - the processes end below in any case
                pass
        for name in ("driver_process", "xvfb"):
            process = getattr(self, name, None)
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(10)
        if self.proxy:
            self.proxy.stop()

    def set_viewport(self, width, height, ratio=1, mobile=False):
        """As Chromium's; WebKitGTK's window takes the size, at one device pixel a CSS pixel, as
        far as it goes: MiniBrowser's window is no narrower than its toolbar (447 CSS pixels
        here), so a phone held upright is that wide."""
        inner = self.js("return [window.innerWidth, window.innerHeight]")
        if inner == [width, height]:
            return
        outer = self.driver.get_window_size()
        # The window's own parts (a toolbar) keep their size.
        self.driver.set_window_size(width + outer["width"] - inner[0],
                                    height + outer["height"] - inner[1])
        sizes = []
        def settled():  # noqa: E306 - changed, and the same three times running
            sizes.append(self.js("return [window.innerWidth, window.innerHeight]"))
            return sizes[-1] != inner and sizes[-3:] == [sizes[-1]] * 3
        wait_for("the window at %dx%d or as near as it goes" % (width, height), settled, interval=0.1)

    def js(self, script, *args):
        # A promise is waited for, as the standard's Execute Script does.
        value = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "Promise.resolve((function () {\n%s\n}).apply(this, Array.from(arguments).slice(0, -1)))"
            ".then(done, (e) => done({__error: String(e && e.stack || e)}));" % script, *args)
        if isinstance(value, dict) and "__error" in value:
            raise JavaScriptError(value["__error"] + "\n" + script)
        return value

    def navigate(self, url):
        if self.proxy:
            url = self.proxy.url(url)
        self.driver.get(url)

    def mouse_click(self, x, y):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y)).click()
        actions.perform()

    def touch_tap(self, x, y):
        self.dispatch_tap(x, y)

    def keys(self, *values):
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        for v in values:
            chain.key_down(v)
        for v in reversed(values):
            chain.key_up(v)
        chain.perform()

    @classmethod
    def version(cls):
        return "WebKitGTK " + subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libwebkit2gtk-4.1-0"],
                                             capture_output=True, text=True).stdout.strip()


ENGINES = {"chromium": ChromiumPage, "firefox": FirefoxPage, "webkit": WebKitPage}


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import serve  # noqa: E402


class Server(serve.Server):
    """The dist folder's parent served as a static host serves it (scripts/serve.py), so the page
    lives under a sub-path."""

    def __init__(self, dist):
        root, self.folder = os.path.split(os.path.abspath(dist))
        super().__init__(root)

    def url(self, name="index.html"):
        return super().url(self.folder + "/" + name)


def page_errors(page):
    """What WATCH_ERRORS has seen on the page so far; None where it is not watching."""
    return page.js("return window.__pageErrors || null")


def title_drawn(page):
    """The title's first frame is up: its top line is drawn."""
    return page.title() == TITLE and page.pixel(10, 24) == GREEN_LINE
