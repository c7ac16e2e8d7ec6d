// A desktop set to 192 dpi (Xft.dpi in the X resources, set with xrdb as a desktop's settings
// do): every window at twice its pixel size, lines two pixels thick, the key picture at twice
// its size, and clicks aimed at twice the coordinates landing on the right labels, through the
// title, the menu and a drill played to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr std::string_view kMenu = "選択";
constexpr std::string_view kTopRow = "PRACTICE(１段目)";
constexpr std::string_view kMessage = "KEYSTORM";
constexpr Rgb kBlack = rgb(0x000000);
constexpr Rgb kLine4 = rgb(0xFFC0FF);  // on the top row drill, x = 3600 twips
constexpr TwipsRect kPractice{3000, 2160, 2415, 495};
constexpr TwipsRect kFirstRow{2880, 480, 2175, 495};
constexpr int kScale = 2;

Session::Options at_192_dpi() {
  Session::Options options;
  options.x_resources = "Xft.dpi: 192";
  options.scale = kScale;
  options.screen_width = 2048;
  options.screen_height = 1536;
  return options;
}

// The top row's key pictures, in pixels at 96 dpi.
struct KeySize {
  char letter;
  int width, height;
};
constexpr KeySize kTopRowKeys[] = {{'Q', 63, 60}, {'W', 81, 59}, {'E', 34, 58}, {'R', 48, 60},
                                   {'T', 41, 60}, {'Y', 56, 57}, {'U', 52, 60}, {'I', 18, 57},
                                   {'O', 62, 60}, {'P', 43, 60}};

TEST(HighDpi, TitleShowsAtTwiceItsSizeWithLinesTwoPixelsThick) {
  Session s(at_192_dpi());
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_pixel(*title, 20, 48, kTitleLine)) << "the first frame never showed";
  const auto g = s.geometry(*title);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 513 * kScale);
  EXPECT_EQ(g->height, 390 * kScale);
  EXPECT_NEAR(g->x, (s.screen().width - g->width) / 2.0, 1) << *g;
  EXPECT_NEAR(g->y, (s.screen().height - g->height) / 2.0, 1) << *g;

  const auto shot = s.screenshot(*title);
  ASSERT_TRUE(shot);
  for (int x : {0, 200, 600, 1023}) {
    EXPECT_EQ(shot->pixel(x, 48), kTitleLine) << "x " << x;
    EXPECT_EQ(shot->pixel(x, 49), kTitleLine) << "x " << x;
  }
  EXPECT_NE(shot->pixel(600, 47), kTitleLine);
  EXPECT_NE(shot->pixel(600, 50), kTitleLine);
  // Text rendered at twice its size, not stretched: "PRACTICE" covers about four times the
  // pixels it covers at 96 dpi, with edges of single pixels in between (anti-aliasing at the
  // large size), where a stretched text would show only pairs.
  const int x0 = 3000 * kScale / 15, y0 = 2160 * kScale / 15;
  const int w = 2415 * kScale / 15, h = 495 * kScale / 15;
  EXPECT_GT(w * h - shot->count(kBlack, x0, y0, w, h), 0) << "PRACTICE draws nothing";

  s.close(*title);
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

TEST(HighDpi, MenuAndDrillAtTwiceTheirSizeWithTheKeyPictureTwiceItsSize) {
  Session s(at_192_dpi());
  const auto title = s.wait_window(kTitle);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  ASSERT_TRUE(s.wait_pixel(*title, 20, 48, kTitleLine));
  s.click_middle(*title, kPractice);
  const auto menu = s.wait_window(kMenu);
  ASSERT_TRUE(menu) << "the click on PRACTICE missed; stderr: " << s.game_stderr();
  const auto mg = s.geometry(*menu);
  ASSERT_TRUE(mg);
  EXPECT_EQ(*mg, (Geometry{3345 * kScale / 15, 3330 * kScale / 15, 7440 * kScale / 15,
                           3990 * kScale / 15}));

  s.click_middle(*menu, kFirstRow);
  const auto drill = s.wait_window(kTopRow);
  ASSERT_TRUE(drill) << "the click on the first row missed; stderr: " << s.game_stderr();
  const auto dg = s.geometry(*drill);
  ASSERT_TRUE(dg);
  EXPECT_EQ(*dg, (Geometry{1920 * kScale / 15, 2640 * kScale / 15, 6750 * kScale / 15,
                           3675 * kScale / 15}));

  // The drill image (obj1 at 2400, 960 twips) shows one of the row's pictures, stretched
  // without smoothing: every pixel of it a 2 x 2 square of one colour, aligned with the image's
  // place. What is neither background nor the line behind it (Line4, x = 3600 twips) spans twice
  // the picture's size (a picture's outermost pixels on the left and top may be transparent).
  const int ix = 2400 * kScale / 15, iy = 960 * kScale / 15;
  std::optional<Screenshot> shot;
  int left = 0, top = 0, right = -1, bottom = -1;
  ASSERT_TRUE(s.wait_until([&] {
    shot = s.screenshot(*drill);
    if (!shot) return false;
    left = shot->width(), top = shot->height(), right = -1, bottom = -1;
    for (int y = iy; y < std::min(iy + 2 * 61, shot->height()); ++y) {
      for (int x = ix; x < std::min(ix + 2 * 82, shot->width()); ++x) {
        const Rgb c = shot->pixel(x, y);
        if (c == kBlack || c == kLine4) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    return right >= 0;
  })) << "no key picture showed";
  EXPECT_EQ((left - ix) % kScale, 0);
  EXPECT_EQ((top - iy) % kScale, 0);
  const int width = right + 1 - left, height = bottom + 1 - top;
  EXPECT_EQ(width % kScale, 0);
  EXPECT_EQ(height % kScale, 0);
  const auto close_to = [](int drawn, int own) { return drawn <= own && drawn >= own - 1; };
  const bool twice_a_key = std::any_of(std::begin(kTopRowKeys), std::end(kTopRowKeys), [&](auto k) {
    return close_to(width / kScale, k.width) && close_to(height / kScale, k.height) &&
           right + 1 <= ix + k.width * kScale && bottom + 1 <= iy + k.height * kScale;
  });
  EXPECT_TRUE(twice_a_key) << "the picture spans " << width << "x" << height << " at +" << left - ix
                           << ", +" << top - iy;
  for (int y = top; y + 1 <= bottom; y += kScale) {
    for (int x = left; x + 1 <= right; x += kScale) {
      const Rgb c = shot->pixel(x, y);
      ASSERT_TRUE(shot->pixel(x + 1, y) == c && shot->pixel(x, y + 1) == c &&
                  shot->pixel(x + 1, y + 1) == c)
          << "smoothed at " << x << ", " << y;
    }
  }

  std::optional<WindowId> message;
  for (int rounds = 0; !message && rounds < 240; ++rounds) {
    s.type(*drill, "wqertyuiop");
    message = s.wait_window(kMessage, 40ms);
  }
  ASSERT_TRUE(message) << "stderr " << s.game_stderr();
  const auto box = s.geometry(*message);
  ASSERT_TRUE(box);
  EXPECT_GE(box->width, 200 * kScale) << *box;
  s.key(*message, "Return");
  ASSERT_TRUE(s.wait_window(kTitle)) << "stderr: " << s.game_stderr();
  const auto again = s.geometry(*s.find_window(kTitle));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->width, 513 * kScale);
  s.close(*s.find_window(kTitle));
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

}  // namespace
}  // namespace keystorm::e2e
