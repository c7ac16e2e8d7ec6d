// The typing game on the real program: reached with a click on "TYPE GAME", its window where
// the layout puts it, the first key arriving in lane 1 after the intro, and a Q typed on the
// keyboard sending that lane back to its start and changing the score (Plays.h).
#include <gtest/gtest.h>

#include <optional>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"

namespace keystorm::e2e {
namespace {

using namespace lanes;

TEST(GameWindow, TypingTheKeyShownSendsLaneOneBackAndScores) {
  Session s;
  const auto title = s.wait_window(kTitleCaption);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  std::optional<WindowId> game;
  ASSERT_NO_FATAL_FAILURE(game_lane_moves_and_a_key_scores(s, *title, game));

  s.close(*game);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

// Typed as a player types: Shift held with the letter, Caps Lock switched on, and both at once.
// The lanes start with Q, A and Z; each of these keys sends its lane back to the start.
TEST(GameWindow, ShiftAndCapsLockTypeTheSameLetters) {
  Session s;
  const auto title = s.wait_window(kTitleCaption);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  s.click_middle(*title, kTypeGameButton);
  const auto game = s.wait_window(kGameCaption);
  ASSERT_TRUE(game) << "stderr: " << s.game_stderr();

  std::optional<Screenshot> shot;
  auto look = [&] { return (shot = s.screenshot(*game)).has_value(); };
  auto travelled = [&](int lane) {
    const auto left = lane_left(*shot, lane);
    return left && *left <= kStart - 2 * kStep;
  };
  ASSERT_TRUE(s.wait_until([&] { return look() && travelled(1) && travelled(2) && travelled(3); }))
      << "the lanes never set off";

  const struct {
    const char* keys;
    int lane;
  } typed[] = {{"shift+q", 1}, {"Caps_Lock", 0}, {"a", 2}, {"shift+z", 3}, {"Caps_Lock", 0}};
  for (const auto& t : typed) {
    SCOPED_TRACE(t.keys);
    s.key(*game, t.keys);
    if (t.lane == 0) continue;
    EXPECT_TRUE(s.wait_until(
        [&] {
          if (!look()) return false;
          const auto left = lane_left(*shot, t.lane);
          return left && *left >= kStart - kStep - kMargin;
        },
        3s))
        << "lane " << t.lane << " did not jump back";
  }

  s.close(*game);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

}  // namespace
}  // namespace keystorm::e2e
