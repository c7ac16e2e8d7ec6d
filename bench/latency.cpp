// Key to screen: how long after a key press, sent through XTest as a keyboard sends it, the
// window's pixels change (the X Damage extension reports every change to the window's contents).
// A figure, not a test: it prints a table and never fails on a timing.
//
//   bench_latency --keystorm BIN --game BIN --baseline BIN [--keys N]
//
// Each program runs under its own Xvfb (the end-to-end harness) with a connection of our own that
// sends the keys and listens for damage:
//   - the top-row drill of the real program: the row's letters typed in turn; a key that scores
//     redraws the score, and that redraw is the key's answer (the others change nothing);
//   - the game at level 1, reached from the title, and at "鉄人" (bench_game, which plays itself
//     up to 80000 and then leaves the keys to us): at level 1 lane 1's letters typed in turn, at
//     鉄人 only the letter lane 1 shows, as bench_game tells it; a hit redraws the score and
//     lane 1's picture back at the lane start in one frame;
//   - the baseline, an SDL2 program that redraws its whole window on every key.
// A hit is told from a miss elsewhere by both the score's box and lane 1's start changing.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2eHarness.h"

namespace {

using namespace keystorm;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Box {
  int x, y, w, h;
  bool meets(const XRectangle& r) const {
    return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
  }
};

// The window's client area in pixels (twips / 15).
constexpr Box kDrillScore{312, 176, 105, 33};  // Form4's sc: 4680, 2640, 1575 x 495
constexpr Box kGameScore{192, 376, 105, 41};   // score: 2880, 5640, 1575 x 615
constexpr Box kLane1Start{448, 41, 8, 79};     // lane 1 at x = 6720, between its lines

// Our own connection to the program's display: keys out, damage in.
class Watch {
 public:
  explicit Watch(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    int error = 0;
    if (!m_display || !XDamageQueryExtension(m_display, &m_event_base, &error))
      throw std::runtime_error("no X Damage extension on " + display);
  }
  ~Watch() {
    if (m_damage) XDamageDestroy(m_display, m_damage);
    XCloseDisplay(m_display);
  }

  void follow(unsigned long window) {
    m_window = window;
    m_damage = XDamageCreate(m_display, window, XDamageReportRawRectangles);
    XSync(m_display, False);
  }

  // Presses and releases the key (an X keysym name) with the focus on the window; the time of
  // the press.
  Clock::time_point key(const char* name) {
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(name));
    XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
    drain();
    const auto sent = Clock::now();
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
    return sent;
  }

  // The first moment before the deadline when damage met every one of the boxes (all since the
  // call), as the time the first of them was met; nullopt if that did not happen.
  std::optional<Clock::time_point> wait_for(const std::vector<Box>& boxes,
                                            Clock::time_point deadline) {
    std::vector<std::optional<Clock::time_point>> met(boxes.size());
    for (;;) {
      while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type != m_event_base + XDamageNotify) continue;
        const auto now = Clock::now();
        const XRectangle& area = reinterpret_cast<XDamageNotifyEvent&>(e).area;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
          if (!met[i] && boxes[i].meets(area)) met[i] = now;
        }
        if (std::all_of(met.begin(), met.end(), [](const auto& m) { return m.has_value(); })) {
          return *std::min_element(met.begin(), met.end());
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{ConnectionNumber(m_display), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
  }

  void drain() {
    XSync(m_display, False);
    while (XPending(m_display)) {
      XEvent e;
      XNextEvent(m_display, &e);
    }
  }

 private:
  Display* m_display;
  int m_event_base = 0;
  Damage m_damage = 0;
  unsigned long m_window = 0;
};

struct Result {
  std::string name;
  int sent = 0;
  std::vector<double> ms;
};

constexpr auto kAnswerWithin = 40ms;  // a key that changes nothing in this time scored nothing

// Types the letters in turn until `want` keys were answered or the time is up.
void type_round(Watch& w, const char* letters, const std::vector<Box>& answer, int want,
                Clock::duration budget, Result& r) {
  const auto end = Clock::now() + budget;
  for (int got = 0; got < want && Clock::now() < end;) {
    for (const char* c = letters; *c && got < want; ++c) {
      const char name[2] = {*c, 0};
      const auto sent = w.key(name);
      ++r.sent;
      if (const auto seen = w.wait_for(answer, sent + kAnswerWithin)) {
        r.ms.push_back(std::chrono::duration<double, std::milli>(*seen - sent).count());
        ++got;
        std::this_thread::sleep_for(15ms);  // the next key shows within a display tick
        w.drain();
      }
    }
  }
}

// At 鉄人 the score and lane 1 also change on their own, many times a second, so a key that
// missed could be credited with a lane's own jump: only lane 1's letter is typed, as bench_game
// reports it, and every key is a hit.
void type_lane1(const e2e::Session& s, Watch& w, int want, Clock::duration budget, Result& r) {
  const auto end = Clock::now() + budget;
  for (int got = 0; got < want && Clock::now() < end;) {
    const std::string told = s.game_stderr();
    const auto at = told.rfind("lane1 ");
    if (at == std::string::npos || at + 6 >= told.size()) {
      std::this_thread::sleep_for(5ms);
      continue;
    }
    const char name[2] = {static_cast<char>(std::tolower(told[at + 6])), 0};
    const auto sent = w.key(name);
    ++r.sent;
    if (const auto seen = w.wait_for({kGameScore, kLane1Start}, sent + kAnswerWithin)) {
      r.ms.push_back(std::chrono::duration<double, std::milli>(*seen - sent).count());
      ++got;
    }
    std::this_thread::sleep_for(15ms);  // the new letter is told within a display tick
    w.drain();
  }
}

std::unique_ptr<e2e::Session> start(const std::string& binary, std::vector<std::string> args) {
  e2e::Session::Options options;
  options.binary = binary;
  options.args = std::move(args);
  options.poll = 5ms;
  return std::make_unique<e2e::Session>(options);
}

void drill(const std::string& keystorm, int keys, Result& r) {
  while (int(r.ms.size()) < keys) {
    auto s = start(keystorm, {});
    const auto title = s->wait_window("KEYSTORM ver1.0");
    if (!title || !s->wait_pixel(*title, 10, 24, e2e::rgb(0xC0FFC0))) return;
    s->click_middle(*title, {3000, 2160, 2415, 495});  // PRACTICE
    const auto menu = s->wait_window("選択");
    if (!menu) return;
    s->click_middle(*menu, {2880, 480, 2175, 495});  // the top row
    const auto window = s->wait_window("PRACTICE(１段目)");
    if (!window) return;
    std::this_thread::sleep_for(300ms);
    Watch w(s->display_name());
    w.follow(*window);
    // 55 keys score 5500: the drill's end at 6000 stays out of the way.
    type_round(w, "wqertyuiop", {kDrillScore}, std::min(55, keys - int(r.ms.size())), 60s, r);
    s->close(*window);
    s->wait_exit();
  }
}

void game(const std::string& binary, bool tetsujin, int keys, Result& r) {
  while (int(r.ms.size()) < keys) {
    auto s =
        start(binary, tetsujin ? std::vector<std::string>{"tetsujin"} : std::vector<std::string>{});
    std::optional<unsigned long> window;
    if (tetsujin) {
      window = s->wait_window("GAME SCREEN");
      if (!window ||
          !s->wait_until([&] { return s->game_stderr().find("measuring\n") != std::string::npos; },
                         60s))
        return;
    } else {
      const auto title = s->wait_window("KEYSTORM ver1.0");
      if (!title || !s->wait_pixel(*title, 10, 24, e2e::rgb(0xC0FFC0))) return;
      s->click_middle(*title, {2880, 2880, 2775, 495});  // TYPE GAME
      window = s->wait_window("GAME SCREEN");
      if (!window) return;
      std::this_thread::sleep_for(4500ms);  // "ready", then "GO!!!!" falls: the lanes start
    }
    Watch w(s->display_name());
    w.follow(*window);
    // Level 1 lasts until 3500: 30 hits from 100 stay below it. At 鉄人 the misses pull the
    // score down by about 1000 a second; 15 s stay well above the next row down, 60000.
    const int want = std::min(30, keys - int(r.ms.size()));
    if (tetsujin) {
      type_lane1(*s, w, want, 15s, r);
    } else {
      type_round(w, "qwertyuiop", {kGameScore, kLane1Start}, want, 20s, r);
    }
    s->close(*window);
    s->wait_exit();
  }
}

void baseline(const std::string& binary, int keys, Result& r) {
  auto s = start(binary, {"keys"});
  const auto window = s->wait_window("baseline keys");
  if (!window) return;
  std::this_thread::sleep_for(300ms);
  Watch w(s->display_name());
  w.follow(*window);
  type_round(w, "qwertyuiop", {Box{0, 0, 513, 390}}, keys, 60s, r);
  s->close(*window);
  s->wait_exit();
}

double at(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * double(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  std::string keystorm, game_binary, baseline_binary;
  int keys = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--keystorm") keystorm = argv[i + 1];
    if (flag == "--game") game_binary = argv[i + 1];
    if (flag == "--baseline") baseline_binary = argv[i + 1];
    if (flag == "--keys") keys = std::atoi(argv[i + 1]);
  }
  if (keystorm.empty() || game_binary.empty() || baseline_binary.empty()) {
    std::fprintf(stderr,
                 "usage: bench_latency --keystorm BIN --game BIN --baseline BIN [--keys N]\n");
    return 2;
  }
  std::vector<Result> results{{"baseline, a redraw a key"},
                              {"keystorm, top-row drill"},
                              {"keystorm, game at level 1"},
                              {"keystorm, game at 鉄人"}};
  try {
    baseline(baseline_binary, keys, results[0]);
    drill(keystorm, keys, results[1]);
    game(keystorm, false, keys, results[2]);
    game(game_binary, true, keys, results[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_latency: %s\n", e.what());
    return 1;
  }
  std::printf(
      "\n| Key to changed pixels (XTest to X Damage) | Keys answered | Median | p99 | Max |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const Result& r : results) {
    std::printf("| %s | %zu of %d sent | %.2f ms | %.2f ms | %.2f ms |\n", r.name.c_str(),
                r.ms.size(), r.sent, at(r.ms, 0.5), at(r.ms, 0.99),
                r.ms.empty() ? 0 : *std::max_element(r.ms.begin(), r.ms.end()));
  }
  std::printf("Targets for keystorm: median <= 7 ms, p99 <= 12 ms.\n");
  return 0;
}
