#!/usr/bin/python3
"""The web build measured in headless Chromium, beside the Linux build's rows of the same run.

  web.py --dist dist/keystorm-web --bench-game build/web/release/bench [--linux FILE]
         [--loads N] [--seconds S] [--keys K]

The page is served by a plain static server on 127.0.0.1, from a sub-path, as any host serves it.
Figures, none of them a test (a figure off its target is marked, never a failure):
  bytes sent     the folder's files as they are, and gzipped (-9), as a host that compresses
                 sends them
  first frame    from the navigation to the first browser frame after the program's first
                 picture reached the canvas; median of N loads (10) with the cache warm
  idle title     CPU over S seconds (20) of the idle title: the page's main thread as DevTools
                 counts its tasks, its renderer processes and all of Chromium's from /proc; and
                 the same of a page that changes a few pixels as often, the browser's floor
  ticks          bench_game (built for the web, on a copy of the game's page) at level 1 and at
                 鉄人: what it reports of its 10 ms timers over S seconds; and at level 1 with
                 the tab hidden behind another (where a browser may slow timers down, the host
                 gives one tick a wake and no burst)
  key to frame   K answered keys (200) in the top-row drill, sent through DevTools: from the
                 key event's time to the first browser frame after the canvas took the answer
The Linux rows come from bench_measure's and bench_latency's tables of the same run (FILE).
"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browsers import DRILLS, MENU, PRACTICE_BUTTON, Server, title_drawn  # noqa: E402
from browsers import ChromiumPage as Page  # noqa: E402


def chromium_version():
    return Page.version()

# Watches the page from before its first script: when pictures reach the canvas, when the browser
# next draws a frame, when keys arrive; and bench_game's lines on the console.
WATCH = """
(() => {
  const seen = window.__bench = {puts: [], frames: [], keys: [], lines: [], first: null};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const at = performance.now();
    seen.puts.push(at);
    if (seen.first === null) seen.first = Array.from(this.getImageData(10, 24, 1, 1).data);
    requestAnimationFrame(() => seen.frames.push([at, performance.now()]));
  };
  window.addEventListener("keydown", (event) => seen.keys.push(event.timeStamp), true);
  Object.defineProperty(window, "Module", {configurable: true, set(module) {
    const printErr = module.printErr;
    module.printErr = (text) => { seen.lines.push(text); if (printErr) printErr(text); };
    if (window.__benchArguments) module.arguments = window.__benchArguments;
    Object.defineProperty(window, "Module", {value: module, writable: true, configurable: true});
  }});
})();
"""

GREEN = [0xC0, 0xFF, 0xC0, 0xFF]
ANSWER_WITHIN = 0.040  # s: a key that changes nothing in this time scored nothing
TOP_ROW_KEYS_A_RUN = 55  # 5500 points: the drill's end at 6000 stays out of the way


def at(values, q):
    values = sorted(values)
    return values[int(q * (len(values) - 1))] if values else 0.0


def mark(text, ok):
    return text if ok else text + " **off target**"


def bytes_sent(dist):
    rows = []
    for name in sorted(os.listdir(dist)):
        with open(os.path.join(dist, name), "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def first_frames(url, loads):
    page = Page(url, before_load=WATCH)
    try:
        frames, drawn = [], []
        for load in range(loads + 1):  # the first load fills the cache
            if load:
                page.driver.get(url)
            page.wait("the first frame", lambda: page.js("return window.__bench.frames.length") > 0)
            frame, first = page.js("return [window.__bench.frames[0], window.__bench.first]")
            if first != GREEN:
                print("web: the first picture is not the title's: %s" % first, file=sys.stderr)
            if load:
                drawn.append(frame[0])
                frames.append(frame[1])
        return statistics.median(drawn), statistics.median(frames)
    finally:
        page.close()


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


def chromium_processes(page, kind=None):
    """The browser's processes (all, or those of one --type), found below its driver."""
    parents, commands = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                # Chromium rewrites its arguments as one line: a word match is enough.
                commands[int(entry)] = f.read().replace(b"\0", b" ")
        except OSError:
            continue
    driver = page.driver.service.process.pid
    below = {driver}
    for _ in range(8):  # browser, zygotes, their children
        below |= {pid for pid, parent in parents.items() if parent in below}
    below.discard(driver)
    return [pid for pid in below
            if kind is None or (" --type=%s " % kind).encode() in commands.get(pid, b"") + b" "]


# The browser's own floor for the idle title: a page that changes a few pixels of a canvas as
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


def idle_page(url, seconds, ready=None):
    """CPU of a page left alone: its renderer processes, all of Chromium, its main thread."""
    page = Page(url)
    try:
        if ready:
            page.wait("the page to be ready", lambda: ready(page))
        time.sleep(2)
        page.driver.execute_cdp_cmd("Performance.enable", {})
        metric = lambda: {m["name"]: m["value"] for m in  # noqa: E731
                          page.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
        renderers, everything = chromium_processes(page, "renderer"), chromium_processes(page)
        before = (time.monotonic(), cpu_seconds(renderers), cpu_seconds(everything),
                  metric()["TaskDuration"])
        time.sleep(seconds)
        after = (time.monotonic(), cpu_seconds(renderers), cpu_seconds(everything),
                 metric()["TaskDuration"])
        wall = after[0] - before[0]
        return tuple(100 * (a - b) / wall for a, b in zip(after[1:], before[1:]))
    finally:
        page.close()


def bench_sites(dist, built):
    """The game's page with bench_game in place of the game, and the floor page beside it."""
    site = os.path.join(tempfile.mkdtemp(prefix="keystorm-bench-"), "keystorm-bench")
    os.mkdir(site)
    with open(os.path.join(site, "floor.html"), "w") as f:
        f.write(FLOOR_PAGE)
    for name in ("index.html", "icon.ico"):
        shutil.copy(os.path.join(dist, name), site)
    shutil.copy(os.path.join(built, "bench_game.js"), os.path.join(site, "keystorm.js"))
    shutil.copy(os.path.join(built, "bench_game.wasm"), site)
    return site


def ticks(url, level, seconds, hidden=False):
    """bench_game's slowest 10 ms timer: ticks a second and p99 lateness; hidden: with another
    tab in front all the while, as when the player looks elsewhere."""
    page = Page(url, before_load="window.__benchArguments = [%r];\n" % level + WATCH)
    try:
        lines = lambda: page.js("return window.__bench.lines")  # noqa: E731
        page.wait("bench_game " + level + " to measure", lambda: "measuring" in lines(), 120)
        if hidden:
            game = page.driver.current_window_handle
            page.driver.switch_to.new_window("tab")
            time.sleep(seconds)
            page.driver.close()
            page.driver.switch_to.window(game)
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


def key_to_frame(url, keys):
    caption, entry, _, _ = DRILLS["top-row"]
    row = "wqertyuiop"
    answers, sent = [], 0
    while len(answers) < keys:
        page = Page(url, before_load=WATCH)
        try:
            page.wait("the title's first frame", lambda: title_drawn(page))
            page.click(*PRACTICE_BUTTON)
            page.wait_screen(MENU)
            page.click(*entry)
            page.wait_screen(caption)
            time.sleep(0.3)
            want = min(TOP_ROW_KEYS_A_RUN, keys - len(answers))
            got = 0
            while got < want:
                for letter in row:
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
        finally:
            page.close()
    return answers, sent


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--bench-game", required=True)
    parser.add_argument("--linux")
    parser.add_argument("--loads", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--keys", type=int, default=200)
    args = parser.parse_args()

    linux = linux_rows(args.linux)
    def linux_figure(row, column, unit):  # noqa: E306
        numbers = linux.get(row)
        value = numbers[column] if numbers and len(numbers) > column else None
        return "%.2f%s" % (value, unit) if value is not None else ""

    sizes = bytes_sent(args.dist)
    server = Server(args.dist)
    game_site = bench_sites(args.dist, args.bench_game)
    game_server = Server(game_site)
    try:
        print("web: first frames", file=sys.stderr)
        drawn, frame = first_frames(server.url(), args.loads)
        print("web: the idle title", file=sys.stderr)
        renderer, browser, main_thread = idle_page(server.url(), args.seconds, title_drawn)
        floor = idle_page(game_server.url().replace("index.html", "floor.html"), args.seconds)
        print("web: ticks at level 1 and at 鉄人", file=sys.stderr)
        level1 = ticks(game_server.url(), "level1", args.seconds)
        tetsujin = ticks(game_server.url(), "tetsujin", args.seconds)
        hidden = ticks(game_server.url(), "level1", args.seconds, hidden=True)
        print("web: key to frame", file=sys.stderr)
        answers, sent = key_to_frame(server.url(), args.keys)
    finally:
        server.stop()
        game_server.stop()
        shutil.rmtree(os.path.dirname(game_site), ignore_errors=True)

    raw = sum(r for _, r, _ in sizes)
    zipped = sum(z for _, _, z in sizes)
    print("\nThe web build in headless Chromium (%s), software drawing, beside the Linux build's "
          "rows above; page served from 127.0.0.1:\n" % chromium_version())
    print("| Figure | Web | Linux, same run | Target for the web |")
    print("|---|---|---|---|")
    print("| Bytes sent: %s | %.0f KiB, %.0f KiB gzipped | | |" % (
        ", ".join(n for n, _, _ in sizes), raw / 1024, zipped / 1024))
    for name, r, z in sizes:
        print("| &nbsp; %s | %.1f KiB, %.1f KiB gzipped | | |" % (name, r / 1024, z / 1024))
    print("| All, gzipped | %s | | <= 1 MB |" % mark("%.0f kB" % (zipped / 1000), zipped <= 1e6))
    print("| Navigation to first frame (median of %d, warm) | %s (picture on the canvas at %.1f ms) "
          "| %s | <= 300 ms |" % (args.loads, mark("%.1f ms" % frame, frame <= 300), drawn,
                                 linux_figure("keystorm, title screen", 0, " ms (start-up)")))
    print("| CPU, idle title: the page's main thread (DevTools' task time) | %s | %s | <= 1 %% |" % (
        mark("%.2f %%" % main_thread, main_thread <= 1),
        linux_figure("keystorm, title screen", 1, " %")))
    print("| &nbsp; the page's renderer process, all its threads | %.2f %% | | |" % renderer)
    print("| &nbsp; all of Chromium's processes | %.2f %% | | |" % browser)
    print("| &nbsp; floor: a page changing 8 x 8 pixels every 200 ms, main thread, renderer, "
          "all | %.2f %%, %.2f %%, %.2f %% | | |" % (floor[2], floor[0], floor[1]))
    for name, row, (per_s, p99) in (("level 1", "game screen, level 1", level1),
                                    ("鉄人", "game screen, 鉄人", tetsujin)):
        print("| Ticks/s, slowest 10 ms timer, %s | %s | %s | >= 99 |" % (
            name, mark("%.1f" % per_s, per_s >= 99), linux_figure(row, 3, "")))
        print("| &nbsp; p99 tick lateness | %.2f ms | %s | |" % (p99, linux_figure(row, 4, " ms")))
    print("| Ticks/s, level 1, the tab hidden behind another all the while | %.1f | | |" % hidden[0])
    median, p99 = at(answers, 0.5), at(answers, 0.99)
    print("| Key to frame, top-row drill, median (%d of %d keys answered) | %s | %s | <= 16.7 ms |" % (
        len(answers), sent, mark("%.2f ms" % median, median <= 16.7),
        linux_figure("keystorm, top-row drill", 1, " ms")))
    print("| &nbsp; p99 | %s | %s | <= 33.3 ms |" % (
        mark("%.2f ms" % p99, p99 <= 33.3), linux_figure("keystorm, top-row drill", 2, " ms")))
    print("\nLinux's start-up runs from the fork, the web's first frame from the navigation. Linux's "
          "key figure is key to changed pixels in the X server (XTest to X Damage); the web's runs "
          "from the key event to the browser's next frame (requestAnimationFrame) after the answer "
          "reached the canvas.")


if __name__ == "__main__":
    main()
