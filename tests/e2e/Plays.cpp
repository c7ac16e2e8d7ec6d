#include "tests/e2e/Plays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/sdl/FontBook.h"
#include "host/sdl/Offscreen.h"
#include "host/sdl/Text.h"

namespace keystorm::e2e {
namespace {

constexpr Rgb kBlack = rgb(0x000000);
constexpr Geometry kGameWindow{81, 99, 566, 439};  // 1215, 1485, 8490 x 6585 twips

// Sixty keys end the drill. Each round types the whole row once, so it hits the key shown,
// whichever it is, then gives the display tick time to show the next: about sixty rounds.
constexpr Duration kBetweenRounds = 40ms;

// The score's box: the label "score", 2880, 5640, 1575 x 615 twips.
constexpr int kScoreX = 192, kScoreY = 376, kScoreW = 105, kScoreH = 41;

std::vector<Rgb> score_box(const Screenshot& shot) {
  std::vector<Rgb> pixels;
  for (int y = kScoreY; y < kScoreY + kScoreH; ++y) {
    for (int x = kScoreX; x < kScoreX + kScoreW; ++x) pixels.push_back(shot.pixel(x, y));
  }
  return pixels;
}

// The completion message as the box draws it: the box's text, drawn here on its own in the
// message font, matches the box's black ink where it is solid, from the box's margin of 24 px.
void expect_completion_message(Session& s, WindowId message, Duration timeout) {
  std::string error;
  const auto offscreen = Offscreen::create(error);
  ASSERT_TRUE(offscreen) << error;
  const std::string text = "さあ、練習はそこまでにして、ゲームをやってみましょう";
  const TextExtent extent = measure_text(offscreen->fonts(), kMessageFont, text, 420);
  SdlPtr<SDL_Surface> alone(render_text(offscreen->fonts(),
                                        {kMessageFont, ::keystorm::rgb(0x000000), Align::Left},
                                        text, extent.width, extent.height));
  ASSERT_TRUE(alone);
  SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(alone.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  std::optional<Screenshot> shot;
  ASSERT_TRUE(s.wait_until(
      [&] {
        shot = s.screenshot(message);
        return shot && shot->width() >= 24 + argb->w && shot->height() >= 24 + argb->h &&
               shot->pixel(24 + argb->w / 2, shot->height() - 5) != kBlack;
      },
      timeout))
      << "the message box never drew";
  // Where the text alone is inked the box is dark, where it is blank the box is light.
  int inked = 0, wrong = 0;
  for (int y = 0; y < argb->h; ++y) {
    for (int x = 0; x < argb->w; ++x) {
      const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
      const int alpha = int(p >> 24);
      const Rgb c = shot->pixel(24 + x, 24 + y);
      const int level = std::max({c.r, c.g, c.b});
      if (alpha >= 160) {
        ++inked;
        wrong += level >= 110;
      } else if (alpha < 40) {
        wrong += level <= 150;
      }
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_LE(wrong * 100, inked) << wrong << " pixels differ from the text's " << inked;
}

}  // namespace

std::optional<int> lane_left(const Screenshot& shot, int lane, int from) {
  for (int x = from; x < shot.width(); ++x) {
    for (int y = lanes::kTop[lane - 1]; y < lanes::kBottom[lane - 1]; ++y) {
      if (shot.pixel(x, y) != kBlack) return x;
    }
  }
  return std::nullopt;
}

void drill_to_the_end(Session& s, WindowId title, Duration timeout,
                      const std::function<void(WindowId drill)>& at_drill) {
  s.click_middle(title, kPracticeButton);
  const auto menu = s.wait_window(kMenuCaption, timeout);
  ASSERT_TRUE(menu) << "stderr: " << s.game_stderr();
  s.click_middle(*menu, kFirstRowButton);
  const auto drill = s.wait_window(kTopRowCaption, timeout);
  ASSERT_TRUE(drill) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_gone(kMenuCaption, timeout));
  if (at_drill) {
    ASSERT_NO_FATAL_FAILURE(at_drill(*drill));
  }

  // Room for a slow machine: three timeouts of rounds, where sixty rounds are enough.
  const auto give_up = std::chrono::steady_clock::now() + 3 * timeout;
  std::optional<WindowId> message;
  int rounds = 0;
  while (!message && std::chrono::steady_clock::now() < give_up) {
    s.type(*drill, "wqertyuiop");
    ++rounds;
    message = s.wait_window(kMessageCaption, kBetweenRounds);
  }
  ASSERT_TRUE(message) << "no message after " << rounds << " rounds, windows "
                       << ::testing::PrintToString(s.captions()) << ", stderr " << s.game_stderr();
  ASSERT_NO_FATAL_FAILURE(expect_completion_message(s, *message, timeout));

  // The drill stays until the player has read the message.
  EXPECT_TRUE(s.find_window(kTopRowCaption));
  EXPECT_FALSE(s.find_window(kTitleCaption));

  s.key(*message, "Return");
  ASSERT_TRUE(s.wait_window(kTitleCaption, timeout)) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_gone(kTopRowCaption, timeout));
  ASSERT_TRUE(s.wait_gone(kMessageCaption, timeout));
  EXPECT_EQ(s.captions(), std::vector<std::string>{std::string(kTitleCaption)});
}

void game_lane_moves_and_a_key_scores(Session& s, WindowId title, std::optional<WindowId>& game,
                                      Duration timeout) {
  using namespace lanes;
  s.click_middle(title, kTypeGameButton);
  game = s.wait_window(kGameCaption, timeout);
  ASSERT_TRUE(game) << "windows " << ::testing::PrintToString(s.captions()) << ", stderr "
                    << s.game_stderr();
  EXPECT_EQ(s.geometry(*game), kGameWindow);

  // After the intro, about 4.25 s, Q stands at the lane start.
  std::optional<Screenshot> shot;
  auto look = [&] { return (shot = s.screenshot(*game)).has_value(); };
  ASSERT_TRUE(s.wait_until(
      [&] {
        if (!look()) return false;
        const auto left = lane_left(*shot, 1, kStart - kMargin);
        return left && *left <= kStart + kMargin;
      },
      timeout))
      << "lane 1 never showed its first key";

  // Let it travel a few steps, as a player who takes a moment to find the key.
  ASSERT_TRUE(s.wait_until(
      [&] {
        if (!look()) return false;
        const auto left = lane_left(*shot, 1);
        return left && *left <= kStart - 3 * kStep;
      },
      timeout))
      << "lane 1 never moved";
  const std::vector<Rgb> score_before = score_box(*shot);

  s.key(*game, "q");
  // Back at the start, or at most one step on if its timer ticked since. A lane that goes on
  // towards the finish line was not hit; only a miss, far later, would send it back.
  std::optional<int> left;
  ASSERT_TRUE(s.wait_until(
      [&] {
        if (!look()) return false;
        left = lane_left(*shot, 1);
        return left && (*left >= kStart - kStep - kMargin || *left <= kStart - 8 * kStep);
      },
      timeout))
      << "lane 1 vanished";
  EXPECT_GE(*left, kStart - kStep - kMargin) << "lane 1 went on without jumping back";
  // Drawn with the jump; well before lane 2's first miss could change the score instead.
  EXPECT_TRUE(s.wait_until([&] { return look() && score_box(*shot) != score_before; }, 3s))
      << "the score did not change";
}

}  // namespace keystorm::e2e
