// A row drill played to its end on the real program: reached from the title through the menu by
// clicks, typed until the completion message shows, the message dismissed with Enter, and the
// title window back as the only window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr std::string_view kMenu = "選択";
constexpr std::string_view kTopRow = "PRACTICE(１段目)";
constexpr std::string_view kMessage = "KEYSTORM";  // the message box's caption

constexpr TwipsRect kPractice{3000, 2160, 2415, 495};  // on the title
constexpr TwipsRect kFirstRow{2880, 480, 2175, 495};   // on the menu

// Sixty keys end the drill. Each round types the whole row once, so it hits the key shown,
// whichever it is, then gives the display tick time to show the next: about sixty rounds, with
// room to spare for a slow machine.
constexpr int kMaxRounds = 240;
constexpr Duration kBetweenRounds = 40ms;

TEST(DrillToTheEnd, TopRowTypedToCompletionGoesBackToTheTitle) {
  Session s;
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  // A player clicks once the window has been drawn: Line2 crosses at y = 360 twips (24 px).
  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, rgb(0xC0FFC0)));
  s.click_middle(*title, kPractice);
  const auto menu = s.wait_window(kMenu);
  ASSERT_TRUE(menu) << "stderr: " << s.game_stderr();
  s.click_middle(*menu, kFirstRow);
  const auto drill = s.wait_window(kTopRow);
  ASSERT_TRUE(drill) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_gone(kMenu));

  std::optional<WindowId> message;
  int rounds = 0;
  while (!message && rounds < kMaxRounds) {
    s.type(*drill, "wqertyuiop");
    ++rounds;
    message = s.wait_window(kMessage, kBetweenRounds);
  }
  ASSERT_TRUE(message) << "no message after " << rounds << " rounds, windows "
                       << ::testing::PrintToString(s.captions()) << ", stderr " << s.game_stderr();
  // The drill stays until the player has read the message.
  EXPECT_TRUE(s.find_window(kTopRow));
  EXPECT_FALSE(s.find_window(kTitle));

  s.key(*message, "Return");
  ASSERT_TRUE(s.wait_window(kTitle)) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_gone(kTopRow));
  ASSERT_TRUE(s.wait_gone(kMessage));
  EXPECT_EQ(s.captions(), std::vector<std::string>{std::string(kTitle)});

  s.close(*s.find_window(kTitle));
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

}  // namespace
}  // namespace keystorm::e2e
