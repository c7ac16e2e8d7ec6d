// The typing game on the real program: reached with a click on "TYPE GAME", its window where
// the layout puts it, the first key arriving in lane 1 after the intro, and a Q typed on the
// keyboard sending that lane back to its start and changing the score.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr std::string_view kGame = "GAME SCREEN";
constexpr TwipsRect kTypeGame{2880, 2880, 2775, 495};  // on the title
constexpr Geometry kGameWindow{81, 99, 566, 439};      // 1215, 1485, 8490 x 6585 twips

constexpr Rgb kBlack = rgb(0x000000);

// Lane 1 between its two lines and right of the finish line, in pixels. Once the intro is over
// nothing but lane 1's key is drawn there.
constexpr int kBandLeft = 89, kBandTop = 41, kBandBottom = 120;
constexpr int kLaneStart = 448;  // 6720 twips
constexpr int kMargin = 4;       // a key picture's transparent edge, at most
constexpr int kStep = 20;        // 300 twips a scroll tick

// The score's box: the label "score", 2880, 5640, 1575 x 615 twips.
constexpr int kScoreX = 192, kScoreY = 376, kScoreW = 105, kScoreH = 41;

// The leftmost column of lane 1 that is not background, or nullopt for an empty lane.
std::optional<int> lane1_left(const Screenshot& shot, int from = kBandLeft) {
  for (int x = from; x < shot.width(); ++x) {
    for (int y = kBandTop; y < kBandBottom; ++y) {
      if (shot.pixel(x, y) != kBlack) return x;
    }
  }
  return std::nullopt;
}

std::vector<Rgb> score_box(const Screenshot& shot) {
  std::vector<Rgb> pixels;
  for (int y = kScoreY; y < kScoreY + kScoreH; ++y) {
    for (int x = kScoreX; x < kScoreX + kScoreW; ++x) pixels.push_back(shot.pixel(x, y));
  }
  return pixels;
}

TEST(GameWindow, TypingTheKeyShownSendsLaneOneBackAndScores) {
  Session s;
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  s.click_middle(*title, kTypeGame);
  const auto game = s.wait_window(kGame);
  ASSERT_TRUE(game) << "windows " << ::testing::PrintToString(s.captions()) << ", stderr "
                    << s.game_stderr();
  EXPECT_EQ(s.geometry(*game), kGameWindow);

  // After the intro, about 4.25 s, Q stands at the lane start.
  std::optional<Screenshot> shot;
  auto look = [&] { return (shot = s.screenshot(*game)).has_value(); };
  ASSERT_TRUE(s.wait_until([&] {
    if (!look()) return false;
    const auto left = lane1_left(*shot, kLaneStart - kMargin);
    return left && *left <= kLaneStart + kMargin;
  })) << "lane 1 never showed its first key";

  // Let it travel a few steps, as a player who takes a moment to find the key.
  ASSERT_TRUE(s.wait_until([&] {
    if (!look()) return false;
    const auto left = lane1_left(*shot);
    return left && *left <= kLaneStart - 3 * kStep;
  })) << "lane 1 never moved";
  const std::vector<Rgb> score_before = score_box(*shot);

  s.key(*game, "q");
  // Back at the start, or at most one step on if its timer ticked since. A lane that goes on
  // towards the finish line was not hit; only a miss, far later, would send it back.
  std::optional<int> left;
  ASSERT_TRUE(s.wait_until([&] {
    if (!look()) return false;
    left = lane1_left(*shot);
    return left && (*left >= kLaneStart - kStep - kMargin || *left <= kLaneStart - 8 * kStep);
  })) << "lane 1 vanished";
  EXPECT_GE(*left, kLaneStart - kStep - kMargin) << "lane 1 went on without jumping back";
  // Drawn with the jump; well before lane 2's first miss could change the score instead.
  EXPECT_TRUE(s.wait_until([&] { return look() && score_box(*shot) != score_before; }, 3s))
      << "the score did not change";

  s.close(*game);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

// Each lane between its two lines, in pixels: lane 1 as above, lane 2 between y = 2040 and 3240
// twips, lane 3 between 3480 and 4680.
constexpr int kLaneTop[] = {kBandTop, 137, 233};
constexpr int kLaneBottom[] = {kBandBottom, 216, 312};

std::optional<int> lane_left(const Screenshot& shot, int lane) {
  for (int x = kBandLeft; x < shot.width(); ++x) {
    for (int y = kLaneTop[lane - 1]; y < kLaneBottom[lane - 1]; ++y) {
      if (shot.pixel(x, y) != kBlack) return x;
    }
  }
  return std::nullopt;
}

// Typed as a player types: Shift held with the letter, Caps Lock switched on, and both at once.
// The lanes start with Q, A and Z; each of these keys sends its lane back to the start.
TEST(GameWindow, ShiftAndCapsLockTypeTheSameLetters) {
  Session s;
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  s.click_middle(*title, kTypeGame);
  const auto game = s.wait_window(kGame);
  ASSERT_TRUE(game) << "stderr: " << s.game_stderr();

  std::optional<Screenshot> shot;
  auto look = [&] { return (shot = s.screenshot(*game)).has_value(); };
  auto travelled = [&](int lane) {
    const auto left = lane_left(*shot, lane);
    return left && *left <= kLaneStart - 2 * kStep;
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
          return left && *left >= kLaneStart - kStep - kMargin;
        },
        3s))
        << "lane " << t.lane << " did not jump back";
  }

  s.close(*game);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

}  // namespace
}  // namespace keystorm::e2e
