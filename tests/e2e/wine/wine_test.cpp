// The Windows build, keystorm.exe, under wine on its own Xvfb, driven like the Linux build: the
// title with its caption and client size, PRACTICE opens the menu, closing ends with status 0;
// the title and the menu look pixel for pixel as the Linux build draws them; a drill typed to its
// end and the game played as on Linux (Plays.h); and a failure to start shown in a message box
// with the words the Linux build prints, ending with status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"

namespace keystorm::e2e {
namespace {

// Under wine a window can take a few seconds to show while wine's own processes start.
constexpr Duration kWineTimeout = 60s;

// keystorm.exe as this build made it, in the wine tests' prefix; or, for the installer's test
// (tests/package/msi_test.sh), the keystorm.exe that KEYSTORM_E2E_WINDOWS_EXE names (the
// installed one, a path of this machine) in the wine prefix KEYSTORM_E2E_WINEPREFIX.
Session::Options windows_build(Process::Env env = {}) {
  const char* exe = std::getenv("KEYSTORM_E2E_WINDOWS_EXE");
  const char* prefix = std::getenv("KEYSTORM_E2E_WINEPREFIX");
  Session::Options options;
  options.binary = KEYSTORM_RUN_WINE;
  options.args = {exe && *exe ? exe : KEYSTORM_WINDOWS_EXE};
  options.env = std::move(env);
  options.env.push_back({"WINEPREFIX", prefix && *prefix ? prefix : KEYSTORM_WINEPREFIX});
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
  const auto title = s.wait_window(kTitleCaption, kWineTimeout);
  if (!title || !s.wait_pixel(*title, 10, 24, kTitleLine, kWineTimeout)) return shots;
  shots.title_geometry = s.geometry(*title);
  // A shot with the whole title in the window: near its left turn it is cut at the left edge.
  s.wait_until(
      [&] {
        shots.title = s.screenshot(*title);
        return shots.title && first_lit_column(*shots.title) > 0;
      },
      kWineTimeout);
  s.click_middle(*title, kPracticeButton);
  const auto menu = s.wait_window(kMenuCaption, kWineTimeout);
  if (!menu || !s.wait_gone(kTitleCaption, kWineTimeout)) return shots;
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

// One run of keystorm.exe, as a player goes on from the title: a drill to its end and back to
// the title, then the game, where lane 1 moves and a Q scores; closing the game ends the program.
TEST(WindowsBuild, DrillToItsEndThenTheGameWhereATypedKeyScores) {
  Session s(windows_build());
  const auto title = s.wait_window(kTitleCaption, kWineTimeout);
  ASSERT_TRUE(title) << "the title never showed under wine";
  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine, kWineTimeout));
  ASSERT_NO_FATAL_FAILURE(drill_to_the_end(s, *title, kWineTimeout));

  const auto title_again = s.find_window(kTitleCaption);
  ASSERT_TRUE(title_again);
  std::optional<WindowId> game;
  ASSERT_NO_FATAL_FAILURE(game_lane_moves_and_a_key_scores(s, *title_again, game, kWineTimeout));
  s.close(*game);
  EXPECT_EQ(s.wait_exit(kWineTimeout), 0);
}

// SDL reads SDL_VIDEODRIVER from the environment, under wine as anywhere: a driver that does not
// exist stops the start. The Linux build prints one line to standard error; the Windows build
// shows its words in a message box, which the player dismisses, and ends with status 1.
TEST(WindowsBuild, AFailureToStartShowsTheLinuxLineInAMessageBoxThenEndsWithStatusOne) {
  const Process::Env no_driver = {{"SDL_VIDEODRIVER", "no-such-driver"}};
  std::string linux_line;
  {
    Session::Options options;
    options.env = no_driver;
    Session s(options);
    ASSERT_EQ(s.wait_exit(), 1);
    linux_line = s.game_stderr();
  }
  const std::string prefix = "keystorm: ";
  ASSERT_EQ(linux_line.rfind(prefix, 0), 0u) << linux_line;
  ASSERT_EQ(linux_line.back(), '\n') << linux_line;
  const std::string words = linux_line.substr(prefix.size(), linux_line.size() - prefix.size() - 1);
  ASSERT_NE(words.find("no-such-driver"), std::string::npos) << words;

  Session s(windows_build(no_driver));
  const auto box = s.wait_window(kMessageCaption, kWineTimeout);
  ASSERT_TRUE(box) << "no message box showed; windows " << ::testing::PrintToString(s.captions());
  EXPECT_EQ(s.captions(), std::vector<std::string>{std::string(kMessageCaption)});
  // The box's own text, read by a Windows program on the same wine server, which is running
  // once the box shows (run-wine ends any other as it starts).
  Process reader({KEYSTORM_WINE, KEYSTORM_MESSAGE_BOX_TEXT, std::string(kMessageCaption)},
                 {{"WINEPREFIX", KEYSTORM_WINEPREFIX},
                  {"DISPLAY", s.display_name()},
                  {"WINEDEBUG", "-all"},
                  {"WINEDLLOVERRIDES", "mscoree,mshtml="}});
  EXPECT_EQ(reader.wait_exit(kWineTimeout), 0) << reader.stderr_text();
  EXPECT_NE(reader.stderr_text().find("text: " + words + "\n"), std::string::npos)
      << "the box says: " << reader.stderr_text() << "\nLinux says: " << words;

  s.key(*box, "Return");
  EXPECT_EQ(s.wait_exit(kWineTimeout), 1);
}

}  // namespace
}  // namespace keystorm::e2e
