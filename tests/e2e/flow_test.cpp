// Every move a player can make from the title with the mouse: each click at the middle of an
// entry opens the next screen's window with its caption, size and place, the old window goes,
// and closing the window that is left ends the program with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {
namespace {

// Entries, in twips from their window's client area.
constexpr TwipsRect kPractice{3000, 2160, 2415, 495};
constexpr TwipsRect kTypeGame{2880, 2880, 2775, 495};
constexpr TwipsRect kFirstRow{2880, 480, 2175, 495};
constexpr TwipsRect kSecondRow{2880, 1320, 2175, 495};
constexpr TwipsRect kThirdRow{2880, 2160, 2175, 495};

constexpr int kCentred = -1;

struct WindowSpec {
  std::string caption;
  int width, height;
  int x = kCentred, y = kCentred;  // client area's top-left on the desktop
};

const WindowSpec kTitle{"KEYSTORM ver1.0", 513, 390};
const WindowSpec kMenu{"選択", 496, 266, 223, 222};

struct Step {
  TwipsRect click;
  WindowSpec opens;
};

struct Path {
  std::string name;
  std::vector<Step> steps;
};

void PrintTo(const Path& path, std::ostream* out) {
  *out << path.name;
}

class Moves : public ::testing::TestWithParam<Path> {
 protected:
  void expect_shows(WindowId id, const WindowSpec& w) {
    const auto g = s.geometry(id);
    ASSERT_TRUE(g) << w.caption;
    EXPECT_EQ(g->width, w.width) << w.caption;
    EXPECT_EQ(g->height, w.height) << w.caption;
    if (w.x == kCentred) {
      const Geometry screen = s.screen();
      EXPECT_NEAR(g->x, (screen.width - w.width) / 2.0, 1) << w.caption << ": " << *g;
      EXPECT_NEAR(g->y, (screen.height - w.height) / 2.0, 1) << w.caption << ": " << *g;
    } else {
      EXPECT_EQ(g->x, w.x) << w.caption;
      EXPECT_EQ(g->y, w.y) << w.caption;
    }
  }

  Session s;
};

TEST_P(Moves, EachClickOpensTheNextWindowAndClosingItEndsTheProgram) {
  const Path& path = GetParam();
  auto window = s.wait_window(kTitle.caption);
  ASSERT_TRUE(window) << "stderr: " << s.game_stderr();
  std::string current = kTitle.caption;

  for (const Step& step : path.steps) {
    s.click_middle(*window, step.click);
    window = s.wait_window(step.opens.caption);
    ASSERT_TRUE(window) << "after a click in \"" << current << "\", windows "
                        << ::testing::PrintToString(s.captions()) << ", stderr " << s.game_stderr();
    ASSERT_TRUE(s.wait_gone(current)) << current << " still shows";
    EXPECT_EQ(s.captions(), std::vector<std::string>{step.opens.caption});
    expect_shows(*window, step.opens);
    current = step.opens.caption;
  }

  s.close(*window);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
  EXPECT_TRUE(s.wait_until([&] { return s.captions().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(
    FromTheTitle, Moves,
    ::testing::Values(
        Path{"PracticeMenu", {{kPractice, kMenu}}},
        Path{"TopRowDrill",
             {{kPractice, kMenu}, {kFirstRow, {"PRACTICE(１段目)", 450, 245, 128, 176}}}},
        Path{"HomeRowDrill",
             {{kPractice, kMenu}, {kSecondRow, {"PRACTICE(二段目)", 496, 254, 176, 207}}}},
        Path{"BottomRowDrill", {{kPractice, kMenu}, {kThirdRow, {"PRACTICE(三段目)", 496, 251}}}},
        Path{"Game", {{kTypeGame, {"GAME SCREEN", 566, 439, 81, 99}}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace keystorm::e2e
