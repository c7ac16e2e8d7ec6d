#!/usr/bin/python3
"""The web build measured in Chromium, Firefox and WebKit side by side, beside the Linux build's
rows of the same run.

  web.py --dist dist/keystorm-web --bench-game build/web/release/bench [--linux FILE]
         [--engines chromium,firefox,webkit] [--loads N] [--seconds S] [--keys K] [--cold N]
  web.py --dist dist/keystorm-web --only cold [--cold N]

The second runs the cold visits alone (no bench_game needed): about half a minute at --cold 1,
two and a half at the 5 of --cold's default; it prints their table only.

The pages are served by scripts/serve.py on 127.0.0.1, from a sub-path, as a static host serves
them: the compressed copy where the browser accepts its encoding. They are copies of the build
with a watcher at the head of the page (what WATCH below says), stamped again (scripts/web-stamp).
Figures, none of them a test (a figure off its target is marked, never a failure):
  bytes          each file as it is, gzipped and brotli'd (the copies beside it); and what each
                 engine's first visit downloads as served (Resource Timing's encoded sizes)
  first frame    from the navigation to the first browser frame after the program's first
                 picture reached the canvas, median of N loads (10): from the network (a copy
                 without the worker, the HTTP cache warm), and offline (the worker's copy, the
                 server stopped)
  idle title     CPU over S seconds (20) of every process the engine's page started (browser,
                 helpers, driver, WebKit's X server), from /proc; and the same of a page that
                 changes a few pixels as often, the engine's floor
  ticks          bench_game (built for the web, on a copy of the game's page) at level 1 and at
                 鉄人: what it reports of its 10 ms timers over S seconds; and at level 1 with
                 the tab hidden behind another (where a browser may slow timers down, the host
                 gives one tick a wake and no burst)
  key to frame   K answered keys (200) in the top-row drill, sent through the engine's driver:
                 from the key event's time to the first browser frame after the canvas took the
                 answer
  cold visit     Chromium only: a first visit, as a CDN serves it (compressed: the .br copies),
                 a fresh profile each time and no worker (the copy without sw.js), with DevTools
                 holding the CPU four times slower and the network to each of NETWORKS: a school
                 network (9 Mbit/s down, 40 ms latency; first frame <= 700 ms), a 4G phone (20,
                 70 ms) and a 3G phone (1.6, 150 ms), up a quarter of down; median of N (5) each.
                 Where the time goes, in ms from the navigation's start: the page's first byte
                 (its responseStart: Chromium adds the emulated latency after it, so it shows
                 only later), the page's first script run, keystorm.wasm asked for (startTime /
                 requestStart) and its last byte (compiled as it streams in), the runtime ready,
                 the first frame. The bytes over the wire (transferSize, the navigation's
                 included) of what arrived before the first frame and of the whole visit until the
                 page is loaded and quiet (<= 300 KiB); and keystorm.wasm's encoded size as sent,
                 matched to its copies (the .br one where Chromium takes brotli)
The Linux rows come from bench_measure's and bench_latency's tables of the same run (FILE).
"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browsers import (DRILLS, ENGINES, GREEN_LINE, MENU, PRACTICE_BUTTON, Server,  # noqa: E402
                      cpu_seconds, title_drawn)

STAMP = os.path.join(ROOT, "scripts", "web-stamp")
NAMES = {"chromium": "Chromium", "firefox": "Firefox", "webkit": "WebKit"}

# Watches the page from before its first script: when it runs (the page's head reached), when
# pictures reach the canvas, when the browser next draws a frame, when keys arrive, when the
# runtime is ready; and bench_game's lines on the console. bench_game's arguments come from the
# address (?args=level1).
WATCH = """
(() => {
  const seen = window.__bench = {puts: [], frames: [], keys: [], lines: [], first: null, ready: null,
                                 head: performance.now()};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const at = performance.now();
    seen.puts.push(at);
    if (seen.first === null) seen.first = Array.from(this.getImageData(10, 24, 1, 1).data);
    requestAnimationFrame(() => seen.frames.push([at, performance.now()]));
  };
  window.addEventListener("keydown", (event) => seen.keys.push(event.timeStamp), true);
  const args = new URLSearchParams(location.search).get("args");
  Object.defineProperty(window, "Module", {configurable: true, set(module) {
    const printErr = module.printErr, ready = module.onRuntimeInitialized;
    module.printErr = (text) => { seen.lines.push(text); if (printErr) printErr(text); };
    module.onRuntimeInitialized = () => { seen.ready = performance.now(); if (ready) ready(); };
    if (args) module.arguments = args.split(",");
    Object.defineProperty(window, "Module", {value: module, writable: true, configurable: true});
  }});
})();
"""

GREEN = list(GREEN_LINE) + [0xFF]  # the title's first picture at (10, 24), as RGBA
ANSWER_WITHIN = 0.040  # s: a key that changes nothing in this time scored nothing
TOP_ROW_KEYS_A_RUN = 55  # 5500 points: the drill's end at 6000 stays out of the way

# The engine's own floor for the idle title: a page that changes a few pixels of a canvas as
# often as the title moves (every 200 ms), with no program behind it.
FLOOR_PAGE = """<!DOCTYPE html>
<html><body><canvas id="canvas" width="513" height="390"></canvas><script>
const context = document.getElementById("canvas").getContext("2d");
let level = 0;
setInterval(() => {
  context.fillStyle = "rgb(" + (level = (level + 1) % 256) + ",0,0)";
  context.fillRect(0, 25, 8, 8);
}, 200);
</script></body></html>
"""


def at(values, q):
    values = sorted(values)
    return values[int(q * (len(values) - 1))] if values else 0.0


def mark(text, ok):
    return text if ok else text + " **off target**"


# --- The sites ------------------------------------------------------------------------------------

def watched_build(dist, root, worker=True, program=None, under="keystorm-web"):
    """A copy of the build in root/under with WATCH at the head of the page, stamped again;
    with program's js and wasm in place of the build's where given, and without its worker when
    worker is False. Its folder."""
    folder = os.path.join(root, under)
    shutil.copytree(dist, folder)
    path = os.path.join(folder, "index.html")
    with open(path) as f:
        page = f.read()
    with open(path, "w") as f:
        f.write(page.replace("<head>", "<head>\n<script>" + WATCH + "</script>", 1))
    for name in os.listdir(folder):
        if name.startswith("index.html."):
            os.remove(os.path.join(folder, name))
    # As the build puts them: web-stamp names them after their contents, in the page too.
    for source, kind in zip(program or (), (".js", ".wasm")):
        shutil.copy(source, os.path.join(folder, "keystorm" + kind))
    subprocess.run(["/usr/bin/python3", STAMP, folder], check=True, stdout=subprocess.DEVNULL)
    if not worker:
        for name in os.listdir(folder):
            if name.startswith("sw.js"):
                os.remove(os.path.join(folder, name))
    return folder


def game_site(dist, built, root):
    """The watched page with bench_game in place of the game, and the floor page beside it."""
    site = watched_build(dist, root, worker=False, under="keystorm-bench", program=[
        os.path.join(built, "bench_game" + kind) for kind in (".js", ".wasm")])
    with open(os.path.join(site, "floor.html"), "w") as f:
        f.write(FLOOR_PAGE)
    return site


def file_sizes(dist):
    """Each file of the build: as it is, gzipped and brotli'd (its copies, or made here)."""
    rows = []
    for name in sorted(os.listdir(dist)):
        if name.endswith((".gz", ".br")):
            continue
        path = os.path.join(dist, name)
        with open(path, "rb") as f:
            data = f.read()
        packed = []
        for suffix, make in ((".gz", lambda d: gzip.compress(d, 9)), (".br", None)):
            if os.path.exists(path + suffix):
                packed.append(os.path.getsize(path + suffix))
            elif make:
                packed.append(len(make(data)))
            else:
                packed.append(None)
        rows.append((name, len(data), packed[0], packed[1]))
    return rows


# --- The figures, each in one engine ---------------------------------------------------------------

def first_frame(page):
    page.wait("the first frame", lambda: page.js("return window.__bench.frames.length") > 0)
    frame, first = page.js("return [window.__bench.frames[0], window.__bench.first]")
    if first != GREEN:
        print("web: %s: the first picture is not the title's: %s" % (page.engine, first), file=sys.stderr)
    return frame


def first_frames(engine, url, loads, offline_server=None):
    """Median first frame of `loads` warm loads; offline: once the worker controls the page, with
    its server stopped. Also what the first load downloaded, as served."""
    page = ENGINES[engine](url)
    try:
        first_frame(page)
        downloaded = page.js("""
            const all = performance.getEntriesByType('navigation')
                .concat(performance.getEntriesByType('resource'));
            const wasm = all.find((e) => /keystorm[^/]*\\.wasm/.test(e.name));
            return [all.reduce((sum, e) => sum + (e.encodedBodySize || 0), 0),
                    wasm ? wasm.encodedBodySize : 0];""")
        if offline_server:
            page.wait("the worker to be active", lambda: page.js(
                "return navigator.serviceWorker.ready.then((r) => r.active.state)") == "activated")
            if not page.js("return !!navigator.serviceWorker.controller"):
                page.reload()
                first_frame(page)
            offline_server.stop()
        frames = []
        for _ in range(loads):
            page.navigate(url)
            frames.append(first_frame(page)[1])
        if offline_server and not page.js("return !!navigator.serviceWorker.controller"):
            print("web: %s: offline, yet no worker" % engine, file=sys.stderr)
        return statistics.median(frames), downloaded
    finally:
        page.close()


def idle_page(engine, url, seconds, ready=None):
    """CPU, in % of a core, of every process the engine's page started, the page left alone."""
    page = ENGINES[engine](url)
    try:
        if ready:
            page.wait("the page to be ready", lambda: ready(page))
        time.sleep(2)
        pids = page.pids()
        before = (time.monotonic(), cpu_seconds(pids))
        time.sleep(seconds)
        after = (time.monotonic(), cpu_seconds(pids))
        return 100 * (after[1] - before[1]) / (after[0] - before[0])
    finally:
        page.close()


def ticks(engine, url, level, seconds, hidden=False):
    """bench_game's slowest 10 ms timer: ticks a second and p99 lateness; hidden: with another
    tab in front all the while, as when the player looks elsewhere."""
    page = ENGINES[engine](url + "?args=" + level)
    try:
        lines = lambda: page.js("return window.__bench.lines")  # noqa: E731
        page.wait("bench_game " + level + " to measure", lambda: "measuring" in lines(), 120)
        if hidden:
            page.cover(seconds)
        else:
            time.sleep(seconds)
        page.js("Module._keystorm_close_window()")
        report = page.wait("bench_game's figures",
                           lambda: (lambda l: l if any(x.startswith("lateness_ms") for x in l)
                                    else None)(lines()))
        per_s = [float(x.split()[3]) for x in report if x.startswith("timer ")]
        late = [x for x in report if x.startswith("lateness_ms")][0].split()
        return min(per_s) if per_s else 0.0, float(late[4])
    finally:
        page.close()


def key_to_frame(engine, url, keys):
    caption, entry, _, _ = DRILLS["top-row"]
    row = "wqertyuiop"
    answers, sent = [], 0
    while len(answers) < keys:
        page = ENGINES[engine](url)
        try:
            page.wait_title()
            page.click(*PRACTICE_BUTTON)
            page.wait_screen(MENU)
            page.click(*entry)
            page.wait_screen(caption)
            page.next_frame()
            want = min(TOP_ROW_KEYS_A_RUN, keys - len(answers))
            got, give_up = 0, time.monotonic() + 120
            while got < want and time.monotonic() < give_up:
                for letter in row:  # one of them is the key shown
                    if got >= want:
                        break
                    page.js("window.__bench.frames = [];")
                    page.key(letter)
                    sent += 1
                    end = time.monotonic() + ANSWER_WITHIN
                    answer = None
                    while time.monotonic() < end and answer is None:
                        answer = page.js("""
                            const seen = window.__bench, key = seen.keys[seen.keys.length - 1];
                            const frame = seen.frames.find((f) => f[0] >= key);
                            return frame ? frame[1] - key : null;""")
                    if answer is not None:
                        answers.append(answer)
                        got += 1
                        time.sleep(0.015)  # the next key shows within a display tick
            if got < want:
                raise AssertionError("the drill stopped answering")
        finally:
            page.close()
    return answers, sent


# The cold visit's networks, as DevTools holds them: name, Mbit/s down, ms of latency, and the
# first frame's target where it has one. Up is UP of down, as a phone's or a school's line sends;
# the visit's requests are small beside what they fetch.
NETWORKS = (("school network", 9, 40, 700), ("4G phone", 20, 70, None), ("3G phone", 1.6, 150, None))
UP = 1 / 4
COLD_CPU = 4  # times slower than this machine
VISIT_KIB = 300  # the whole first visit's target, over the wire
QUIET = 1.0  # s without a new resource, the page loaded: the visit's end

# A cold visit's figures, once the first frame is up: ms from the navigation's start, and bytes
# over the wire (Resource Timing's transferSize: headers and encoded bodies, the navigation's
# included) of the responses complete before the first frame.
COLD_FIGURES = """
const seen = window.__bench, frame = seen.frames[0][1];
const all = performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'));
const wasm = all.find((e) => /keystorm[^/]*\\.wasm/.test(e.name)) || {};
return {firstByte: all[0].responseStart, head: seen.head, wasmStart: wasm.startTime,
        wasmRequest: wasm.requestStart, wasmEnd: wasm.responseEnd, wasmEncoded: wasm.encodedBodySize,
        ready: seen.ready, frame: frame, before: all.filter((e) => e.responseEnd <= frame)
            .reduce((sum, e) => sum + (e.transferSize || 0), 0)};"""

# What the visit has fetched so far: whether the page has loaded, its resources and their bytes
# over the wire.
VISIT_SO_FAR = """
const all = performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'));
return [document.readyState, all.length, all.reduce((sum, e) => sum + (e.transferSize || 0), 0)];"""


def visit_bytes(page):
    """The bytes over the wire of the whole visit: once the page has loaded and QUIET seconds have
    passed without a new resource."""
    last = {"count": -1, "since": time.monotonic(), "bytes": 0}

    def idle():
        state, count, total = page.js(VISIT_SO_FAR)
        if count != last["count"]:
            last.update(count=count, since=time.monotonic(), bytes=total)
        return state == "complete" and time.monotonic() - last["since"] >= QUIET

    page.wait("the page loaded and no new resource for %.0f s" % QUIET, idle, 60)
    return last["bytes"]


def cold_once(url, down, latency):
    """One first visit in a fresh profile, Chromium's network held to `down` Mbit/s and `latency`
    ms and its CPU COLD_CPU times slower: COLD_FIGURES and the whole visit's bytes ("visit")."""
    page = ENGINES["chromium"](None)
    try:
        page.cdp("Network.enable")
        page.cdp("Network.emulateNetworkConditions", offline=False, latency=latency,
                 downloadThroughput=down * 1e6 / 8, uploadThroughput=down * UP * 1e6 / 8)
        page.cdp("Emulation.setCPUThrottlingRate", rate=COLD_CPU)
        page.navigate(url)
        page.wait("the first frame", lambda: page.js("return window.__bench.frames.length") > 0, 60)
        first_frame(page)
        figures = page.js(COLD_FIGURES)
        figures["visit"] = visit_bytes(page)
        return figures
    finally:
        page.close()


def cold_visits(url, runs):
    """Chromium's first visits on each of NETWORKS: by network's name, the median of `runs` of each
    figure of cold_once, and the wasm's encoded sizes as sent (one a run)."""
    got, load = {}, [os.getloadavg()[0]]
    for name, down, latency, _ in NETWORKS:
        print("web: Chromium: cold first visits, %s" % name, file=sys.stderr)
        visits = [cold_once(url, down, latency) for _ in range(runs)]
        got[name] = {key: statistics.median(v[key] or 0 for v in visits) for key in visits[0]}
        got[name]["sent"] = sorted({v["wasmEncoded"] for v in visits})
    got["load"] = load + [os.getloadavg()[0]]
    return got


def cold_only(dist, runs):
    """The cold visits alone, on the watched copy without its worker: their table."""
    work = tempfile.mkdtemp(prefix="keystorm-bench-")
    try:
        server = Server(watched_build(dist, os.path.join(work, "online"), worker=False))
        try:
            cold = cold_visits(server.url(), runs)
        finally:
            server.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("\nThe web build in Chromium (%s), software drawing, served from 127.0.0.1:\n"
          % ENGINES["chromium"].version())
    print_cold(cold, runs, file_sizes(dist))


def sent_as(sizes, size):
    """Which of keystorm.wasm's copies a response of `size` encoded bytes was: "as it is", "gzip"
    or "brotli" (file_sizes' row of it), or "?"."""
    wasm = [r for r in sizes if re.match(r"keystorm(-[0-9a-f]+)?\.wasm$", r[0])]
    names = dict(zip(("as it is", "gzip", "brotli"), wasm[0][1:])) if wasm else {}
    return ", ".join(name for name, n in names.items() if n == size) or "?"


def print_cold(cold, runs, sizes):
    """The cold visits' table: a row a phase, a column a network."""
    nets = [n for n in NETWORKS if n[0] in cold]
    print("| Chromium, a cold first visit: fresh profile, no worker, CPU x%d (median of %d; ms from "
          "the navigation's start) | %s | Target |" % (COLD_CPU, runs, " | ".join(n[0] for n in nets)))
    print("|---|%s---|" % ("---|" * len(nets)))

    def row(what, render, target=""):
        print("| %s | %s | %s |" % (what, " | ".join(render(cold[n[0]], n) for n in nets), target))

    ms = lambda key: lambda f, n: "%.0f ms" % f[key]  # noqa: E731
    row("Network: down / up, latency", lambda f, n: "%g / %g Mbit/s, %d ms" % (n[1], n[1] * UP, n[2]))
    row("The page's first byte (navigation's responseStart, before the emulated latency)",
        ms("firstByte"))
    row("&nbsp; the page's first script runs (its head parsed that far)", ms("head"))
    row("keystorm.wasm asked for (its startTime / requestStart)",
        lambda f, n: "%.0f / %.0f ms" % (f["wasmStart"], f["wasmRequest"]))
    row("keystorm.wasm's last byte (responseEnd; compiled as it streams in)", ms("wasmEnd"))
    row("Compiled, instantiated and the runtime ready", ms("ready"))
    row("First frame (the first browser frame after the first picture)",
        lambda f, n: mark("%.0f ms" % f["frame"], n[3] is None or f["frame"] <= n[3]),
        "school network <= %d ms" % NETWORKS[0][3])
    row("Over the wire before the first frame (transferSize)", lambda f, n: "%.0f KiB" % (f["before"] / 1024))
    row("Over the wire, the whole visit until idle (transferSize)",
        lambda f, n: mark("%.0f KiB" % (f["visit"] / 1024), f["visit"] <= VISIT_KIB * 1024),
        "<= %d KiB" % VISIT_KIB)
    row("keystorm.wasm as sent (encodedBodySize: the copy it matches)",
        lambda f, n: ", ".join("%d B, %s" % (size, sent_as(sizes, size)) for size in f["sent"]))
    print("\nCompressed as a CDN serves the build (scripts/serve.py: the .br copy where the browser "
          "accepts brotli, else .gz). Load average (1 min) %.2f before the cold visits, %.2f after."
          % tuple(cold["load"]))


def linux_rows(path):
    """The Linux build's figures from bench_measure's and bench_latency's tables of this run."""
    found = {}
    if not path or not os.path.exists(path):
        return found
    with open(path) as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3:
                continue
            numbers = [re.match(r"[\d.]+", c) for c in cells[1:]]
            numbers = [float(m.group()) if m else None for m in numbers]
            found.setdefault(cells[0], numbers)
    return found


def measured(engine, what, function, *args):
    """function(*args), or None where the engine failed at it (said on stderr)."""
    print("web: %s: %s" % (NAMES[engine], what), file=sys.stderr)
    try:
        return function(*args)
    except Exception as error:  # noqa: BLE001 - one engine's failure leaves the others' figures
        print("web: %s: %s failed: %s" % (NAMES[engine], what, error), file=sys.stderr)
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--bench-game")
    parser.add_argument("--linux")
    parser.add_argument("--engines", default="chromium,firefox,webkit")
    parser.add_argument("--loads", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--cold", type=int, default=5)
    parser.add_argument("--only", choices=("cold",))
    args = parser.parse_args()
    if args.only == "cold":
        return cold_only(args.dist, args.cold)
    if not args.bench_game:
        parser.error("--bench-game is needed but for --only cold")
    engines = args.engines.split(",")

    linux = linux_rows(args.linux)
    def linux_figure(row, column, unit):  # noqa: E306
        numbers = linux.get(row)
        value = numbers[column] if numbers and len(numbers) > column else None
        return "%.2f%s" % (value, unit) if value is not None else ""

    work = tempfile.mkdtemp(prefix="keystorm-bench-")
    figures = {engine: {} for engine in engines}
    try:
        online_root, offline_root = os.path.join(work, "online"), os.path.join(work, "offline")
        watched = watched_build(args.dist, online_root, worker=False)
        server = Server(watched)
        game = Server(game_site(args.dist, args.bench_game, online_root))
        url, game_url = server.url(), game.url()
        floor_url = game.url("floor.html")
        for engine in engines:
            got = figures[engine]
            got["online"] = measured(engine, "first frames from the network", first_frames,
                                     engine, url, args.loads)
            offline_root_engine = os.path.join(offline_root, engine)
            offline = Server(watched_build(args.dist, offline_root_engine))
            if engine == "chromium" and args.cold:
                got["cold"] = measured(engine, "cold first visits", cold_visits, url, args.cold)
            got["offline"] = measured(engine, "first frames offline", first_frames, engine,
                                      offline.url(), args.loads, offline)
            offline.stop()
            got["idle"] = measured(engine, "the idle title", idle_page, engine, url, args.seconds,
                                   title_drawn)
            got["floor"] = measured(engine, "its floor", idle_page, engine, floor_url, args.seconds)
            got["level1"] = measured(engine, "ticks at level 1", ticks, engine, game_url, "level1",
                                     args.seconds)
            got["tetsujin"] = measured(engine, "ticks at 鉄人", ticks, engine, game_url, "tetsujin",
                                       args.seconds)
            got["hidden"] = measured(engine, "ticks at level 1, hidden", ticks, engine, game_url,
                                     "level1", args.seconds, True)
            got["keys"] = measured(engine, "key to frame", key_to_frame, engine, url, args.keys)
        server.stop()
        game.stop()
        sizes = file_sizes(args.dist)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def cells(render):
        row = []
        for engine in engines:
            try:
                row.append(render(figures[engine]))
            except (TypeError, KeyError):
                row.append("failed")
        return " | ".join(row)

    print("\nThe web build in %s, software drawing, beside the Linux build's rows above; pages "
          "served from 127.0.0.1:\n" % ", ".join(
              "%s (%s)" % (NAMES[e], ENGINES[e].version()) for e in engines))
    print("| Figure | %s | Linux, same run | Target for the web |" % " | ".join(NAMES[e] for e in engines))
    print("|---|%s---|---|" % ("---|" * len(engines)))
    rows = []
    def row(name, render, linux_cell="", target=""):  # noqa: E306
        rows.append("| %s | %s | %s | %s |" % (name, cells(render), linux_cell, target))

    row("First frame from the network (median of %d, HTTP cache warm, no worker)" % args.loads,
        lambda f: mark("%.1f ms" % f["online"][0], f["online"][0] <= 300),
        linux_figure("keystorm, title screen", 0, " ms (start-up)"), "<= 300 ms")
    row("First frame offline: the worker's copy, the server stopped (median of %d)" % args.loads,
        lambda f: mark("%.1f ms" % f["offline"][0], f["offline"][0] <= 300 and
                       (f["online"] is None or f["offline"][0] <= f["online"][0] * 1.1 + 5)),
        "", "<= 300 ms, no slower than from the network")
    row("Bytes the first visit downloads, as served (encoded sizes; keystorm.wasm's encoding)",
        lambda f: "%.0f KiB (%s)" % (f["online"][1][0] / 1024, sent_as(sizes, f["online"][1][1])))
    row("CPU, idle title: every process the page started (% of a core)",
        lambda f: "%.2f %%" % f["idle"], linux_figure("keystorm, title screen", 1, " %"))
    row("&nbsp; floor: a page changing 8 x 8 pixels every 200 ms", lambda f: "%.2f %%" % f["floor"])
    row("&nbsp; the title above the floor", lambda f: mark("%.2f %%" % (f["idle"] - f["floor"]),
                                                             round(f["idle"] - f["floor"], 2) <= 1),
        "", "<= 1 %")
    for name, key, linux_row in (("level 1", "level1", "game screen, level 1"),
                                 ("鉄人", "tetsujin", "game screen, 鉄人")):
        row("Ticks/s, slowest 10 ms timer, " + name, lambda f, k=key: mark("%.1f" % f[k][0], f[k][0] >= 99),
            linux_figure(linux_row, 3, ""), ">= 99")
        row("&nbsp; p99 tick lateness", lambda f, k=key: "%.2f ms" % f[k][1], linux_figure(linux_row, 4, " ms"))
    row("Ticks/s, level 1, the tab hidden behind another all the while",
        lambda f: "%.1f" % f["hidden"][0])
    row("Key to frame, top-row drill, median (keys answered of keys sent)",
        lambda f: mark("%.2f ms (%d of %d)" % (at(f["keys"][0], 0.5), len(f["keys"][0]), f["keys"][1]),
                       at(f["keys"][0], 0.5) <= 16.7),
        linux_figure("keystorm, top-row drill", 1, " ms"), "<= 16.7 ms")
    row("&nbsp; p99", lambda f: mark("%.2f ms" % at(f["keys"][0], 0.99), at(f["keys"][0], 0.99) <= 33.3),
        linux_figure("keystorm, top-row drill", 2, " ms"), "<= 33.3 ms")
    print("\n".join(rows))

    print("\n| File | As it is | gzip -9 | brotli |")
    print("|---|---|---|---|")
    kib = lambda n: "%.1f KiB" % (n / 1024) if n is not None else "-"  # noqa: E731
    for name, raw, gz, br in sizes:
        print("| %s | %s | %s | %s |" % (name, kib(raw), kib(gz), kib(br)))
    print("| All | %s | %s | %s |" % tuple(kib(sum(r[i] or r[1] for r in sizes)) for i in (1, 2, 3)))

    cold = figures.get("chromium", {}).get("cold")
    if cold:
        print()
        print_cold(cold, args.cold, sizes)
    print("\nLinux's start-up runs from the fork, the web's first frame from the navigation. Linux's "
          "key figure is key to changed pixels in the X server (XTest to X Damage); the web's runs "
          "from the key event to the browser's next frame (requestAnimationFrame) after the answer "
          "reached the canvas. An engine's CPU counts every process its page started, its driver "
          "and (WebKit) its X server included, as its floor does.")


if __name__ == "__main__":
    main()
