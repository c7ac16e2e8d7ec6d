// The game on real desktops: under openbox and icewm every window has a fixed frame (no
// minimise, maximise or resize) and its client area at its designed place; a message that opens
// while the player looks at another virtual desktop freezes nothing; a small desktop moves a
// window just enough to fit; a screen's time starts when its window shows; and failures to
// start say what failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"

namespace keystorm::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr std::string_view kMenu = "選択";
constexpr std::string_view kTopRow = "PRACTICE(１段目)";
constexpr std::string_view kBottomRow = "PRACTICE(三段目)";
constexpr std::string_view kGame = "GAME SCREEN";
constexpr std::string_view kMessage = "KEYSTORM";  // the message box's caption

constexpr TwipsRect kPractice{3000, 2160, 2415, 495};
constexpr TwipsRect kTypeGame{2880, 2880, 2775, 495};
constexpr TwipsRect kFirstRow{2880, 480, 2175, 495};
constexpr TwipsRect kSecondRow{2880, 1320, 2175, 495};
constexpr TwipsRect kThirdRow{2880, 2160, 2175, 495};

const char* const kForbiddenActions[] = {"_NET_WM_ACTION_MAXIMIZE_HORZ",
                                         "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"};

enum class WindowManager { Bare, Openbox, Icewm };

const char* name_of(WindowManager wm) {
  return wm == WindowManager::Openbox ? "openbox" : wm == WindowManager::Icewm ? "icewm" : "bare";
}

Session::Options under(WindowManager wm, int width = 1024, int height = 768) {
  Session::Options options;
  if (wm == WindowManager::Openbox) options.window_manager = Session::kOpenbox;
  if (wm == WindowManager::Icewm) options.window_manager = Session::kIcewm;
  options.screen_width = width;
  options.screen_height = height;
  return options;
}

// A click on an entry, and the caption of the window it opens.
using Steps = std::vector<std::pair<TwipsRect, std::string_view>>;
const Steps kToMenu{{kPractice, kMenu}};
const Steps kToTopRow{{kPractice, kMenu}, {kFirstRow, kTopRow}};
const Steps kToBottomRow{{kPractice, kMenu}, {kThirdRow, kBottomRow}};
const Steps kToGame{{kTypeGame, kGame}};

// Clicks through the entries from the title and returns the window the last one opens.
std::optional<WindowId> walk(Session& s, const Steps& steps) {
  auto window = s.wait_window(kTitle);
  if (!window) return std::nullopt;
  if (!s.wait_pixel(*window, 10, 24, kTitleLine)) return std::nullopt;
  for (const auto& [click, opens] : steps) {
    s.click_middle(*window, click);
    window = s.wait_window(opens);
    if (!window) return std::nullopt;
  }
  return window;
}

// Types the top row until the completion message opens; returns it.
std::optional<WindowId> complete_top_row(Session& s, WindowId drill) {
  std::optional<WindowId> message;
  for (int round = 0; !message && round < 240; ++round) {
    s.type(drill, "wqertyuiop");
    message = s.wait_window(kMessage, 40ms);
  }
  return message;
}

// The window manager's frame: the allowed actions hold no maximise or resize, and where the
// window manager honours the Motif functions (icewm; openbox ignores the minimise bit), no
// minimise.
void expect_fixed_frame(Session& s, WindowManager wm, WindowId window, std::string_view caption) {
  std::vector<std::string> actions;
  ASSERT_TRUE(s.wait_until([&] {
    actions = s.atom_list(window, "_NET_WM_ALLOWED_ACTIONS");
    return !actions.empty();
  })) << caption
      << ": the window manager set no allowed actions";
  for (const char* forbidden : kForbiddenActions) {
    EXPECT_EQ(std::count(actions.begin(), actions.end(), forbidden), 0)
        << caption << " allows " << forbidden << ": " << ::testing::PrintToString(actions);
  }
  if (wm == WindowManager::Icewm) {
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MINIMIZE"), 0)
        << caption << ": " << ::testing::PrintToString(actions);
  }
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), 1) << caption;
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MOVE"), 1) << caption;
}

// Asks the window manager to minimise the window, then to keep it above others: once that
// second request shows in _NET_WM_STATE the first has been handled, and the window still shows.
void expect_not_minimised(Session& s, WindowId window, std::string_view caption) {
  s.minimise(window);
  s.keep_above(window);
  ASSERT_TRUE(s.wait_until([&] {
    const auto state = s.atom_list(window, "_NET_WM_STATE");
    return std::count(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") == 1;
  })) << caption
      << ": the window manager never answered";
  EXPECT_TRUE(s.find_window(caption)) << caption << " was minimised";
  const auto state = s.atom_list(window, "_NET_WM_STATE");
  EXPECT_EQ(std::count(state.begin(), state.end(), "_NET_WM_STATE_HIDDEN"), 0) << caption;
}

struct Screen {
  std::string name;
  Steps steps;
  std::string_view caption;
  Geometry at;  // the client area on a 1024 x 768 desktop
};

void PrintTo(const Screen& screen, std::ostream* out) {
  *out << screen.name;
}

const Screen kScreens[] = {
    {"Title", {}, kTitle, {255, 189, 513, 390}},
    {"Menu", kToMenu, kMenu, {223, 222, 496, 266}},
    {"TopRow", kToTopRow, kTopRow, {128, 176, 450, 245}},
    {"HomeRow",
     {{kPractice, kMenu}, {kSecondRow, "PRACTICE(二段目)"}},
     "PRACTICE(二段目)",
     {176, 207, 496, 254}},
    {"BottomRow", kToBottomRow, kBottomRow, {264, 258, 496, 251}},
    {"Game", kToGame, kGame, {81, 99, 566, 439}},
};

class Frames : public ::testing::TestWithParam<std::tuple<WindowManager, Screen>> {};

TEST_P(Frames, FixedFrameAndClientAreaAtItsPlace) {
  // Named, not a structured binding: the lambda below uses `screen`, which Clang 14 cannot capture.
  const WindowManager wm = std::get<0>(GetParam());
  const Screen& screen = std::get<1>(GetParam());
  Session s(under(wm));
  const auto window = walk(s, screen.steps);
  ASSERT_TRUE(window) << "windows " << ::testing::PrintToString(s.captions()) << ", stderr "
                      << s.game_stderr();
  std::optional<Geometry> g;
  EXPECT_TRUE(s.wait_until([&] { return (g = s.geometry(*window)) == screen.at; }))
      << screen.caption << " at " << (g ? ::testing::PrintToString(*g) : "nowhere") << ", designed "
      << screen.at;
  expect_fixed_frame(s, wm, *window, screen.caption);
  if (wm == WindowManager::Icewm) expect_not_minimised(s, *window, screen.caption);
  if (const char* dir = std::getenv("KEYSTORM_SHOTS")) {
    if (auto shot = s.desktop_screenshot())
      shot->save_png(std::string(dir) + "/" + name_of(wm) + "-" + screen.name + ".png");
  }
  s.close(*window);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

INSTANTIATE_TEST_SUITE_P(UnderWindowManagers, Frames,
                         ::testing::Combine(::testing::Values(WindowManager::Openbox,
                                                              WindowManager::Icewm),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           return std::string(name_of(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

class MessageFrame : public ::testing::TestWithParam<WindowManager> {};

TEST_P(MessageFrame, TheBoxIsTheDrillsFixedTransient) {
  Session s(under(GetParam()));
  const auto drill = walk(s, kToTopRow);
  ASSERT_TRUE(drill) << "stderr: " << s.game_stderr();
  const auto message = complete_top_row(s, *drill);
  ASSERT_TRUE(message) << "windows " << ::testing::PrintToString(s.captions());
  EXPECT_EQ(s.cardinals(*message, "WM_TRANSIENT_FOR"), std::vector<long>{long(*drill)});
  expect_fixed_frame(s, GetParam(), *message, kMessage);
  if (GetParam() == WindowManager::Icewm) expect_not_minimised(s, *message, kMessage);
  if (const char* dir = std::getenv("KEYSTORM_SHOTS")) {
    if (auto shot = s.desktop_screenshot())
      shot->save_png(std::string(dir) + "/" + name_of(GetParam()) + "-Message.png");
  }
  s.key(*message, "Return");
  ASSERT_TRUE(s.wait_window(kTitle)) << "stderr: " << s.game_stderr();
  s.close(*s.find_window(kTitle));
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

INSTANTIATE_TEST_SUITE_P(UnderWindowManagers, MessageFrame,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Icewm),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// The bottom-row drill's time limit (50 s) runs out while the player looks at another desktop.
// The message opens there, unseen; the program keeps serving events.
class AwayOnAnotherDesktop : public ::testing::Test {
 protected:
  AwayOnAnotherDesktop() : s(under(WindowManager::Openbox)) {}

  // Opens the bottom-row drill, moves to desktop 1 and waits until the message exists there.
  void leave_until_the_message_opens() {
    drill = walk(s, kToBottomRow);
    ASSERT_TRUE(drill) << "stderr: " << s.game_stderr();
    s.switch_desktop(1);
    ASSERT_TRUE(s.wait_gone(kBottomRow)) << "the desktop did not change";
    ASSERT_TRUE(s.wait_until([&] { return s.find_any_window(kMessage).has_value(); }, 75s))
        << "no message after the time limit; stderr " << s.game_stderr();
    EXPECT_FALSE(s.find_window(kMessage)) << "the message shows on the other desktop";
  }

  Session s;
  std::optional<WindowId> drill;
};

TEST_F(AwayOnAnotherDesktop, ComingBackShowsTheMessageAndDismissingItOpensTheTitle) {
  leave_until_the_message_opens();
  s.switch_desktop(0);
  const auto message = s.wait_window(kMessage);
  ASSERT_TRUE(message) << "windows " << ::testing::PrintToString(s.captions());
  EXPECT_TRUE(s.find_window(kBottomRow));
  s.key(*message, "Return");
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  EXPECT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine)) << "the title is not drawn";
  EXPECT_TRUE(s.wait_gone(kBottomRow));
  s.close(*title);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

TEST_F(AwayOnAnotherDesktop, SigtermEndsTheProgramWithinASecond) {
  leave_until_the_message_opens();
  kill(s.game().pid(), SIGTERM);
  EXPECT_EQ(s.wait_exit(1s), 0) << "stderr: " << s.game_stderr();
}

// A 640 x 480 desktop: the game screen (566 x 439 at 81, 99) would run off the bottom and right
// edges; it moves up and left just enough, frame included. The title, centred, fits as it is.
class SmallDesktop : public ::testing::TestWithParam<WindowManager> {};

TEST_P(SmallDesktop, TheGameScreenMovesJustEnoughToFit) {
  Session s(under(GetParam(), 640, 480));
  const auto title = walk(s, {});
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  EXPECT_EQ(s.geometry(*title), (Geometry{63, 45, 513, 390}));
  const auto game = walk(s, kToGame);
  ASSERT_TRUE(game) << "stderr: " << s.game_stderr();
  const auto frame = s.cardinals(*game, "_NET_FRAME_EXTENTS");
  const int right = frame.size() == 4 ? int(frame[1]) : 0;
  const int bottom = frame.size() == 4 ? int(frame[3]) : 0;
  const Geometry fitted{640 - 566 - right, 480 - 439 - bottom, 566, 439};
  std::optional<Geometry> g;
  EXPECT_TRUE(s.wait_until([&] { return (g = s.geometry(*game)) == fitted; }))
      << "at " << (g ? ::testing::PrintToString(*g) : "nowhere") << ", expected " << fitted;
  if (const char* dir = std::getenv("KEYSTORM_SHOTS")) {
    if (auto shot = s.desktop_screenshot())
      shot->save_png(std::string(dir) + "/" + name_of(GetParam()) + "-640x480.png");
  }
  s.close(*game);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

INSTANTIATE_TEST_SUITE_P(Desktops, SmallDesktop,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// Time starts when the window shows. Only bounds that a busy machine cannot break: `mapped` is
// taken before the last look that found no window, `seen` after the first look that found the
// change, so seen - mapped is at least what the program waited.
Clock::time_point last_look_before_the_window(Session& s, std::string_view caption,
                                              std::optional<WindowId>& window) {
  Clock::time_point before = Clock::now();
  s.wait_until([&] {
    const auto now = Clock::now();
    window = s.find_window(caption);
    if (!window) before = now;
    return window.has_value();
  });
  return before;
}

// The first moment a rectangle of the window (pixels) differs from how it first showed.
std::optional<Clock::time_point> first_change(Session& s, WindowId window, int x, int y, int w,
                                              int h, Duration timeout) {
  const auto reference = s.screenshot(window);
  if (!reference) return std::nullopt;
  std::optional<Clock::time_point> seen;
  s.wait_until(
      [&] {
        const auto shot = s.screenshot(window);
        if (!shot) return false;
        for (int py = y; py < y + h; ++py) {
          for (int px = x; px < x + w; ++px) {
            if (shot->pixel(px, py) != reference->pixel(px, py)) {
              seen = Clock::now();
              return true;
            }
          }
        }
        return false;
      },
      timeout);
  return seen;
}

TEST(TimeFromTheWindow, TheTitlesFirstStepComesNoSoonerThan200msAfterItShows) {
  Session::Options options;
  options.poll = 2ms;
  Session s(options);
  std::optional<WindowId> title;
  const auto mapped = last_look_before_the_window(s, kTitle, title);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine));
  // The title's label: Label1, 1440, 360, 5175 x 1215 twips.
  const auto seen = first_change(s, *title, 96, 24, 345, 81, kTimeout);
  ASSERT_TRUE(seen) << "the title never moved";
  EXPECT_GE(std::chrono::duration_cast<Duration>(*seen - mapped).count(), 200);
  s.close(*title);
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(TimeFromTheWindow, TheGamesReadyShowsForNoLessThanTwoSeconds) {
  Session::Options options;
  options.poll = 2ms;
  Session s(options);
  const auto title = walk(s, {});
  ASSERT_TRUE(title);
  s.click_middle(*title, kTypeGame);
  std::optional<WindowId> game;
  const auto mapped = last_look_before_the_window(s, kGame, game);
  ASSERT_TRUE(game) << "stderr: " << s.game_stderr();
  // "ready": the label start, 4080, 840, 1335 x 615 twips; it turns to "go" after 2000 ms.
  ASSERT_TRUE(s.wait_until([&] {
    const auto shot = s.screenshot(*game);
    return shot && shot->count(rgb(0xFFFFFF), 272, 56, 89, 41) > 0;
  })) << "ready never showed";
  const auto seen = first_change(s, *game, 272, 56, 89, 41, kTimeout);
  ASSERT_TRUE(seen) << "ready never went";
  EXPECT_GE(std::chrono::duration_cast<Duration>(*seen - mapped).count(), 2000);
  s.close(*game);
  EXPECT_EQ(s.wait_exit(), 0);
}

// Failures to start name what failed: the video driver asked for, or the display's depth.
TEST(StartFailures, AVideoDriverAskedForIsNamedWithSdlsReason) {
  for (const char* driver : {"wayland", "kmsdrm", "no-such-driver"}) {
    Session::Options options;
    options.env = {{"SDL_VIDEODRIVER", driver}};
    Session s(options);
    EXPECT_EQ(s.wait_exit(), 1) << driver;
    const std::string err = s.game_stderr();
    EXPECT_NE(err.find(std::string("\"") + driver + "\" video driver"), std::string::npos) << err;
    EXPECT_NE(err.find("not available"), std::string::npos) << err;  // SDL's own words
    EXPECT_EQ(err.find("cannot open the X display"), std::string::npos) << err;
  }
}

TEST(StartFailures, AnEightBitDisplaySaysItsColourDepthIsNotSupported) {
  Session::Options options;
  options.screen_depth = 8;
  Session s(options);
  EXPECT_EQ(s.wait_exit(), 1);
  const std::string err = s.game_stderr();
  EXPECT_NE(err.find("colour depth is not supported"), std::string::npos) << err;
  EXPECT_EQ(err.find("pixel format"), std::string::npos) << err;
}

}  // namespace
}  // namespace keystorm::e2e
