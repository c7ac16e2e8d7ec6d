// The real program at start-up: the title window as a player first sees it, closing it, and
// what happens with no display at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr Rgb kBlack = rgb(0x000000);
constexpr Rgb kCyanLine = rgb(0xC0FFFF);  // Line1, y = 1560 twips

TEST(TitleWindow, ShowsCentredWithItsLinesAndClosesWithStatusZero) {
  Session s;
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine)) << "the first frame never showed";
  EXPECT_EQ(s.captions(), std::vector<std::string>{std::string(kTitle)});

  const auto g = s.geometry(*title);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 513);
  EXPECT_EQ(g->height, 390);
  const Geometry screen = s.screen();
  EXPECT_NEAR(g->x, (screen.width - g->width) / 2.0, 1) << *g;
  EXPECT_NEAR(g->y, (screen.height - g->height) / 2.0, 1) << *g;

  const auto shot = s.screenshot(*title);
  ASSERT_TRUE(shot);
  // The lines run from x = 0 across the whole width, 1 px thick, in front of the title.
  for (int x : {0, 1, 100, 256, 400, 511}) {
    EXPECT_EQ(shot->pixel(x, 24), kTitleLine) << "x " << x;
    EXPECT_EQ(shot->pixel(x, 104), kCyanLine) << "x " << x;
  }
  for (int y : {23, 25, 103, 105}) {
    EXPECT_NE(shot->pixel(300, y), kTitleLine) << "y " << y;
    EXPECT_NE(shot->pixel(300, y), kCyanLine) << "y " << y;
  }
  // Background between the controls, where no label reaches.
  EXPECT_EQ(shot->pixel(20, 130), kBlack);
  EXPECT_EQ(shot->pixel(500, 300), kBlack);

  s.close(*title);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

TEST(NoDisplay, OneLineOnStandardErrorAndStatusOne) {
  Process game({game_binary()}, {{"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(game.wait_exit(), 1);
  const std::string err = game.stderr_text();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(err.size() > 1 && err.back() == '\n') << err;
}

}  // namespace
}  // namespace keystorm::e2e
