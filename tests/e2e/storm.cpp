// An event storm: the real program played roughly, at random, for a fixed number of actions,
// on a bare X server and under openbox. Clicks anywhere (on every label of every screen too)
// with all five buttons, double clicks and drags; letters, digits, Return, Escape, space,
// arrows, F-keys and modifier chords; keys held down long enough to repeat; bursts of hundreds
// of keys a second (a drill's own row among them, so drills run to their message); actions
// while the message box is open; and closes of the screen or the box at random moments.
//
// After every action: never more than one screen window and one message box, and no window
// other than the program's. Every life of the program ends with status 0 once its screen's
// window has been closed, never sooner, and leaves no sanitizer report on its standard error.
// Built with KEYSTORM_SANITIZE, the program stops at the first fault it makes.
//
// The seed is printed; KEYSTORM_STORM_SEED=N replays one, KEYSTORM_STORM_ACTIONS=N plays
// longer or shorter storms.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "host/Layout.h"
#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/ScreenTable.h"

namespace keystorm::e2e {
namespace {

constexpr int kDefaultActions = 120;
constexpr std::string_view kMessage = "KEYSTORM";  // the message box's caption
constexpr int kTwipsPerPixel = 15;
// Long enough for a sanitizer build on a busy machine to open its next window or end.
constexpr Duration kPatience = 30s;

const std::vector<std::string> kKeys = [] {
  std::vector<std::string> keys;
  for (char c = 'a'; c <= 'z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (const char* k : {"Return", "Escape", "space", "Left", "Right", "Up", "Down", "Tab",
                        "BackSpace", "Caps_Lock", "Shift_L", "Control_L", "Alt_L", "Super_L"}) {
    keys.emplace_back(k);
  }
  for (int f = 1; f <= 12; ++f) keys.push_back("F" + std::to_string(f));
  return keys;
}();
const std::vector<std::string> kModifiers = {"Shift_L", "Shift_R", "Control_L", "Alt_L"};

struct Figures {
  int actions = 0, lives = 0, messages = 0;
  int overtaken = 0;  // closes that came as the screen moved on, and found its window gone
  std::map<int, int> statuses;  // exit status -> lives that ended with it
  std::map<std::string, int> visits;
};

// openbox with no key or mouse bindings of its own: the storm's keys and clicks reach the
// program, not the window manager's menus or desktops.
std::string openbox_config() {
  char path[] = "/tmp/keystorm-storm-openbox-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot write openbox's configuration");
  const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written) throw std::runtime_error("cannot write openbox's configuration");
  return path;
}

bool sanitizer_report(const std::string& text) {
  for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                           "runtime error:", "ERROR: "}) {
    if (text.find(mark) != std::string::npos) return true;
  }
  return false;
}

class Storm {
 public:
  Storm(std::uint64_t seed, std::vector<std::string> window_manager)
      : m_random(seed), m_window_manager(std::move(window_manager)) {}

  Figures run(int actions) {
    while (m_figures.actions < actions && !::testing::Test::HasFailure()) {
      life(actions);
    }
    return m_figures;
  }

 private:
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
  template <class T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
  }

  struct Now {
    std::optional<WindowId> screen, message;
    std::string caption;  // the screen's
  };

  // What shows, checked: at most one screen and one message box, nothing else. A window that
  // goes while it is being looked at shows with no caption; only one that stays counts.
  Now look(Session& s) {
    for (int attempt = 0;; ++attempt) {
      Now now;
      int screens_showing = 0, boxes = 0;
      std::vector<std::string> strangers;
      for (const auto& [window, caption] : s.windows()) {
        if (caption == kMessage) {
          ++boxes;
          now.message = window;
        } else if (screens().count(caption)) {
          ++screens_showing;
          now.screen = window;
          now.caption = caption;
        } else {
          strangers.push_back(caption);
        }
      }
      if (!strangers.empty() && attempt == 0) {
        std::this_thread::sleep_for(100ms);
        continue;
      }
      EXPECT_TRUE(strangers.empty())
          << "windows that are not the program's: " << ::testing::PrintToString(strangers);
      EXPECT_LE(screens_showing, 1) << ::testing::PrintToString(s.captions());
      EXPECT_LE(boxes, 1) << ::testing::PrintToString(s.captions());
      return now;
    }
  }

  void life(int actions) {
    Session::Options options;
    options.window_manager = m_window_manager;
    Session s(options);
    ++m_figures.lives;
    SCOPED_TRACE("life " + std::to_string(m_figures.lives));
    bool closed = false;
    bool had_message = false;
    m_close_sent = false;
    std::string last_caption;
    while (!closed) {
      Now now = look(s);
      if (::testing::Test::HasFailure()) break;
      if (!now.screen && !now.message) {
        // Between two screens, or ending: wait for the next window, or the end.
        const bool moved = s.wait_until(
            [&] {
              now = look(s);
              return now.screen || now.message || !s.game().running();
            },
            kPatience);
        ASSERT_TRUE(moved) << "no window for " << kPatience.count() << " ms after \""
                           << last_caption << "\"; stderr " << s.game_stderr();
        if (!s.game().running()) {
          ASSERT_TRUE(m_close_sent)
              << "the program ended with status " << s.wait_exit().value_or(-1)
              << " while no window had been closed; stderr " << s.game_stderr();
          break;
        }
        continue;
      }
      if (now.screen && now.caption != last_caption) {
        ++m_figures.visits[now.caption];
        last_caption = now.caption;
      }
      if (now.message && !had_message) ++m_figures.messages;
      had_message = now.message.has_value();

      if (m_figures.actions >= actions) {
        // The storm is over: answer the box, then close the screen.
        if (now.message) {
          s.focus(*now.message);
          s.key_event("Return", true);
          s.key_event("Return", false);
          s.wait_gone(kMessage, kPatience);
          continue;
        }
        s.close(*now.screen);
        closed = true;
      } else {
        ++m_figures.actions;
        closed = act(s, now);
      }
      if (closed && overtaken(s, *now.screen)) closed = false;
    }
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "stderr of this life:\n" << s.game_stderr();
      return;
    }
    const std::optional<int> status = s.wait_exit(kPatience);
    ASSERT_TRUE(status) << "still running " << kPatience.count()
                        << " ms after its window was closed; windows "
                        << ::testing::PrintToString(s.captions()) << "; stderr " << s.game_stderr();
    ++m_figures.statuses[*status];
    EXPECT_EQ(*status, 0) << "stderr " << s.game_stderr();
    EXPECT_FALSE(sanitizer_report(s.game_stderr())) << s.game_stderr();
  }

  // Whether a close of this screen's window came too late: the screen had already moved on, and
  // the next screen's window shows in its place. Otherwise the program is to end.
  bool overtaken(Session& s, WindowId closed) {
    bool moved_on = false;
    s.wait_until(
        [&] {
          if (!s.game().running()) return true;
          bool old_shows = false, other_shows = false;
          for (const auto& [window, caption] : s.windows()) {
            if (window == closed) old_shows = true;
            if (window != closed && screens().count(caption)) other_shows = true;
          }
          moved_on = other_shows && !old_shows;
          return moved_on;
        },
        kPatience);
    if (moved_on) ++m_figures.overtaken;
    return moved_on;
  }

  // A point of a window's client area, in pixels: on a label of the screen (its middle, or
  // anywhere inside), or anywhere at all.
  std::pair<int, int> point_on(Session& s, WindowId window, const std::string& caption) {
    const auto found = screens().find(caption);
    if (found != screens().end() && chance(0.6)) {
      std::vector<const LabelSpec*> labels;
      for (const ControlSpec& c : found->second.layout->controls) {
        if (const auto* label = std::get_if<LabelSpec>(&c)) labels.push_back(label);
      }
      if (!labels.empty()) {
        const LabelSpec& l = *pick(labels);
        const double x = chance(0.5) ? l.x + l.width / 2.0 : l.x + uniform(0, l.width);
        const double y = chance(0.5) ? l.y + l.height / 2.0 : l.y + uniform(0, l.height);
        return {static_cast<int>(x / kTwipsPerPixel), static_cast<int>(y / kTwipsPerPixel)};
      }
    }
    const auto g = s.geometry(window);
    if (!g) return {0, 0};
    return {uniform(0, g->width - 1), uniform(0, g->height - 1)};
  }

  void click(Session& s, unsigned button_number) {
    s.button(button_number, true);
    s.button(button_number, false);
  }

  // One random action. Returns true when it closed the screen's window.
  bool act(Session& s, const Now& now) {
    // With the box open, most actions go to it, the rest to the screen behind.
    const bool at_box = now.message && (!now.screen || chance(0.6));
    const WindowId target = at_box ? *now.message : *now.screen;
    const std::string caption = at_box ? std::string(kMessage) : now.caption;
    const int kind = uniform(0, 99);
    if (kind < 22) {  // a click, mostly the left button
      const auto [x, y] = point_on(s, target, caption);
      s.move_pointer(target, x, y);
      click(s, chance(0.7) ? 1u : static_cast<unsigned>(uniform(1, 5)));
    } else if (kind < 27) {  // a double click
      const auto [x, y] = point_on(s, target, caption);
      s.move_pointer(target, x, y);
      click(s, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(20, 120)));
      click(s, 1);
    } else if (kind < 32) {  // a drag, maybe off the window
      const auto [x1, y1] = point_on(s, target, caption);
      const auto [x2, y2] = point_on(s, target, caption);
      const unsigned b = chance(0.8) ? 1u : static_cast<unsigned>(uniform(2, 3));
      s.move_pointer(target, x1, y1);
      s.button(b, true);
      const int steps = uniform(2, 10);
      for (int i = 1; i <= steps; ++i) {
        s.move_pointer(target, x1 + (x2 - x1) * i / steps + (chance(0.1) ? 2000 : 0),
                       y1 + (y2 - y1) * i / steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(1, 15)));
      }
      s.button(b, false);
    } else if (kind < 34) {  // a click on the desktop beside the windows
      s.move_pointer(std::nullopt, uniform(0, 20), uniform(0, 20));
      click(s, static_cast<unsigned>(uniform(1, 5)));
    } else if (kind < 56) {  // a key, sometimes with modifiers
      s.focus(target);
      std::vector<std::string> chord;
      if (chance(0.25)) chord.push_back(pick(kModifiers));
      if (chance(0.05)) chord.push_back(pick(kModifiers));
      chord.push_back(pick(kKeys));
      for (const auto& k : chord) s.key_event(k, true);
      for (auto k = chord.rbegin(); k != chord.rend(); ++k) s.key_event(*k, false);
    } else if (kind < 60) {  // a key held until it repeats
      s.focus(target);
      const std::string& k = pick(kKeys);
      s.key_event(k, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(300, 1200)));
      s.key_event(k, false);
    } else if (kind < 70) {  // a burst: hundreds of keys a second
      s.focus(target);
      const auto found = screens().find(now.caption);
      std::string letters;
      if (found != screens().end() && !found->second.row.empty() && chance(0.8)) {
        letters = found->second.row;
      } else {
        for (char c = 'a'; c <= 'z'; ++c) letters += c;
      }
      const int count = uniform(100, 400);
      for (int i = 0; i < count; ++i) {
        const std::string k(1, letters[static_cast<std::size_t>(i) % letters.size()]);
        s.key_event(k, true);
        s.key_event(k, false);
        if (i % 4 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(uniform(5, 15)));
      }
    } else if (kind < 96) {  // a moment's pause, as the timers run
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(20, 400)));
    } else if (kind < 98 && now.message) {  // the box's close button
      s.close(*now.message);
    } else if (now.screen) {  // the screen's close button: this life ends
      if (now.message) {
        // With its box open the program may put the close off until the box is answered, or
        // end at once.
        s.close(*now.screen);
        m_close_sent = true;
        return false;
      }
      s.close(*now.screen);
      return true;
    }
    return false;
  }

  std::mt19937_64 m_random;
  std::vector<std::string> m_window_manager;
  Figures m_figures;
  bool m_close_sent = false;  // the screen's window was asked to close in this life
};

std::uint64_t seed() {
  if (const char* text = std::getenv("KEYSTORM_STORM_SEED"); text && *text) {
    return std::strtoull(text, nullptr, 10);
  }
  return std::random_device{}();
}

int actions() {
  if (const char* text = std::getenv("KEYSTORM_STORM_ACTIONS"); text && *text) {
    return std::max(1, std::atoi(text));
  }
  return kDefaultActions;
}

void report(const char* where, std::uint64_t seed, const Figures& f) {
  std::printf("storm %s: seed %llu, %d actions, %d lives, %d messages, exit statuses", where,
              static_cast<unsigned long long>(seed), f.actions, f.lives, f.messages);
  for (const auto& [status, count] : f.statuses) std::printf(" %d x%d", status, count);
  std::printf("; %d closes overtaken by a move; screens visited", f.overtaken);
  for (const auto& [caption, count] : f.visits) std::printf(" \"%s\" x%d", caption.c_str(), count);
  std::printf("\n");
  std::fflush(stdout);
}

void play(const char* where, const std::vector<std::string>& window_manager) {
  const std::uint64_t s = seed();
  std::printf("storm %s: seed %llu (replay with KEYSTORM_STORM_SEED=%llu)\n", where,
              static_cast<unsigned long long>(s), static_cast<unsigned long long>(s));
  std::fflush(stdout);
  SCOPED_TRACE("storm seed " + std::to_string(s));
  Storm storm(s, window_manager);
  const Figures f = storm.run(actions());
  report(where, s, f);
}

TEST(Storm, BareServer) {
  play("bare", {});
}

TEST(Storm, UnderOpenbox) {
  const std::string config = openbox_config();
  play("openbox", {"openbox", "--sm-disable", "--config-file", config});
  std::remove(config.c_str());
}

}  // namespace
}  // namespace keystorm::e2e
