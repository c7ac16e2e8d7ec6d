// The typing game: the intro, lanes and key matching, misses, the level table, pause, layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Screens.h"
#include "host/Picture.h"
#include "host/headless/Harness.h"
#include "screens/Keyboard.h"
#include "screens/ScreenId.h"
#include "screens/game/GameScreen.h"
#include "tests/screens/Draws.h"

namespace keystorm {
namespace {

// The keys of lanes 1, 2 and 3 by index, as the player sees them.
constexpr std::string_view kRowKeys[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr const char* kLaneImage[] = {"obj1", "obj2", "obj3"};
constexpr const char* kIndexCell[] = {"ランダム", "ランダム2", "ランダム3"};
constexpr const char* kScrollTimer[] = {"speed1", "speed2", "speed3"};
constexpr int kLevel1Intervals[] = {400, 380, 450};

constexpr int kGoAt = 2000;
constexpr int kLanesAt = 4250;  // 2000 + 45 ticks of 50 ms
constexpr double kLaneStart = 6720;

// A game screen just opened, with the questions the tests ask of it.
struct Game {
  Game() : h(app_screens()) { h.open(ScreenId::Game); }

  // Runs the clock on to this many ms after the screen opened.
  void at(int ms) { h.advance(ms - static_cast<int>(h.now_ms())); }

  double x(int lane) const { return h.image(kLaneImage[lane - 1]).x(); }
  int index(int lane) const {
    return static_cast<int>(text_to_number(h.text(kIndexCell[lane - 1])));
  }
  const Timer& scroll_timer(int lane) const { return h.timer(kScrollTimer[lane - 1]); }
  double score() const { return text_to_number(h.text("score")); }
  // The key the lane's index cell selects.
  char key_of(int lane) const { return kRowKeys[lane - 1][index(lane) - 1]; }
  // The letter whose holder's picture the lane image shows, or 0 for none.
  char shown(int lane) const {
    const Picture* picture = h.image(kLaneImage[lane - 1]).picture();
    for (char c = 'A'; c <= 'Z'; ++c) {
      if (picture && picture == h.image(holder_name(c)).picture()) return c;
    }
    return 0;
  }
  std::string shown_keys() const { return {shown(1), shown(2), shown(3)}; }
  std::string lane_keys() const { return {key_of(1), key_of(2), key_of(3)}; }
  std::vector<int> intervals() const {
    return {scroll_timer(1).interval(), scroll_timer(2).interval(), scroll_timer(3).interval()};
  }
  // Draws every new key with this index.
  void draw(int k, int n) {
    h.host().random().set_source([raw = testing::raw_for_index(k, n)] { return raw; });
  }
  // Hits lane 1 until the score reaches `target`, all within one instant: no level check runs in
  // between, so the thresholds passed on the way are not applied. A key that fails to hit ends
  // the test rather than the loop.
  void play_to(double target) {
    ASSERT_EQ(std::fmod(target - score(), 100), 0);
    while (score() < target) {
      const double before = score();
      h.key(key_of(1));
      ASSERT_EQ(score(), before + 100) << "lane 1's key " << key_of(1) << " did not hit";
    }
  }
  // Runs the clock in 10 ms steps until `done` holds; false if a minute of play is not enough.
  template <typename F>
  bool run_until(F done) {
    for (int ms = 0; ms < 60000 && !done(); ms += 10) h.advance(10);
    return done();
  }

  Harness h;
};

class GameTest : public ::testing::Test, public Game {};

TEST_F(GameTest, IntroTurnsReadyIntoAFallingGoThenStartsQAAndZ) {
  const Label& start = h.label("start");
  EXPECT_EQ(start.text(), "ready");
  EXPECT_EQ(start.y(), 840);
  EXPECT_TRUE(h.timer("ready").enabled());
  EXPECT_FALSE(h.timer("go").enabled());
  for (int lane = 1; lane <= 3; ++lane) {
    EXPECT_EQ(h.text(kIndexCell[lane - 1]), "0");
    EXPECT_EQ(x(lane), kLaneStart);
    EXPECT_EQ(shown(lane), 0);
  }

  at(kGoAt - 1);
  EXPECT_EQ(start.text(), "ready");
  at(kGoAt);
  EXPECT_EQ(start.text(), "GO!!!!");
  EXPECT_FALSE(h.timer("ready").enabled());
  EXPECT_TRUE(h.timer("go").enabled());
  EXPECT_EQ(start.y(), 840);

  // Keys during the intro find no lane to hit.
  for (int code = 'A'; code <= 'Z'; ++code) h.key(code);
  EXPECT_EQ(h.text("score"), "100");

  for (int tick = 1; tick <= 45; ++tick) {
    at(kGoAt + 50 * tick);
    ASSERT_EQ(start.y(), 840 + 100 * tick) << "tick " << tick;
    const bool last = tick == 45;
    EXPECT_EQ(start.visible(), !last) << "tick " << tick;
    EXPECT_EQ(h.timer("go").enabled(), !last) << "tick " << tick;
    for (int lane = 1; lane <= 3; ++lane) {
      EXPECT_EQ(scroll_timer(lane).enabled(), last) << "tick " << tick;
      EXPECT_EQ(index(lane), last ? 1 : 0) << "tick " << tick;
    }
  }
  EXPECT_EQ(h.now_ms(), kLanesAt);

  at(kLanesAt + 10);
  EXPECT_EQ(shown_keys(), "QAZ");
  for (int lane = 1; lane <= 3; ++lane) EXPECT_EQ(x(lane), kLaneStart);
  EXPECT_EQ(h.text("score"), "100");
  EXPECT_EQ(h.text("level"), "1");
}

TEST_F(GameTest, SeedsAtLoadSoTheKeysDependOnTheMoment) {
  auto keys_drawn = [](int opened_at) {
    Harness g(app_screens());
    g.backend().set_now(Time(opened_at));
    g.open(ScreenId::Game);
    g.advance(kLanesAt + 10);
    std::string keys;
    for (int i = 0; i < 30; ++i) {
      const int k = static_cast<int>(text_to_number(g.text("ランダム")));
      keys += kRowKeys[0][k - 1];
      g.key(kRowKeys[0][k - 1]);
    }
    return keys;
  };
  EXPECT_NE(keys_drawn(0), keys_drawn(987654321));
}

// Each lane steps 300 to the left per tick of its own timer; the 22nd tick is a miss that costs
// 300 and sends the same key back to the lane start.
TEST(GameCrossing, TakesTwentyTwoTicksAndTheMissBringsTheSameKeyBack) {
  for (int lane = 1; lane <= 3; ++lane) {
    SCOPED_TRACE("lane " + std::to_string(lane));
    Game g;
    Harness& h = g.h;
    const int interval = kLevel1Intervals[lane - 1];
    const Image& image = h.image(kLaneImage[lane - 1]);
    h.advance(kLanesAt + 10);
    const Picture* key = image.picture();
    ASSERT_NE(key, nullptr);

    for (int tick = 1; tick <= 21; ++tick) {
      h.advance(kLanesAt + tick * interval - 1 - static_cast<int>(h.now_ms()));
      ASSERT_EQ(image.x(), kLaneStart - 300 * (tick - 1)) << "before tick " << tick;
      h.advance(1);
      ASSERT_EQ(image.x(), kLaneStart - 300 * tick) << "tick " << tick;  // 6420 ... 420
    }
    EXPECT_EQ(image.x(), 420);
    const double before = text_to_number(h.text("score"));
    h.advance(interval);
    EXPECT_EQ(image.x(), kLaneStart);
    EXPECT_EQ(text_to_number(h.text("score")), before - 300);
    EXPECT_EQ(h.text(kIndexCell[lane - 1]), "1");
    h.advance(10);
    EXPECT_EQ(image.picture(), key);
    h.advance(interval);
    EXPECT_EQ(image.x(), 6420);
  }
}

TEST(GameKeys, AHitScoresAndSendsBackOnlyItsOwnLane) {
  const struct {
    char key;
    int lane;
    int next;  // index drawn for the lane's next key
    char next_key;
  } cases[] = {{'Q', 1, 2, 'W'}, {'A', 2, 9, 'L'}, {'Z', 3, 4, 'V'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key));
    Game game;
    Harness& g = game.h;
    g.advance(kLanesAt + 2000);  // every lane has left the start
    double before[3];
    for (int lane = 1; lane <= 3; ++lane) {
      before[lane - 1] = g.image(kLaneImage[lane - 1]).x();
      ASSERT_LT(before[lane - 1], kLaneStart);
    }
    const int n = static_cast<int>(kRowKeys[c.lane - 1].size());
    g.host().random().set_source([raw = testing::raw_for_index(c.next, n)] { return raw; });
    const Image& image = g.image(kLaneImage[c.lane - 1]);
    const Picture* old_picture = image.picture();

    g.key(c.key);
    EXPECT_EQ(g.text("score"), "200");
    EXPECT_EQ(text_to_number(g.text(kIndexCell[c.lane - 1])), c.next);
    for (int lane = 1; lane <= 3; ++lane) {
      EXPECT_EQ(g.image(kLaneImage[lane - 1]).x(), lane == c.lane ? kLaneStart : before[lane - 1])
          << "lane " << lane;
    }
    EXPECT_EQ(image.picture(), old_picture);  // the refresh tick shows the new key, not the hit
    g.advance(10);
    EXPECT_EQ(image.picture(), g.image(holder_name(c.next_key)).picture());
    EXPECT_EQ(image.x(), kLaneStart);
  }
}

// Every entry of the three key tables: its index shows its own letter in its lane, that letter
// hits there and sends only that lane back, and no other letter hits anything.
TEST_F(GameTest, EveryLetterHitsInItsOwnLaneAndNowhereElse) {
  at(kLanesAt + 10);
  for (int lane = 1; lane <= 3; ++lane) {
    const std::string_view keys = kRowKeys[lane - 1];
    const int n = int(keys.size());
    for (int v = 1; v <= n; ++v) {
      const char letter = keys[v - 1];
      SCOPED_TRACE(std::string("lane ") + std::to_string(lane) + " index " + std::to_string(v) +
                   " " + letter);
      draw(v, n);
      h.key(key_of(lane));
      ASSERT_EQ(index(lane), v);
      h.advance(10);
      EXPECT_EQ(shown(lane), letter) << "the picture of index " << v;
      h.advance(460);  // every lane steps at least once at level 1's intervals
      ASSERT_LT(x(lane), kLaneStart);

      const double xs[] = {x(1), x(2), x(3)};
      const std::string indexes =
          h.text(kIndexCell[0]) + h.text(kIndexCell[1]) + h.text(kIndexCell[2]);
      const double points = score();
      for (char c = 'A'; c <= 'Z'; ++c) {
        if (c == key_of(1) || c == key_of(2) || c == key_of(3)) continue;
        h.key(c);
        ASSERT_EQ(score(), points) << c << " hit something";
        ASSERT_EQ(h.text(kIndexCell[0]) + h.text(kIndexCell[1]) + h.text(kIndexCell[2]), indexes)
            << c;
      }
      h.key(letter);
      EXPECT_EQ(score(), points + 100) << letter << " does not hit";
      for (int other = 1; other <= 3; ++other) {
        EXPECT_EQ(x(other), other == lane ? kLaneStart : xs[other - 1]) << "lane " << other;
      }
    }
  }
}

TEST_F(GameTest, WrongKeysCostNothing) {
  at(kLanesAt + 1000);
  const double x1 = x(1), x2 = x(2), x3 = x(3);
  // Q, A and Z are shown: every other letter, a lower-case code and keys that are no letters.
  for (int code = 'A'; code <= 'Z'; ++code) {
    if (code != 'Q' && code != 'A' && code != 'Z') h.key(code);
  }
  for (int code : {int('q'), int('a'), 13, 27, 32, 0, 0xFFFF}) h.key(code);
  EXPECT_EQ(h.text("score"), "100");
  EXPECT_EQ(lane_keys(), "QAZ");
  EXPECT_EQ(x(1), x1);
  EXPECT_EQ(x(2), x2);
  EXPECT_EQ(x(3), x3);
}

TEST_F(GameTest, ARepeatedKeyHitsAgainWhenTheSameKeyIsDrawn) {
  at(kLanesAt + 10);
  draw(1, 10);
  for (int repeat = 0; repeat < 3; ++repeat) h.key('Q');
  EXPECT_EQ(h.text("score"), "400");
  EXPECT_EQ(key_of(1), 'Q');
  draw(5, 10);
  h.key('Q');
  h.key('Q');  // the lane now waits for T
  EXPECT_EQ(h.text("score"), "500");
  EXPECT_EQ(key_of(1), 'T');
}

TEST_F(GameTest, NewKeysSpanTheWholeRow) {
  // The generator's two ends: 0 draws index 1, its largest value (just under 1) draws the last.
  const struct {
    std::uint64_t raw;
    const char* keys;  // lanes 1, 2, 3
  } cases[] = {{0, "QAZ"}, {std::numeric_limits<std::uint64_t>::max(), "PLM"}};
  at(kLanesAt + 10);
  for (const auto& c : cases) {
    h.host().random().set_source([raw = c.raw] { return raw; });
    for (int lane = 1; lane <= 3; ++lane) h.key(key_of(lane));
    EXPECT_EQ(lane_keys(), c.keys);
    h.advance(10);
    EXPECT_EQ(shown_keys(), c.keys);
  }
}

TEST_F(GameTest, ALateHitCountsInFullAndANegativeScoreKeepsPlaying) {
  // Lane 2 misses first, at 4250 + 22 * 380; lane 1 then stands at 420, its last chance.
  at(kLanesAt + 22 * 380);
  EXPECT_EQ(h.text("score"), "-200");
  at(kLanesAt + 21 * 400);
  EXPECT_EQ(x(1), 420);
  h.key(key_of(1));
  EXPECT_EQ(h.text("score"), "-100");
  EXPECT_EQ(x(1), kLaneStart);
  at(kLanesAt + 22 * 400);
  EXPECT_EQ(x(1), 6420);
  at(kLanesAt + 22 * 450);  // lane 3's miss
  EXPECT_EQ(h.text("score"), "-400");
  for (int lane = 1; lane <= 3; ++lane) EXPECT_TRUE(scroll_timer(lane).enabled());
  EXPECT_EQ(h.text("level"), "1");
}

struct LevelRow {
  double score;
  const char* level;
  std::vector<int> intervals;  // speed1, speed2, speed3
};

const LevelRow kLevelRows[] = {
    {3500, "2", {380, 350, 430}},  {8000, "3", {340, 310, 400}},  {14000, "4", {300, 280, 370}},
    {19000, "5", {270, 260, 330}}, {24000, "6", {230, 238, 300}}, {30000, "7", {200, 250, 150}},
    {37000, "8", {180, 150, 260}}, {45000, "9", {180, 130, 210}}, {60000, "MAX", {120, 210, 80}},
    {80000, "鉄人", {60, 40, 20}},
};

TEST(GameLevels, EachRowAppliesWhenAHitLandsOnItsScore) {
  for (const LevelRow& row : kLevelRows) {
    SCOPED_TRACE(row.level);
    Game g;
    g.at(kLanesAt + 10);
    // 100 short, having passed the lower thresholds between two checks: none applies.
    g.play_to(row.score - 100);
    g.h.advance(10);
    EXPECT_EQ(g.h.text("level"), "1");
    EXPECT_EQ(g.intervals(), (std::vector<int>{400, 380, 450}));
    g.h.key(g.key_of(1));
    g.h.advance(10);
    EXPECT_EQ(g.h.text("level"), row.level);
    EXPECT_EQ(g.intervals(), row.intervals);
  }
}

TEST(GameLevels, EachRowAppliesWhenAMissLandsOnItsScore) {
  for (const LevelRow& row : kLevelRows) {
    SCOPED_TRACE(row.level);
    Game g;
    g.at(kLanesAt + 10);
    g.play_to(row.score + 300);
    ASSERT_TRUE(g.run_until([&] { return g.score() != row.score + 300; }));
    ASSERT_EQ(g.score(), row.score);
    g.h.advance(10);
    EXPECT_EQ(g.h.text("level"), row.level);
    EXPECT_EQ(g.intervals(), row.intervals);
  }
}

TEST_F(GameTest, TheLevelGoesDownAgainButNeverBackToOne) {
  at(kLanesAt + 10);
  play_to(8000);
  h.advance(10);
  EXPECT_EQ(h.text("level"), "3");
  // Fifteen misses bring the score back to 3500.
  ASSERT_TRUE(run_until([&] { return score() <= 3500; }));
  ASSERT_EQ(score(), 3500);
  h.advance(10);
  EXPECT_EQ(h.text("level"), "2");
  EXPECT_EQ(intervals(), (std::vector<int>{380, 350, 430}));
  ASSERT_TRUE(run_until([&] { return score() <= 2000; }));
  EXPECT_EQ(h.text("level"), "2");
  EXPECT_EQ(intervals(), (std::vector<int>{380, 350, 430}));
}

// The check writes the same row every 10 ms while the score stays on it; that must not restart
// the scroll timers, or the lanes would stand still until the next hit.
TEST_F(GameTest, LanesKeepMovingWhileTheScoreStaysOnAThreshold) {
  at(kLanesAt + 10);
  play_to(3500);
  h.advance(10);
  ASSERT_EQ(h.text("level"), "2");
  std::vector<double> steps;  // when lane 1 moved
  double last_x = x(1);
  for (int ms = 0; ms < 3000; ++ms) {
    h.advance(1);
    if (x(1) != last_x) {
      EXPECT_EQ(x(1), last_x - 300);
      steps.push_back(h.now_ms());
      last_x = x(1);
    }
  }
  EXPECT_EQ(score(), 3500);
  EXPECT_EQ(h.text("level"), "2");
  ASSERT_GE(steps.size(), 7u);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], 380);
}

TEST_F(GameTest, PauseStopsOnlyTheLanesAndAHitStillCounts) {
  at(kLanesAt + 2000);
  h.click("Label2");
  EXPECT_TRUE(h.label("PS").visible());
  EXPECT_EQ(h.text("PS"), "休憩中");
  for (int lane = 1; lane <= 3; ++lane) EXPECT_FALSE(scroll_timer(lane).enabled());
  for (const char* name : {"sc", "Timer1", "Timer2", "Timer3"})
    EXPECT_TRUE(h.timer(name).enabled());
  const double x1 = x(1), x2 = x(2), x3 = x(3);
  h.advance(3000);
  EXPECT_EQ(x(1), x1);
  EXPECT_EQ(x(2), x2);
  EXPECT_EQ(x(3), x3);

  draw(3, 9);
  h.key('A');
  EXPECT_EQ(h.text("score"), "200");
  EXPECT_EQ(x(2), kLaneStart);
  h.advance(10);
  EXPECT_EQ(shown(2), 'D');
  EXPECT_EQ(x(1), x1);
  EXPECT_EQ(x(3), x3);

  // A second "PAUSE" changes nothing.
  h.click("Label2");
  EXPECT_TRUE(h.label("PS").visible());
  for (int lane = 1; lane <= 3; ++lane) EXPECT_FALSE(scroll_timer(lane).enabled());
  h.advance(1000);
  EXPECT_EQ(x(1), x1);

  const double resumed_at = h.now_ms();
  h.click("PS");
  EXPECT_FALSE(h.label("PS").visible());
  for (int lane = 1; lane <= 3; ++lane) EXPECT_TRUE(scroll_timer(lane).enabled());
  at(static_cast<int>(resumed_at) + 399);
  EXPECT_EQ(x(1), x1);
  at(static_cast<int>(resumed_at) + 400);
  EXPECT_EQ(x(1), x1 - 300);  // from where it stood
  EXPECT_EQ(x(2), kLaneStart - 300);
  EXPECT_EQ(x(3), x3);
  at(static_cast<int>(resumed_at) + 450);
  EXPECT_EQ(x(3), x3 - 300);
}

TEST_F(GameTest, APauseDuringTheIntroLetsTheLanesStartUnderTheNotice) {
  at(1000);
  h.click("Label2");
  at(kLanesAt);
  EXPECT_FALSE(h.label("start").visible());
  EXPECT_TRUE(h.label("PS").visible());
  for (int lane = 1; lane <= 3; ++lane) EXPECT_TRUE(scroll_timer(lane).enabled());
  at(kLanesAt + 400);
  EXPECT_EQ(x(1), 6420);
  h.click("PS");
  EXPECT_FALSE(h.label("PS").visible());
  at(kLanesAt + 800);
  EXPECT_EQ(x(1), 6120);  // the resume kept the rhythm
}

// "PAUSE" then "休憩中" during the intro starts the scroll timers while the lanes have no key:
// the empty lanes stay put and cost nothing.
TEST_F(GameTest, LanesWithoutAKeyNeitherMoveNorMiss) {
  at(500);
  h.click("Label2");
  at(1000);
  h.click("PS");
  for (int lane = 1; lane <= 3; ++lane) ASSERT_TRUE(scroll_timer(lane).enabled());
  at(kLanesAt - 1);
  for (int lane = 1; lane <= 3; ++lane) {
    EXPECT_EQ(x(lane), kLaneStart);
    EXPECT_EQ(index(lane), 0);
  }
  EXPECT_EQ(h.text("score"), "100");
  // Lane 1's timer runs since 1000: its first tick with a key comes at 4600.
  at(kLanesAt + 10);
  EXPECT_EQ(shown_keys(), "QAZ");
  EXPECT_EQ(x(1), kLaneStart);
  at(4600);
  EXPECT_EQ(x(1), 6420);
  at(4600 + 21 * 400);
  EXPECT_EQ(x(1), kLaneStart);        // its first miss, a full crossing after the intro
  EXPECT_EQ(score(), 100 - 300 * 2);  // lane 2 missed before it, at 4420 + 21 * 380
}

TEST_F(GameTest, WindowAndTimersAsLaidOut) {
  const WindowSpec& w = h.screen().window();
  EXPECT_EQ(w.caption, "GAME SCREEN");
  EXPECT_EQ(w.width, 8490);
  EXPECT_EQ(w.height, 6585);
  ASSERT_TRUE(w.position.has_value());
  EXPECT_EQ(w.position->x, 1215);
  EXPECT_EQ(w.position->y, 1485);

  const struct {
    const char* name;
    int interval;
    bool on;
  } timers[] = {{"sc", 10, true},       {"speed3", 450, false}, {"speed2", 380, false},
                {"speed1", 400, false}, {"Timer3", 10, true},   {"Timer2", 10, true},
                {"Timer1", 10, true},   {"go", 50, false},      {"ready", 2000, true}};
  for (const auto& t : timers) {
    EXPECT_EQ(h.timer(t.name).interval(), t.interval) << t.name;
    EXPECT_EQ(h.timer(t.name).enabled(), t.on) << t.name;
  }
  EXPECT_EQ(h.screen().timers().size(), std::size(timers));
}

TEST_F(GameTest, DrawnInTheListedStackingOrder) {
  const std::vector<std::string_view> stacking = {
      "PS",     "Label2", "obj3",   "obj2",   "obj1",   "title",  "Image1", "Line17",
      "Line16", "Label5", "Line15", "Line14", "Line13", "Line12", "Line11", "Line10",
      "Line9",  "Line8",  "Line7",  "level",  "Label3", "score",  "Label1", "Line6",
      "Line5",  "start",  "Line4",  "Line3",  "Line2",  "Line1"};
  const std::set<std::string_view> listed(stacking.begin(), stacking.end());
  const Screen& s = h.screen();
  std::vector<std::string_view> drawn;
  for (const auto& control : s.controls()) {
    if (listed.contains(control->name())) {
      drawn.push_back(control->name());
      continue;
    }
    // Whatever else the table holds is never drawn: timers, hidden cells, out-of-sight holders.
    SCOPED_TRACE(std::string(control->name()));
    if (const auto* label = dynamic_cast<const Label*>(control.get())) {
      EXPECT_FALSE(label->visible());
    } else if (const auto* image = dynamic_cast<const Image*>(control.get())) {
      EXPECT_TRUE(image->x() >= 8880 || image->y() >= 6600);
    } else {
      EXPECT_EQ(control->kind(), ControlKind::Timer);
    }
  }
  EXPECT_EQ(drawn, stacking);
}

TEST_F(GameTest, ScoreAndLevelAreRightAligned) {
  for (const auto& control : h.screen().controls()) {
    const auto* label = dynamic_cast<const Label*>(control.get());
    if (!label) continue;
    const bool right = label->name() == "score" || label->name() == "level";
    EXPECT_EQ(label->align(), right ? Align::Right : Align::Left) << label->name();
  }
  // Their texts end at 4455 and 7575 whatever their length.
  EXPECT_EQ(h.label("score").rect().right(), 4455);
  EXPECT_EQ(h.label("level").rect().right(), 7575);
}

// The holders keep the whole alphabet, each sized to its own picture and out of sight even at
// that size, so a lane image that takes a picture takes the size the table promises.
TEST(GameLayout, HoldsEveryLetterOutOfSight) {
  std::set<char> letters;
  for (const ControlSpec& control : kGameLayout.controls) {
    const auto* image = std::get_if<ImageSpec>(&control);
    if (!image || !holder_letter(image->name)) continue;
    SCOPED_TRACE(std::string(image->name));
    const char letter = image->name[0];
    letters.insert(letter);
    EXPECT_EQ(image->picture, "keys/" + std::string(1, letter) + ".gif");
    const Asset* asset = find_asset(image->picture);
    ASSERT_NE(asset, nullptr);
    const PixelSize px = picture_size(asset->bytes);
    EXPECT_EQ(image->width, px.width * kTwipsPerPixel);
    EXPECT_EQ(image->height, px.height * kTwipsPerPixel);
    EXPECT_TRUE(image->x >= 8880 || image->y >= 6600);
  }
  EXPECT_EQ(letters.size(), 26u);
  EXPECT_EQ(*letters.begin(), 'a');
  EXPECT_EQ(*letters.rbegin(), 'z');
}

TEST_F(GameTest, WidestKeyAtTheLaneStartStaysInsideTheWindow) {
  at(kLanesAt + 10);
  draw(2, 10);
  h.key('Q');
  h.advance(10);
  ASSERT_EQ(shown(1), 'W');
  EXPECT_EQ(h.image("obj1").rect(), (Rect{kLaneStart, 720, 1215, 885}));
}

}  // namespace
}  // namespace keystorm
