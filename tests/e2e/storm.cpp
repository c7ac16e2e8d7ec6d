// An event storm: the real program played roughly, at random, for a fixed number of actions,
// on a bare X server and under openbox. Clicks anywhere (on every label of every screen too)
// with all five buttons, double clicks and drags; letters, digits, Return, Escape, space,
// arrows, F-keys and modifier chords; keys held down long enough to repeat; bursts of hundreds
// of keys a second (a drill's own row among them, so drills run to their message); actions
// while the message box is open; and closes of the screen or the box at random moments.
//
// Left to chance, a walk rarely gets past the title and the top row. So every storm also runs
// errands, in an order of its seed's: each drill played to its completion message, the bottom
// row left alone until its time limit (50 s) opens its message, and the game played at random
// for a while.
// Half the actions while an errand is open take a step towards it (the title's and the menu's
// entries, a burst of a drill's row to leave or finish it, a close to leave the game, which
// nothing else leaves); while the bottom row waits for its time limit, actions there are calm
// (pauses, clicks, single keys) so that the score stays low. Every message box gets its own
// actions: a few that leave it open (keys, clicks beside OK and with other buttons on it, a press
// on OK released elsewhere, clicks and keys on the screen behind it), then an ending: Return,
// space and Escape for the first three boxes, then keypad Enter, a click on OK, a close of the
// box and a close of the screen behind it in turn. The storm goes on past its number of actions
// until every errand is done, and fails if they are not done by four times that number.
//
// After every action: never more than one screen window and one message box, and no window
// other than the program's. Every life of the program ends with status 0 once its screen's
// window has been closed, never sooner, and leaves no sanitizer report on its standard error.
// Built with KEYSTORM_SANITIZE, the program stops at the first fault it makes.
//
// The seed is printed, and what the storm covered: actions on each screen and on message boxes,
// the boxes seen and what was done to them, lives and exit statuses. KEYSTORM_STORM_SEED=N
// replays a seed (the same choices; the program's timing may still differ),
// KEYSTORM_STORM_ACTIONS=N plays longer or shorter storms.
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
constexpr int kGameActions = 15;  // random actions on the game screen that its errand asks for
constexpr std::string_view kMessage = "KEYSTORM";  // the message box's caption
constexpr int kTwipsPerPixel = 15;
// Long enough for a sanitizer build on a busy machine to open its next window or end.
constexpr Duration kPatience = 30s;
using Clock = std::chrono::steady_clock;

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
  std::map<std::string, int> actions_on;   // screen caption, or kMessage -> actions there
  std::map<std::string, int> box_actions;  // kind of action on an open box -> count
  std::map<std::string, int> box_gone;     // the last action before a box went -> count
  std::vector<std::string> errands_done;   // in the order done
  int time_limit_seconds = 0;  // how long the bottom row waited for its time limit's message
};

// What every storm does on purpose (see the top of this file).
enum class Errand { TopRow, HomeRow, BottomRow, TimeLimit, Game };

struct ErrandInfo {
  const Layout* screen;
  std::string_view title_entry;  // the title screen's label towards it
  std::string_view menu_entry;   // the practice menu's label towards it; empty: none
  const char* name;
};

ErrandInfo info_of(Errand errand) {
  switch (errand) {
    case Errand::TopRow:
      return {&kTopRowLayout, "Label3", "Label1", "top row completed"};
    case Errand::HomeRow:
      return {&kHomeRowLayout, "Label3", "Label2", "home row completed"};
    case Errand::BottomRow:
      return {&kBottomRowLayout, "Label3", "Label3", "bottom row completed"};
    case Errand::TimeLimit:
      return {&kBottomRowLayout, "Label3", "Label3", "bottom row's time limit"};
    case Errand::Game:
      return {&kGameLayout, "Label2", "", "game played"};
  }
  return {};
}

const LabelSpec* find_label(const Layout& layout, std::string_view name) {
  for (const ControlSpec& c : layout.controls) {
    if (const auto* label = std::get_if<LabelSpec>(&c); label && label->name == name) return label;
  }
  return nullptr;
}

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
      : m_random(seed), m_window_manager(std::move(window_manager)) {
    m_errands = {Errand::TopRow, Errand::HomeRow, Errand::BottomRow, Errand::TimeLimit,
                 Errand::Game};
    std::shuffle(m_errands.begin(), m_errands.end(), m_random);
    // Every storm sees at least four boxes (the drills' messages): the first three end by the
    // keys that answer a box, the rest in turn by the other ways.
    m_endings = {"answer Return", "answer space", "answer Escape"};
    std::shuffle(m_endings.begin(), m_endings.end(), m_random);
    std::vector<std::string> others = {"answer KP_Enter", "click on OK", "close of the box",
                                       "close of the screen behind"};
    std::shuffle(others.begin(), others.end(), m_random);
    m_endings.insert(m_endings.end(), others.begin(), others.end());
    for (const std::string& k : kKeys) {
      if (k != "Return" && k != "space" && k != "Escape") m_keeping_keys.push_back(k);
    }
  }

  Figures run(int actions) {
    m_actions = actions;
    while (!over() && !::testing::Test::HasFailure()) life();
    if (!m_errands.empty()) {
      std::string left;
      for (Errand e : m_errands) left += std::string(" \"") + info_of(e).name + "\"";
      ADD_FAILURE() << "errands not done after " << m_figures.actions << " actions:" << left;
    }
    return m_figures;
  }

 private:
  // The storm's actions are played, and its errands done or given up.
  bool over() const {
    return m_figures.actions >= m_actions &&
           (m_errands.empty() || m_figures.actions >= 4 * m_actions);
  }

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

  void life() {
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
        m_arrived = Clock::now();
      }
      if (now.message && !had_message) {
        ++m_figures.messages;
        m_box_actions_left = uniform(1, 6);
        if (errand() && now.screen && now.caption == info_of(*errand()).screen->window.caption &&
            *errand() != Errand::Game) {
          if (*errand() == Errand::TimeLimit) {
            m_figures.time_limit_seconds = static_cast<int>(
                std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_arrived).count());
          }
          done();
        }
      }
      if (had_message && !now.message) ++m_figures.box_gone[m_last_box_action];
      had_message = now.message.has_value();

      if (over()) {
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
        ++m_figures.actions_on[now.message ? std::string(kMessage) : now.caption];
        closed = step(s, now);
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

  std::optional<Errand> errand() const {
    if (m_errands.empty()) return std::nullopt;
    return m_errands.front();
  }
  void done() {
    m_figures.errands_done.push_back(info_of(m_errands.front()).name);
    m_errands.erase(m_errands.begin());
  }

  // One action: at an open box, towards the errand, calm while the time limit runs, or at
  // random. Returns true when it closed the screen's window.
  bool step(Session& s, const Now& now) {
    if (now.message) {
      if (chance(0.75)) {
        at_box(s, now);
        return false;
      }
      m_last_box_action = "a random action";
      return act(s, now);
    }
    const bool waiting_for_time_limit =
        errand() == Errand::TimeLimit && now.caption == kBottomRowLayout.window.caption;
    if (waiting_for_time_limit) {
      calm(s, now);
      return false;
    }
    if (errand() == Errand::Game && now.caption == kGameLayout.window.caption) {
      if (++m_game_actions >= kGameActions) done();
      return act(s, now);
    }
    if (errand() && chance(0.5)) return toward(s, now, *errand());
    return act(s, now);
  }

  void click_label(Session& s, WindowId window, const Layout& layout, std::string_view name) {
    const LabelSpec* l = find_label(layout, name);
    if (!l) {
      ADD_FAILURE() << "no label " << name << " on " << layout.window.caption;
      return;
    }
    s.move_pointer(window, static_cast<int>((l->x + l->width / 2.0) / kTwipsPerPixel),
                   static_cast<int>((l->y + l->height / 2.0) / kTwipsPerPixel));
    click(s, 1);
  }

  void burst(Session& s, WindowId window, std::string_view letters, int count) {
    s.focus(window);
    for (int i = 0; i < count; ++i) {
      const std::string k(1, letters[static_cast<std::size_t>(i) % letters.size()]);
      s.key_event(k, true);
      s.key_event(k, false);
      if (i % 4 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(uniform(5, 15)));
    }
  }

  // A step towards the errand's screen, or through it to its message. Returns true when it
  // closed the screen's window.
  bool toward(Session& s, const Now& now, Errand errand) {
    const ErrandInfo info = info_of(errand);
    const auto here = screens().find(now.caption);
    if (now.caption == kTitleLayout.window.caption) {
      click_label(s, *now.screen, kTitleLayout, info.title_entry);
    } else if (now.caption == kMenuLayout.window.caption) {
      // The menu leads to drills only: to the game through one, and back to the title.
      click_label(s, *now.screen, kMenuLayout,
                  info.menu_entry.empty() ? "Label1" : info.menu_entry);
    } else if (here != screens().end() && !here->second.row.empty()) {
      // The errand's drill, played to its message, or another one, played to leave it.
      burst(s, *now.screen, here->second.row, uniform(100, 400));
    } else {
      // The game screen, which only a close leaves: this life ends, the next starts at the
      // title.
      s.close(*now.screen);
      return true;
    }
    return false;
  }

  // The bottom row, waiting for its time limit: nothing that scores much or leaves.
  void calm(Session& s, const Now& now) {
    const int kind = uniform(0, 9);
    if (kind < 6) {
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(1000, 4000)));
    } else if (kind < 8) {
      const auto [x, y] = point_on(s, *now.screen, now.caption);
      s.move_pointer(*now.screen, x, y);
      click(s, static_cast<unsigned>(uniform(1, 5)));
    } else {
      s.focus(*now.screen);
      const std::string& k = pick(kKeys);
      s.key_event(k, true);
      s.key_event(k, false);
    }
  }

  // An action on an open message box, or behind it: a few that leave it open, then the box's
  // planned ending (see m_endings).
  void at_box(Session& s, const Now& now) {
    const WindowId box = *now.message;
    const auto g = s.geometry(box);
    // OK is centred in a strip 48 pixels high along the box's bottom edge.
    const int ok_x = g ? g->width / 2 : 0, ok_y = g ? g->height - 24 : 0;
    auto note = [&](const std::string& what) {
      m_last_box_action = what;
      ++m_figures.box_actions[what];
    };
    auto press = [&](const std::string& k) {
      s.key_event(k, true);
      s.key_event(k, false);
    };
    if (m_box_actions_left == 0) {
      const std::string& ending = m_endings[m_next_ending++ % m_endings.size()];
      note(ending);
      if (ending.starts_with("answer ")) {
        s.focus(box);
        press(ending.substr(7));
      } else if (ending == "click on OK") {
        s.move_pointer(box, ok_x, ok_y);
        click(s, 1);
      } else if (ending == "close of the box" || !now.screen) {
        s.close(box);
      } else {
        // The program may put the close off until the box is answered, or end at once.
        s.close(*now.screen);
        m_close_sent = true;
      }
      return;
    }
    --m_box_actions_left;
    const int kind = uniform(0, 99);
    if (kind < 30) {
      note("key on the box");
      s.focus(box);
      const bool chord = chance(0.2);
      const std::string& modifier = pick(kModifiers);
      const std::string& k = pick(m_keeping_keys);
      if (chord) s.key_event(modifier, true);
      press(k);
      if (chord) s.key_event(modifier, false);
    } else if (kind < 40) {
      note("press on OK, release beside it");
      s.move_pointer(box, ok_x, ok_y);
      s.button(1, true);
      s.move_pointer(box, ok_x, chance(0.5) ? 5 : ok_y + 200);
      s.button(1, false);
    } else if (kind < 55) {
      note("click on the box, above OK");
      if (g) s.move_pointer(box, uniform(0, g->width - 1), uniform(0, std::max(0, g->height - 49)));
      click(s, static_cast<unsigned>(uniform(1, 5)));
    } else if (kind < 60) {
      note("click on OK, other buttons");
      s.move_pointer(box, ok_x, ok_y);
      click(s, static_cast<unsigned>(uniform(2, 5)));
    } else if (kind < 75 && now.screen) {
      note("click behind the box");
      const auto [x, y] = point_on(s, *now.screen, now.caption);
      s.move_pointer(*now.screen, x, y);
      click(s, chance(0.7) ? 1u : static_cast<unsigned>(uniform(2, 5)));
    } else if (kind < 88 && now.screen) {
      note("keys behind the box");
      const auto found = screens().find(now.caption);
      if (found != screens().end() && !found->second.row.empty() && chance(0.5)) {
        burst(s, *now.screen, found->second.row, uniform(20, 100));
      } else {
        s.focus(*now.screen);
        press(pick(m_keeping_keys));
      }
    } else {
      note("pause");
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(50, 800)));
    }
  }

  std::mt19937_64 m_random;
  std::vector<std::string> m_window_manager;
  Figures m_figures;
  int m_actions = 0;              // the storm's number of actions
  int m_game_actions = 0;         // random actions on the game screen for its errand
  std::vector<Errand> m_errands;  // not yet done, the next first
  Clock::time_point m_arrived;    // when the screen now showing came
  std::string m_last_box_action = "none";
  // How a box is to end, one after another (Return, space and Escape first), and the actions
  // that leave it open, still to come before the current box's ending.
  std::vector<std::string> m_endings;
  std::size_t m_next_ending = 0;
  int m_box_actions_left = 0;
  std::vector<std::string> m_keeping_keys;  // keys that leave a box open
  bool m_close_sent = false;                // the screen's window was asked to close in this life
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
  auto counts = [](const std::map<std::string, int>& m) {
    for (const auto& [what, count] : m) std::printf(" \"%s\" x%d", what.c_str(), count);
  };
  std::printf("storm %s: seed %llu, %d actions, %d lives, %d messages, exit statuses", where,
              static_cast<unsigned long long>(seed), f.actions, f.lives, f.messages);
  for (const auto& [status, count] : f.statuses) std::printf(" %d x%d", status, count);
  std::printf("; %d closes overtaken by a move\n  screens visited", f.overtaken);
  counts(f.visits);
  std::printf("\n  actions on");
  counts(f.actions_on);
  std::printf("\n  actions at open message boxes");
  counts(f.box_actions);
  std::printf("\n  boxes gone after");
  counts(f.box_gone);
  std::printf("\n  errands done:");
  for (const auto& e : f.errands_done) std::printf(" \"%s\"", e.c_str());
  if (f.time_limit_seconds > 0) {
    std::printf(" (the time limit's message after %d s)", f.time_limit_seconds);
  }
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
