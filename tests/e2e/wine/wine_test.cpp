// The Windows build, keystorm.exe, under wine on its own Xvfb, driven like the Linux build: the
// title with its caption and client size, PRACTICE opens the menu, closing ends with status 0;
// and the title and the menu look pixel for pixel as the Linux build draws them.
#include <gtest/gtest.h>

#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kTitle = "KEYSTORM ver1.0";
constexpr std::string_view kMenu = "選択";
constexpr TwipsRect kPractice{3000, 2160, 2415, 495};
constexpr Rgb kGreenLine = rgb(0xC0FFC0);  // the title's Line2, y = 360 twips

// Under wine a window can take a few seconds to show while wine's own processes start.
constexpr Duration kWineTimeout = 60s;

Session::Options windows_build() {
  Session::Options options;
  options.binary = KEYSTORM_RUN_WINE;
  options.args = {KEYSTORM_WINDOWS_EXE};
  options.env = {{"WINEPREFIX", KEYSTORM_WINEPREFIX}};
  return options;
}

// The title bounces sideways between the two lines (rows 25 to 103), so two shots of it agree
// only up to where the title is: the band between the lines is compared from the first column
// that is not black, everything else in place.
constexpr int kBandTop = 25, kBandBottom = 103;

int first_lit_column(const Screenshot& shot) {
  for (int x = 0; x < shot.width(); ++x) {
    for (int y = kBandTop; y <= kBandBottom; ++y) {
      if (shot.pixel(x, y) != rgb(0x000000)) return x;
    }
  }
  return 0;
}

// The title and the menu as a build draws them; the title's lines mark its first frame.
struct Shots {
  std::optional<Screenshot> title, menu;
  std::optional<Geometry> title_geometry, menu_geometry;
};

Shots title_and_menu(Session& s) {
  Shots shots;
  const auto title = s.wait_window(kTitle, kWineTimeout);
  if (!title || !s.wait_pixel(*title, 10, 24, kGreenLine, kWineTimeout)) return shots;
  shots.title_geometry = s.geometry(*title);
  // A shot with the whole title in the window: near its left turn it is cut at the left edge.
  s.wait_until(
      [&] {
        shots.title = s.screenshot(*title);
        return shots.title && first_lit_column(*shots.title) > 0;
      },
      kWineTimeout);
  s.click_middle(*title, kPractice);
  const auto menu = s.wait_window(kMenu, kWineTimeout);
  if (!menu || !s.wait_gone(kTitle, kWineTimeout)) return shots;
  // The menu has no line to wait for: its first frame shows within a moment of mapping.
  s.wait_until([&] { return false; }, 1s);
  shots.menu_geometry = s.geometry(*menu);
  shots.menu = s.screenshot(*menu);
  s.close(*menu);
  return shots;
}

int differing_pixels(const Screenshot& a, const Screenshot& b, bool title) {
  const int shift = title ? first_lit_column(b) - first_lit_column(a) : 0;
  int differ = 0;
  for (int y = 0; y < a.height(); ++y) {
    const bool band = title && y >= kBandTop && y <= kBandBottom;
    for (int x = 0; x < a.width(); ++x) {
      const int bx = band ? x + shift : x;
      const Rgb other = bx >= 0 && bx < b.width() ? b.pixel(bx, y) : rgb(0x000000);
      differ += a.pixel(x, y) == other ? 0 : 1;
    }
  }
  return differ;
}

TEST(WindowsBuild, TitleAndMenuAsOnLinuxAndClosingEndsWithStatusZero) {
  Shots linux_shots;
  {
    Session s;
    linux_shots = title_and_menu(s);
    ASSERT_EQ(s.wait_exit(), 0) << s.game_stderr();
  }
  ASSERT_TRUE(linux_shots.title && linux_shots.menu);

  Session s(windows_build());
  const Shots windows_shots = title_and_menu(s);
  ASSERT_TRUE(windows_shots.title) << "the title never showed under wine";
  ASSERT_TRUE(windows_shots.menu) << "PRACTICE did not lead to the menu under wine";
  EXPECT_EQ(s.wait_exit(kWineTimeout), 0);

  EXPECT_EQ(windows_shots.title_geometry->width, 513);
  EXPECT_EQ(windows_shots.title_geometry->height, 390);
  EXPECT_EQ(windows_shots.menu_geometry->width, linux_shots.menu_geometry->width);
  EXPECT_EQ(windows_shots.menu_geometry->height, linux_shots.menu_geometry->height);
  ASSERT_EQ(windows_shots.title->width(), linux_shots.title->width());
  ASSERT_EQ(windows_shots.title->height(), linux_shots.title->height());
  ASSERT_EQ(windows_shots.menu->width(), linux_shots.menu->width());
  ASSERT_EQ(windows_shots.menu->height(), linux_shots.menu->height());
  const int title_differ = differing_pixels(*windows_shots.title, *linux_shots.title, true);
  const int menu_differ = differing_pixels(*windows_shots.menu, *linux_shots.menu, false);
  if (title_differ || menu_differ) {
    windows_shots.title->save_png("wine-title.png");
    linux_shots.title->save_png("linux-title.png");
    windows_shots.menu->save_png("wine-menu.png");
    linux_shots.menu->save_png("linux-menu.png");
  }
  EXPECT_EQ(title_differ, 0) << "title: pixels that differ (see wine-title.png, linux-title.png)";
  EXPECT_EQ(menu_differ, 0) << "menu: pixels that differ (see wine-menu.png, linux-menu.png)";
}

}  // namespace
}  // namespace keystorm::e2e
