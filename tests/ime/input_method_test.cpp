// The game on a Japanese player's desktop, where an input method runs and is often left switched
// on in hiragana mode: the letters typed reach the game as key-downs, nothing is composed over
// it, and an input method that never answers does not hold the start back.
//
// Before a test looks at the game, it sees the input method compose in a window of its own
// (ime_xim_probe): typed k, a, Enter, it hands over "か". Were the input method off, or never
// reached, the game would pass without having been tested.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"
#include "tests/ime/PlayerDesktop.h"

namespace keystorm::ime {
namespace {

using namespace e2e;

constexpr char kProbeCaption[] = "xim probe";
// Input methods and mozc's server start slowly on a busy machine.
constexpr Duration kImTimeout = 30s;
// How long fcitx5 is given to learn that one of the game's windows has the focus, before the
// test takes it that the window has no input context.
constexpr Duration kFocusSettles = 2s;

// The top-row drill's score, the label "sc" (4680, 2640, 1575 x 495 twips), in pixels.
constexpr int kScoreX = 312, kScoreY = 176, kScoreW = 105, kScoreH = 33;

// The game (or a build of it) started by the player on the desktop, with the input method's
// settings.
Session::Options on_the_desktop(PlayerDesktop& desktop, const std::string& binary,
                                const Process::Env& input_method,
                                std::function<void(const std::string& display)> start) {
  Session::Options options;
  const std::vector<std::string> command = desktop.as_player({binary});
  options.binary = command.front();
  options.args.assign(command.begin() + 1, command.end());
  options.env = desktop.env(input_method);
  options.before_game = std::move(start);
  return options;
}

// The input method composes in a window of its own, once switch_on has run with it focused.
void expect_composing(Session& s, PlayerDesktop& desktop, const Process::Env& input_method,
                      const std::function<void(WindowId)>& switch_on) {
  Process::Env env = desktop.env(input_method);
  env.push_back({"DISPLAY", s.display_name()});
  Process probe(desktop.as_player({KEYSTORM_XIM_PROBE}), env);
  const auto window = s.wait_window(kProbeCaption, kImTimeout);
  ASSERT_TRUE(window) << "the probe did not show: " << probe.stderr_text();
  s.focus(*window);
  ASSERT_NO_FATAL_FAILURE(switch_on(*window));
  s.type(*window, "ka");
  s.key(*window, "Return");
  EXPECT_TRUE(s.wait_until(
      [&] { return probe.stderr_text().find("commit か") != std::string::npos; }, kImTimeout))
      << "the input method composed nothing; the probe was given:\n"
      << probe.stderr_text();
  probe.stop();
  EXPECT_TRUE(s.wait_gone(kProbeCaption));
}

// Asks fcitx5 to switch on for the input context that has the focus, as its hot key does, until
// it says it is on or the time is up; then its answer: "2" (on), or "0" when the window with the
// focus has no input context to switch on.
std::string switch_fcitx5_on(Session& s, PlayerDesktop& desktop, Duration timeout) {
  std::string state;
  s.wait_until(
      [&] {
        desktop.fcitx5_remote("-o");
        state = desktop.fcitx5_remote();
        return state == "2";
      },
      timeout);
  return state;
}

// The windows that show and are not the game's (an input method's preedit or candidates), told
// by the process that made them.
std::vector<std::string> foreign_windows(Session& s) {
  const long game = s.game().pid();
  std::vector<std::string> foreign;
  for (const auto& [window, caption] : s.windows()) {
    if (s.cardinals(window, "_NET_WM_PID") != std::vector<long>{game}) {
      foreign.push_back(caption.empty() ? "(no caption)" : caption);
    }
  }
  return foreign;
}

std::vector<Rgb> score(const Screenshot& shot) {
  std::vector<Rgb> pixels;
  for (int y = kScoreY; y < kScoreY + kScoreH; ++y) {
    for (int x = kScoreX; x < kScoreX + kScoreW; ++x) pixels.push_back(shot.pixel(x, y));
  }
  return pixels;
}

// The game started on the desktop with fcitx5's settings, and what fcitx5 then answers when asked
// to switch on for each of its windows.
struct Fcitx5Case {
  const char* name;
  const char* binary;        // nullptr: the game
  Process::Env settings;     // on top of fcitx5's
  std::string switch_state;  // fcitx5-remote's answer for the title's and the drill's windows
};

// The game itself: with no session bus and no XIM server (its environment's opt-out), none of
// its windows has an input context for fcitx5 to switch on ("0"). The same game with its
// environment as the desktop gave it: SDL makes its input context in fcitx5 over the bus, and
// fcitx5 switches it on ("2"); only SDL's text input, stopped at start-up, keeps the keys from
// it. Xlib's own input method is left off there, as the game's environment sets it: the uim test
// is the one for that layer.
const Fcitx5Case kFcitx5Cases[] = {
    {"TheGame", nullptr, {}, "0"},
    {"TextInputStoppedAlone", KEYSTORM_ENVIRONMENT_KEPT, {{"XMODIFIERS", "@im=none"}}, "2"},
};

// Named by its name in the test's listing.
void PrintTo(const Fcitx5Case& c, std::ostream* out) {
  *out << c.name;
}

class Fcitx5WithMozc : public ::testing::TestWithParam<Fcitx5Case> {};

// fcitx5 (D-Bus, IBus and XIM clients alike) switched on with mozc in hiragana mode for each of
// the game's windows as the player types there: a drill typed to its completion message and back
// to the title.
TEST_P(Fcitx5WithMozc, LeavesTheDrillItsLetters) {
  const Fcitx5Case& c = GetParam();
  Process::Env settings = kFcitx5;
  settings.insert(settings.end(), c.settings.begin(), c.settings.end());
  PlayerDesktop desktop;
  Session s(on_the_desktop(desktop, c.binary ? c.binary : game_binary(), settings,
                           [&](const std::string& display) { desktop.start_fcitx5(display); }));
  const auto title = s.wait_window(kTitleCaption);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  ASSERT_NO_FATAL_FAILURE(expect_composing(s, desktop, kFcitx5, [&](WindowId) {
    ASSERT_EQ(switch_fcitx5_on(s, desktop, kImTimeout), "2") << "fcitx5 did not switch on";
  }));

  std::vector<std::string> states;
  auto switch_on = [&](WindowId window) {
    s.focus(window);
    states.push_back(switch_fcitx5_on(s, desktop, kFocusSettles));
  };
  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine));
  switch_on(*title);
  ASSERT_NO_FATAL_FAILURE(drill_to_the_end(s, *title, kTimeout, switch_on));
  EXPECT_EQ(states, (std::vector<std::string>{c.switch_state, c.switch_state}))
      << "fcitx5's answers for the title's and the drill's windows: \"0\" for no input context, "
         "\"2\" for one switched on";

  s.close(*s.find_window(kTitleCaption));
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

INSTANTIATE_TEST_SUITE_P(InputMethodSwitchedOn, Fcitx5WithMozc, ::testing::ValuesIn(kFcitx5Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// uim's XIM server with mozc, switched on in the drill's window (Shift+Space): the letters score,
// and no window but the game's shows as they are typed (uim's preedit grew under the window).
TEST(InputMethodSwitchedOn, UimWithMozcShowsNothingOverTheDrill) {
  PlayerDesktop desktop;
  Session s(on_the_desktop(desktop, game_binary(), kUim,
                           [&](const std::string& display) { desktop.start_uim(display); }));
  const auto title = s.wait_window(kTitleCaption);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  ASSERT_NO_FATAL_FAILURE(
      expect_composing(s, desktop, kUim, [&](WindowId window) { s.key(window, "shift+space"); }));

  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine));
  s.click_middle(*title, kPracticeButton);
  const auto menu = s.wait_window(kMenuCaption);
  ASSERT_TRUE(menu) << "stderr: " << s.game_stderr();
  s.click_middle(*menu, kFirstRowButton);
  const auto drill = s.wait_window(kTopRowCaption);
  ASSERT_TRUE(drill) << "stderr: " << s.game_stderr();
  const std::optional<Screenshot> before = s.screenshot(*drill);
  ASSERT_TRUE(before);

  s.key(*drill, "shift+space");
  for (int round = 0; round < 3; ++round) {
    s.type(*drill, "wqertyuiop");
    EXPECT_EQ(foreign_windows(s), std::vector<std::string>{}) << "after round " << round + 1;
  }
  // A preedit shows a moment after its keys.
  EXPECT_FALSE(s.wait_until([&] { return !foreign_windows(s).empty(); }, 1s))
      << ::testing::PrintToString(foreign_windows(s));
  std::optional<Screenshot> after;
  EXPECT_TRUE(s.wait_until(
      [&] { return (after = s.screenshot(*drill)) && score(*after) != score(*before); }, 3s))
      << "the score did not rise";

  s.close(*drill);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

// How much longer than a plain start a start may take with an input method server that never
// answers. Without the opt-out the server holds the start for as long as it runs.
constexpr Duration kStallAllowed = 1s;

// Starts the game and waits up to the timeout for the title's first frame: its time from the
// start, nullopt when it did not show. The title is closed again.
std::optional<Duration> title_after(Session::Options options, Duration timeout) {
  Session s(std::move(options));
  std::optional<WindowId> title;
  const bool shown = s.wait_until(
      [&] {
        return (title = s.find_window(kTitleCaption)) && s.pixel(*title, 10, 24) == kTitleLine;
      },
      timeout);
  const auto after =
      std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - s.game().started());
  if (!shown) {
    ADD_FAILURE() << "no title within " << timeout.count() << " ms; stderr: " << s.game_stderr();
    return std::nullopt;
  }
  s.close(*title);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
  return after;
}

// The title held up by an XIM server that never answers (XMODIFIERS names it) shows no later than
// 1 s after a plain start of the same game on a display of its own with no server. The plain start
// is timed before and after, and the slower of the two counts: a busy spell of the machine (two
// cores, other tests, the sanitizers) slows one of them as much as the stalled one.
TEST(InputMethodStalled, AnXimServerThatNeverAnswersDoesNotHoldTheTitleBack) {
  const std::optional<Duration> plain_before = title_after({}, kTimeout);
  ASSERT_TRUE(plain_before);

  std::optional<Process> server;
  Session::Options options;
  options.before_game = [&](const std::string& display) {
    server.emplace(std::vector<std::string>{KEYSTORM_SILENT_XIM_SERVER, "silent"},
                   Process::Env{{"DISPLAY", display}});
    if (!wait_for_xim_server(display, "silent", kImTimeout)) {
      throw std::runtime_error("the silent server did not start: " + server->stderr_text());
    }
  };
  options.env = {{"XMODIFIERS", "@im=silent"}};
  // Long enough to tell a held start from a slow one.
  const std::optional<Duration> stalled = title_after(options, *plain_before + kTimeout);
  const std::optional<Duration> plain_after = title_after({}, kTimeout);
  ASSERT_TRUE(stalled && plain_after);

  const Duration plain = std::max(*plain_before, *plain_after);
  std::printf("title after %lld ms with the silent server, %lld and %lld ms without\n",
              static_cast<long long>(stalled->count()),
              static_cast<long long>(plain_before->count()),
              static_cast<long long>(plain_after->count()));
  EXPECT_LE(*stalled, plain + kStallAllowed)
      << "the silent server held the title back " << (*stalled - plain).count() << " ms";
}

}  // namespace
}  // namespace keystorm::ime
