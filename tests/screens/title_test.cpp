// The title screen: start-up, the bounce, and its two entries.
#include <gtest/gtest.h>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

class TitleTest : public ::testing::Test {
 protected:
  TitleTest() : h(app_screens()) { h.open(ScreenId::Title); }
  double title_x() const { return h.label("Label1").x(); }
  bool moving_right() const { return h.timer("Timer1").enabled(); }
  bool moving_left() const { return h.timer("Timer2").enabled(); }

  Harness h;
};

TEST_F(TitleTest, StartsWithTheTitleScreenFromItsTable) {
  const Screen& s = h.screen();
  EXPECT_EQ(s.id(), ScreenId::Title);
  EXPECT_EQ(s.window().caption, "KEYSTORM ver1.0");
  EXPECT_EQ(s.window().width, 7695);
  EXPECT_EQ(s.window().height, 5850);
  EXPECT_FALSE(s.window().position.has_value());
  EXPECT_EQ(title_x(), 1440);
  EXPECT_EQ(h.label("Label1").y(), 360);
  EXPECT_EQ(h.text("Label3"), "PRACTICE");
  EXPECT_EQ(h.text("Label2"), "TYPE GAME");
  EXPECT_TRUE(moving_right());
  EXPECT_FALSE(moving_left());
}

TEST_F(TitleTest, BouncesThroughTheWorkedSequence) {
  // x after each of the first 36 ticks, 200 ms apart; turns at ticks 6, 21 and 36.
  const double expected[36] = {1610, 1780, 1950, 2120, 2290, 2460,                    // 1-6
                               2290, 2120, 1950, 1780, 1610, 1440, 1270, 1100, 930,   // 7-15
                               760,  590,  420,  250,  80,   -90,                     // 16-21
                               80,   250,  420,  590,  760,  930,  1100, 1270, 1440,  // 22-30
                               1610, 1780, 1950, 2120, 2290, 2460};                   // 31-36
  // Each tick moves the title 170 units: it goes from 1440 to 1610 at tick 1 and reaches 2460 at
  // tick 6, then takes 15 steps left to -90 at tick 21, then 15 steps right back to 2460 at tick
  // 36.
  for (int tick = 1; tick <= 36; ++tick) {
    h.advance(200);
    ASSERT_EQ(title_x(), expected[tick - 1]) << "tick " << tick;
    ASSERT_NE(moving_right(), moving_left()) << "exactly one timer on, tick " << tick;
    // Timer2 is expected on from the tick that reaches 2460 until the one that reaches -90, and
    // again at tick 36 when the right end is met a second time.
    EXPECT_EQ(moving_left(), (tick >= 6 && tick < 21) || tick == 36) << "tick " << tick;
  }
  EXPECT_EQ(h.label("Label1").y(), 360);
}

TEST_F(TitleTest, KeepsASteadyRhythmThroughATurn) {
  // 1200 ms is six ticks, ending at 2460; the next move still comes a full 200 ms later, one step
  // of 170 back to 2290, so the turn neither skips nor adds a tick.
  h.advance(1200);
  EXPECT_EQ(title_x(), 2460);
  h.advance(199);
  EXPECT_EQ(title_x(), 2460);
  h.advance(1);
  EXPECT_EQ(title_x(), 2290);
}

TEST_F(TitleTest, EntriesMoveAndEveryVisitStartsAfresh) {
  const struct {
    const char* entry;
    ScreenId opens;
  } cases[] = {{"Label3", ScreenId::PracticeMenu}, {"Label2", ScreenId::Game}};
  for (const auto& c : cases) {
    Harness fresh(app_screens());
    fresh.open(ScreenId::Title);
    fresh.advance(1400);  // mid-motion
    fresh.click(c.entry);
    EXPECT_EQ(fresh.screen_id(), c.opens) << c.entry;
    EXPECT_EQ(fresh.host().loaded_count(), 1u);
  }
}

TEST_F(TitleTest, AVisitAfterLeavingStartsAtTheLayoutPosition) {
  h.advance(1400);
  h.click("Label3");
  // What a finished drill does: unload itself, then show the title.
  h.move_to(ScreenId::Title);
  EXPECT_EQ(h.screen_id(), ScreenId::Title);
  // On return the label is back at its layout x of 1440 with Timer1 on, not where the motion stood
  // after 1400 ms, and one tick later it reads 1610.
  EXPECT_EQ(title_x(), 1440);
  EXPECT_TRUE(moving_right());
  h.advance(200);
  EXPECT_EQ(title_x(), 1610);
}

TEST_F(TitleTest, OtherClicksAndKeysDoNothing) {
  h.advance(200);
  for (const char* name : {"Label4", "Label5", "Label1", "Label6"}) h.click(name);
  h.click_at(100, 4000);  // background
  for (int code : {int('A'), int('Q'), 13, 27, 32}) h.key(code);
  EXPECT_EQ(h.screen_id(), ScreenId::Title);
  EXPECT_EQ(title_x(), 1610);
  EXPECT_TRUE(moving_right());
  EXPECT_FALSE(h.ended());
}

TEST(StartUp, GameOverScreenEndsTheProgramAfterTwoSeconds) {
  Harness h(app_screens());
  h.open(ScreenId::GameOver);
  EXPECT_EQ(h.screen().window().caption, "GAME OVER");
  EXPECT_EQ(h.text("Label1"), "GAME OVER");
  h.advance(1999);
  EXPECT_FALSE(h.ended());
  h.advance(1);
  EXPECT_TRUE(h.ended());
}

}  // namespace
}  // namespace keystorm
