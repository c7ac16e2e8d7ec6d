// A row drill played to its end on the real program: reached from the title through the menu by
// clicks, typed until the completion message shows, the message dismissed with Enter, and the
// title window back as the only window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/sdl/FontBook.h"
#include "host/sdl/Offscreen.h"
#include "host/sdl/Text.h"
#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr std::string_view kMenu = "選択";
constexpr std::string_view kTopRow = "PRACTICE(１段目)";
constexpr std::string_view kMessage = "KEYSTORM";  // the message box's caption

constexpr Rgb kBlackInk = rgb(0x000000);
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
  // The message as drawn: the box's text, drawn here on its own in the message font, matches the
  // box's black ink where it is solid, from the box's margin of 24 px.
  {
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
    ASSERT_TRUE(s.wait_until([&] {
      shot = s.screenshot(*message);
      return shot && shot->width() >= 24 + argb->w && shot->height() >= 24 + argb->h &&
             shot->pixel(24 + argb->w / 2, shot->height() - 5) != kBlackInk;
    })) << "the message box never drew";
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
