// Walks every screen's layout table: what every table must hold, whatever the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "screens/Keyboard.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

// Opens each listed screen in a fresh harness and checks its layout table for soundness. The
// window needs a caption and a positive size. Every label needs a positive size, and a visible
// label must use one of these fonts at a positive point size. Each letter-holder image must show
// its own key picture at that picture's pixel size times kTwipsPerPixel, placed past the window's
// right or bottom edge.
const std::set<std::string_view> kKnownFonts = {"Arial Black", "Impact", "HG正楷書体-PRO",
                                                "ＤＦＰ特太ゴシック体"};

class EveryScreen : public ::testing::TestWithParam<ScreenId> {};

TEST_P(EveryScreen, TableIsSound) {
  Harness h(app_screens());
  h.open(GetParam());
  const Screen& s = h.screen();
  EXPECT_FALSE(s.window().caption.empty());
  EXPECT_GT(s.window().width, 0);
  EXPECT_GT(s.window().height, 0);
  for (const auto& control : s.controls()) {
    SCOPED_TRACE(std::string(control->name()));
    if (const auto* label = dynamic_cast<const Label*>(control.get())) {
      EXPECT_GT(label->width(), 0);
      EXPECT_GT(label->height(), 0);
      if (label->visible()) {
        EXPECT_TRUE(kKnownFonts.contains(label->font().name)) << label->font().name;
        EXPECT_GT(label->font().points, 0);
      }
    }
    if (const auto* image = dynamic_cast<const Image*>(control.get())) {
      // Images that are not letter holders get no checks.
      if (!holder_letter(image->name())) continue;
      // A holder shows its own letter at exactly the picture's size, out of sight.
      ASSERT_NE(image->picture(), nullptr);
      EXPECT_EQ(image->picture()->asset().name,
                "keys/" + std::string(1, image->name()[0]) + ".gif");
      EXPECT_EQ(image->designed_width(), image->picture()->width_px() * kTwipsPerPixel);
      EXPECT_EQ(image->designed_height(), image->picture()->height_px() * kTwipsPerPixel);
      // Either coordinate at or past the window's edge is enough to count as out of sight.
      EXPECT_TRUE(image->x() >= s.window().width || image->y() >= s.window().height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen,
                         ::testing::Values(ScreenId::Title, ScreenId::Game, ScreenId::GameOver,
                                           ScreenId::TopRowDrill, ScreenId::PracticeMenu, ScreenId::HomeRowDrill,
                                           ScreenId::BottomRowDrill),
                         [](const auto& info) {
                           // gtest parameter names must be alphanumeric, so each case is named
                           // from the screen id's integer value, such as "Form" followed by that
                           // number.
                           return "Form" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
}  // namespace keystorm
