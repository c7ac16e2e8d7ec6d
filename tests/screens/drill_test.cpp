// The three row drills: their layouts, the display tick, the hit test, completion and the bottom
// row's time limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "screens/Keyboard.h"
#include "screens/ScreenId.h"
#include "tests/screens/Draws.h"

namespace keystorm {
namespace {

const std::string kCompletion = "さあ、練習はそこまでにして、ゲームをやってみましょう";
const std::string kTooSlow = "遅い!!一段目からやりなおしじゃー";

// One drill's expected state after loading. Key indexes count from 1, so `first` also gives the
// initial text of "ran" and the key shown first, row.keys[first - 1].
struct Row {
  ScreenId id;
  const char* name;
  std::string keys;  // letter of drill index 1, 2, ...
  int first;         // drill index shown first
  const char* caption;
  int width, height;  // client area
  std::optional<DesktopPoint> position;
  double obj1_x, obj1_y;
};

// The home row starts at index 5, and the bottom row has no designed window position, so its
// window must report none.
const Row kRows[] = {
    {ScreenId::TopRowDrill, "top", "WQERTYUIOP", 1, "PRACTICE(１段目)", 6750, 3675,
     DesktopPoint{1920, 2640}, 2400, 960},
    {ScreenId::HomeRowDrill, "home", "ASDFGHJKL", 5, "PRACTICE(二段目)", 7440, 3810,
     DesktopPoint{2640, 3105}, 2760, 1080},
    {ScreenId::BottomRowDrill, "bottom", "ZXCVBNM", 1, "PRACTICE(三段目)", 7440, 3765, std::nullopt, 3000,
     960},
};

// Lets gtest print a Row by its name in failure messages instead of as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// References into kRows for the tests that exercise only one row.
const Row& kTop = kRows[0];
const Row& kBottom = kRows[2];

// Wraps a Harness opened on one drill and replaces its random source, so a test picks which key
// index each draw gives.
class Drill {
 public:
  explicit Drill(const Row& row) : row(row), h(app_screens()) {
    // Installed before h.open, so every draw the screen makes comes through this lambda. The
    // lambda captures `this`, so the Drill must stay where it was built.
    h.host().random().set_source([this] {
      // Takes the queued indexes front first, then repeats m_repeat forever. raw_for_index maps
      // the index to the middle of its slice, so with n = 10, index 2 becomes r = 0.15.
      const int index = m_draws.empty() ? m_repeat : m_draws.front();
      if (!m_draws.empty()) m_draws.pop_front();
      return testing::raw_for_index(index, n());
    });
    h.open(row.id);
  }

  int n() const { return int(row.keys.size()); }
  // The indexes the next hits draw, in order; after them, every draw gives `then`.
  void draws(std::vector<int> indexes, int then) {
    // Replaces any draws still pending rather than appending to them.
    m_draws.assign(indexes.begin(), indexes.end());
    m_repeat = then;
  }
  // The letter on screen, or '-' for none.
  char shown() const {
    // Finds the letter by pointer identity: obj1 shows the very Picture held by one of the
    // off-screen holder images. '?' means obj1 shows a picture that no holder of this row holds.
    const Picture* p = h.image("obj1").picture();
    if (!p) return '-';
    for (char c : row.keys) {
      if (h.image(holder_name(c)).picture() == p) return c;
    }
    return '?';
  }
  std::string sc() const { return h.text("sc"); }
  // Types the key shown, then lets the display tick run.
  void hit() {
    // With nothing shown this types '-', which matches no key; the 10 ms advance is one Timer1
    // tick, which is when the picture changes.
    h.key(shown());
    h.advance(10);
  }

  const Row& row;
  Harness h;

 private:
  // Pending draw indexes, and the index every draw gives once they run out (1 unless draws() says
  // otherwise).
  std::deque<int> m_draws;
  int m_repeat = 1;
};

// Names each parameterised instance "top", "home" or "bottom".
std::string name_of(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

class EveryRow : public ::testing::TestWithParam<Row> {};

TEST_P(EveryRow, ComesUpAsItsTableSays) {
  const Row& row = GetParam();
  Drill d(row);
  const Screen& s = d.h.screen();
  EXPECT_EQ(s.window().caption, row.caption);
  EXPECT_EQ(s.window().width, row.width);
  EXPECT_EQ(s.window().height, row.height);
  ASSERT_EQ(s.window().position.has_value(), row.position.has_value());
  if (row.position) {
    EXPECT_EQ(s.window().position->x, row.position->x);
    EXPECT_EQ(s.window().position->y, row.position->y);
  }
  EXPECT_EQ(d.sc(), "0");
  EXPECT_EQ(d.h.label("sc").align(), Align::Right);
  EXPECT_EQ(d.h.text("Label1"), "SCORE");
  EXPECT_EQ(d.h.text("ran"), std::to_string(row.first));
  EXPECT_FALSE(d.h.label("ran").visible());
  const Image& obj1 = d.h.image("obj1");
  EXPECT_EQ(obj1.picture(), nullptr);
  EXPECT_EQ(obj1.x(), row.obj1_x);
  EXPECT_EQ(obj1.y(), row.obj1_y);
  EXPECT_EQ(d.h.timer("Timer1").interval(), 10);
  EXPECT_TRUE(d.h.timer("Timer1").enabled());
  // Only the bottom row has the seconds label "tm".
  EXPECT_EQ(s.find("tm") != nullptr, row.id == ScreenId::BottomRowDrill);

  // The screen's key pictures are its row's letters and no others, all out of sight.
  int holders = 0;
  // Every Image except obj1 is a key holder named after its letter in lower case ("vtype" maps to
  // 'V'). Each holder sits at or below the client area's height, so it is out of sight, and the
  // holder count must equal the row's key count.
  for (const auto& control : s.controls()) {
    const auto* image = dynamic_cast<const Image*>(control.get());
    if (!image || image->name() == "obj1") continue;
    SCOPED_TRACE(std::string(image->name()));
    ++holders;
    EXPECT_NE(row.keys.find(char(image->name()[0] - 'a' + 'A')), std::string::npos);
    ASSERT_NE(image->picture(), nullptr);
    EXPECT_GE(image->y(), row.height);
    EXPECT_EQ(image->width(), image->designed_width());
    EXPECT_EQ(image->height(), image->designed_height());
  }
  EXPECT_EQ(holders, d.n());
}

// Before the first 10 ms tick nothing is shown and a press neither scores nor changes "ran". At
// exactly 10 ms the first key appears, and the same press then scores 100.
TEST_P(EveryRow, ShowsTheFirstKeyWithinOneTickAndNothingScoresBefore) {
  const Row& row = GetParam();
  Drill d(row);
  const char first = row.keys[row.first - 1];
  d.h.key(first);
  d.h.advance(9);
  EXPECT_EQ(d.shown(), '-');
  d.h.key(first);
  EXPECT_EQ(d.sc(), "0");
  EXPECT_EQ(d.h.text("ran"), std::to_string(row.first));
  d.h.advance(1);
  EXPECT_EQ(d.shown(), first);
  d.h.key(first);
  EXPECT_EQ(d.sc(), "100");
}

TEST_P(EveryRow, EachIndexShowsItsKeyAndThatKeyScores) {
  const Row& row = GetParam();
  Drill d(row);
  // One tick first, so a key is on screen before the loop's first hit.
  d.h.advance(10);
  for (int index = 1; index <= d.n(); ++index) {
    // Each hit's draw picks `index`, so after the tick "ran" and the picture follow it. The score
    // grows by 100 per hit: 100 * index after index hits.
    d.draws({index}, index);
    d.hit();
    ASSERT_EQ(d.h.text("ran"), std::to_string(index));
    EXPECT_EQ(d.shown(), row.keys[index - 1]) << "index " << index;
    EXPECT_EQ(d.sc(), std::to_string(100 * index));
  }
  // Shift and Caps Lock leave a letter's key code as it is, so the plain code covers them too.
}

TEST_P(EveryRow, AnyOtherKeyChangesNothing) {
  const Row& row = GetParam();
  Drill d(row);
  d.h.advance(10);
  const char first = row.keys[row.first - 1];
  // Each code is pressed and followed by a tick. The first key plus 32 is its lower-case letter,
  // which the screen must not take as that key.
  std::vector<int> others = {13, 16, 20, 27, 32, '0', '9', first + 32};  // lower case: no key code
  for (int c = 'A'; c <= 'Z'; ++c) {
    if (c != first) others.push_back(c);
  }
  for (int code : others) {
    d.h.key(code);
    d.h.advance(10);
    ASSERT_EQ(d.sc(), "0") << "key " << code;
    ASSERT_EQ(d.h.text("ran"), std::to_string(row.first)) << "key " << code;
    ASSERT_EQ(d.shown(), first) << "key " << code;
  }
}

TEST_P(EveryRow, TwoPressesBeforeATickScoreTwiceAndShowTheSecondDraw) {
  const Row& row = GetParam();
  Drill d(row);
  d.h.advance(10);
  const char first = row.keys[row.first - 1];
  // The first press draws 2 and the second draws 3, both before the picture has changed. The tick
  // then shows keys[2], the later draw, and the draws after that give 1.
  d.draws({2, 3}, 1);
  d.h.key(first);
  d.h.key(first);  // the picture has not changed yet, so this one counts too
  EXPECT_EQ(d.sc(), "200");
  EXPECT_EQ(d.shown(), first);
  d.h.advance(10);
  EXPECT_EQ(d.shown(), row.keys[2]);
}

TEST_P(EveryRow, SixtyKeysFinishTheDrillWithTheMessageThenTheTitle) {
  Drill d(GetParam());
  // Each message box stays open 3000 ms of simulated time before it returns.
  d.h.hold_messages(3000);  // the player takes a while to press OK
  d.h.advance(10);
  d.draws({}, 3);
  // Every hit draws index 3, so each hit scores 100: 59 hits reach 5900 without a message. The
  // 60th press makes 6000, and the following tick ends the drill.
  for (int i = 1; i < 60; ++i) d.hit();
  EXPECT_EQ(d.sc(), "5900");
  EXPECT_TRUE(d.h.messages().empty());
  d.h.key(d.shown());
  const double tick = d.h.now_ms() + 10;
  d.h.advance(10);
  EXPECT_EQ(d.h.messages(), std::vector<std::string>{kCompletion});
  ASSERT_EQ(d.h.screen_id(), ScreenId::Title);
  EXPECT_EQ(d.h.host().loaded_count(), 1u);
  // The title was built once OK was pressed, not before: its first tick is due 200 ms later.
  EXPECT_EQ(d.h.now_ms(), tick + 3000);
  // The clock is at tick + 3000 once OK is pressed, and the title's Timer1 is due 200 ms after
  // that.
  EXPECT_EQ(d.h.timer("Timer1").deadline(), std::chrono::milliseconds(int(tick) + 3200));
}

// Two hits between two ticks take the score from 5900 past 6000 without a tick seeing 6000; the
// drill must still end.
TEST_P(EveryRow, FinishesWhenTheScoreJumpsPastSixThousand) {
  Drill d(GetParam());
  d.h.advance(10);
  for (int i = 1; i < 60; ++i) d.hit();
  // Both presses land before any tick, so 5900 goes straight to 6100.
  d.h.key(d.shown());
  d.h.key(d.shown());
  EXPECT_EQ(d.sc(), "6100");
  EXPECT_TRUE(d.h.messages().empty());
  d.h.advance(10);
  EXPECT_EQ(d.h.messages(), std::vector<std::string>{kCompletion});
  EXPECT_EQ(d.h.screen_id(), ScreenId::Title);
}

// While the completion message is open the drill is still the open screen, and its picture is
// the key the last hit drew: the display tick ran before the completion check.
TEST_P(EveryRow, TheMessageShowsOverTheDrillWithTheLastKeyDrawn) {
  const Row& row = GetParam();
  Drill d(row);
  std::vector<std::string> seen;
  // Records, at the moment the message appears, whether the drill is still open and which key it
  // shows.
  d.h.backend().on_message([&](std::string_view) {
    if (d.h.ended() || d.h.screen_id() != row.id) {
      seen.push_back(d.h.ended() ? "ended" : std::string(d.h.screen().window().caption));
    } else {
      seen.push_back(std::string(d.h.screen().window().caption) + " " + d.shown());
    }
  });
  d.h.advance(10);
  d.draws({}, 3);
  for (int i = 1; i < 60; ++i) d.hit();
  // The final hit draws index 5, so the message must see keys[4].
  d.draws({5}, 5);
  d.hit();
  EXPECT_EQ(seen, std::vector<std::string>{std::string(row.caption) + " " + row.keys[4]});
  EXPECT_EQ(d.h.screen_id(), ScreenId::Title);
}

// r = 0 draws the first key, r just below 1 the last; neither falls outside the row.
TEST_P(EveryRow, DrawsTheFirstAndLastKeyAtTheEndsOfTheRandomRange) {
  const Row& row = GetParam();
  Drill d(row);
  d.h.advance(10);
  const struct {
    std::uint64_t raw;
    char key;
  } ends[] = {{0, row.keys.front()},
              {~std::uint64_t{0}, row.keys.back()},
              {0, row.keys.front()},
              {~std::uint64_t{0} - (std::uint64_t{1} << 11), row.keys.back()}};
  for (const auto& end : ends) {
    // Overrides the source the Drill installed, for this hit and the next.
    d.h.host().random().set_source([raw = end.raw] { return raw; });
    d.hit();
    EXPECT_EQ(d.shown(), end.key) << "raw " << end.raw;
  }
  EXPECT_EQ(d.sc(), "400");
}

// The load seeds the generator from the clock: drills opened at other moments draw other keys.
TEST_P(EveryRow, SeedsAtLoadSoTheKeysDependOnTheMoment) {
  const Row& row = GetParam();
  // Opens a fresh harness with its clock set from opened_at, types whatever each of 12 ticks
  // shows, and returns those letters. A tick whose picture matches no holder adds nothing.
  auto keys_drawn = [&](int opened_at) {
    Harness h(app_screens());
    h.backend().set_now(Time(opened_at * 1000));
    h.open(row.id);
    std::string keys;
    for (int i = 0; i < 12; ++i) {
      h.advance(10);
      for (char c : row.keys) {
        if (h.image("obj1").picture() == h.image(holder_name(c)).picture()) {
          keys += c;
          h.key(c);
          break;
        }
      }
    }
    return keys;
  };
  const std::string first = keys_drawn(1000);
  EXPECT_EQ(first, keys_drawn(1000)) << "the same moment draws the same keys";
  std::set<std::string> others;
  for (int at : {1001, 2000, 7777, 123456}) others.insert(keys_drawn(at));
  others.insert(first);
  // Five moments must give at least four distinct sequences, which allows one chance collision.
  EXPECT_GE(others.size(), 4u) << "keys drawn hardly depend on the moment the drill opened";
}

INSTANTIATE_TEST_SUITE_P(Drills, EveryRow, ::testing::ValuesIn(kRows), name_of);

TEST(TopRowDrill, ADrawOfTwoShowsQ) {
  Drill d(kTop);
  d.h.advance(10);
  // Index 2 of the top row's keys is Q.
  d.draws({2}, 2);
  d.hit();
  EXPECT_EQ(d.shown(), 'Q');
}

TEST(BottomRowDrill, VAndXAreTwoPicturesThoughTheSameSize) {
  Drill d(kBottom);
  d.h.advance(10);
  d.draws({4}, 1);
  d.hit();
  ASSERT_EQ(d.shown(), 'V');
  // V and X pictures share a size, yet pressing X does not score while V is shown; only V does.
  EXPECT_EQ(d.h.image("vtype").width(), d.h.image("xtype").width());
  EXPECT_EQ(d.h.image("vtype").height(), d.h.image("xtype").height());
  d.h.key('X');
  EXPECT_EQ(d.sc(), "100");
  d.h.key('V');
  EXPECT_EQ(d.sc(), "200");
}

TEST(BottomRowDrill, TimeLimitAtTheFiftiethSecond) {
  const struct {
    int hits;
    bool sent_back;
  } cases[] = {{50, true}, {51, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hits);
    Drill d(kBottom);
    std::vector<std::string> seen;
    d.h.backend().on_message([&](std::string_view) {
      seen.emplace_back(d.h.ended() ? std::string_view("ended") : d.h.screen().window().caption);
    });
    d.h.advance(10);
    for (int i = 0; i < c.hits; ++i) d.hit();
    // Brings the clock to 49 999 ms, one millisecond before the limit.
    d.h.advance(49'999 - int(d.h.now_ms()));
    EXPECT_EQ(d.h.text("tm"), "49");
    d.h.advance(1);
    if (c.sent_back) {
      EXPECT_EQ(d.h.messages(), std::vector<std::string>{kTooSlow});
      EXPECT_EQ(seen, std::vector<std::string>{"PRACTICE(三段目)"}) << "shown over the drill";
      EXPECT_EQ(d.h.screen_id(), ScreenId::Title);
      EXPECT_EQ(d.h.host().loaded_count(), 1u);
    } else {
      EXPECT_EQ(d.h.text("tm"), "50");
      // Past the limit the seconds keep counting, and no message comes later either.
      d.h.advance(20'000);
      EXPECT_EQ(d.h.text("tm"), "70");
      EXPECT_TRUE(d.h.messages().empty());
      EXPECT_EQ(d.h.screen_id(), ScreenId::BottomRowDrill);
    }
  }
}

TEST(BottomRowDrill, SecondsCountOnScreenFromZero) {
  Drill d(kBottom);
  const Label& tm = d.h.label("tm");
  EXPECT_EQ(tm.text(), "0");
  EXPECT_TRUE(tm.visible());
  EXPECT_EQ(tm.align(), Align::Right);
  // "tm" counts whole seconds from Timer2's 1000 ms interval: "0" at 999 ms, "1" at 1000 ms.
  EXPECT_EQ(d.h.timer("Timer2").interval(), 1000);
  d.h.advance(999);
  EXPECT_EQ(tm.text(), "0");
  d.h.advance(1);
  EXPECT_EQ(tm.text(), "1");
}

TEST(DrillVisits, EachVisitThroughTheMenuStartsFromTheLayout) {
  Harness h(app_screens());
  h.open(ScreenId::Title);
  // Two visits through the title's menu: the second must start from the layout's values again,
  // with no score, seconds or picture left over from the first.
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    h.click("Label3");  // PRACTICE
    h.click("Label3");  // 三段目の練習
    ASSERT_EQ(h.screen_id(), ScreenId::BottomRowDrill);
    EXPECT_EQ(h.text("sc"), "0");
    EXPECT_EQ(h.text("tm"), "0");
    EXPECT_EQ(h.text("ran"), "1");
    EXPECT_EQ(h.image("obj1").picture(), nullptr);
    h.advance(10);
    // Sixty shown keys at one tick each reach 6000 and return to the title, so the run ends with
    // two completion messages.
    for (int i = 0; i < 60; ++i) {
      // Whatever was drawn, type what is shown.
      for (char c : std::string("ZXCVBNM")) {
        if (h.image("obj1").picture() == h.image(holder_name(c)).picture()) {
          h.key(c);
          break;
        }
      }
      h.advance(10);
    }
    ASSERT_EQ(h.screen_id(), ScreenId::Title);
  }
  EXPECT_EQ(h.messages(), (std::vector<std::string>{kCompletion, kCompletion}));
}

}  // namespace
}  // namespace keystorm
