// The practice menu: its table, and each entry opening its row's drill.
#include <gtest/gtest.h>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

// Drives the practice menu through a headless Harness built from app_screens(). Each test opens a
// screen, feeds clicks, raw key codes or a window close, then checks the current screen id, the
// window's table values, label texts, the host's load count and whether the program ended. Each
// case, and each pass of the per-entry loop, builds its own Harness, so nothing carries over
// between them.
TEST(Menu, OpensFromTheTitleWithItsTable) {
  Harness h(app_screens());
  h.open(ScreenId::Title);
  h.click("Label3");
  const Screen& s = h.screen();
  ASSERT_EQ(s.id(), ScreenId::PracticeMenu);
  EXPECT_EQ(s.window().caption, "選択");
  EXPECT_EQ(s.window().width, 7440);
  EXPECT_EQ(s.window().height, 3990);
  ASSERT_TRUE(s.window().position.has_value());
  EXPECT_EQ(s.window().position->x, 3345);
  EXPECT_EQ(s.window().position->y, 3330);
  EXPECT_EQ(h.text("Label1"), "一段目の練習");
  EXPECT_EQ(h.text("Label2"), "二段目の練習");
  EXPECT_EQ(h.text("Label3"), "三段目の練習");
  EXPECT_EQ(s.timers().size(), 0u);
}

TEST(Menu, EachEntryOpensItsRowsDrill) {
  const struct {
    const char* entry;
    ScreenId drill;
  } cases[] = {
      {"Label1", ScreenId::TopRowDrill}, {"Label2", ScreenId::HomeRowDrill}, {"Label3", ScreenId::BottomRowDrill}};
  for (const auto& c : cases) {
    Harness h(app_screens());
    h.open(ScreenId::PracticeMenu);
    // Anywhere in the entry's rectangle counts, also beside its text.
    const Rect r = h.label(c.entry).rect();
    h.click_at(r.right() - 15, r.bottom() - 15);
    EXPECT_EQ(h.screen_id(), c.drill) << c.entry;
    // Expects exactly one load reported by the host after the click; the entry name is streamed
    // into each check so a failure says which row broke.
    EXPECT_EQ(h.host().loaded_count(), 1u) << c.entry;
  }
}

TEST(Menu, TheExplanationBackgroundAndKeysDoNothing) {
  Harness h(app_screens());
  h.open(ScreenId::PracticeMenu);
  h.click("Label4");
  h.click_at(300, 300);
  // Two letters and two control codes are sent as raw key codes, and none of them may change the
  // screen or end the program.
  for (int code : {int('A'), int('Q'), 13, 27}) h.key(code);
  EXPECT_EQ(h.screen_id(), ScreenId::PracticeMenu);
  EXPECT_FALSE(h.ended());
}

TEST(Menu, ClosingItsWindowEndsTheProgram) {
  Harness h(app_screens());
  h.open(ScreenId::PracticeMenu);
  h.close();
  EXPECT_TRUE(h.ended());
}

}  // namespace
}  // namespace keystorm
