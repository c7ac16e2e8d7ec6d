// Auto-repeat through the real SDL backend, as a player holding a key down sees it: each repeat
// scores while the drill keeps showing the held key. The drill draws at random, so a repeat
// scores only when the draw repeats the key; with the draws fixed by a seed (e2e_seeded_drill)
// the test knows where that happens. It types the row up to the first key the drill draws again,
// holds that key down through XTest with the X server's auto-repeat on, and checks every
// repeat the drill drew the key for scored 100.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/Random.h"
#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {
namespace {

constexpr std::string_view kDrill = "PRACTICE(１段目)";
constexpr std::string_view kRow = "WQERTYUIOP";  // the drill's index 1 to 10
constexpr int kFirstIndex = 1;                   // ran's text as the drill opens
constexpr int kPoints = 100;
// Its draws: four keys typed, then the fifth drawn three times more.
constexpr std::uint64_t kSeed = 176;

// The keys the drill asks for, drawn as it draws them: 1 + the whole part of r x 10.
struct Plan {
  std::string typed;  // one key each, every one a hit that draws another key
  char held = 0;      // then this one, drawn again `again` times in a row
  int again = 0;
};

Plan plan_for(std::uint64_t seed) {
  Random random;
  random.seed(seed);
  const auto draw = [&] { return static_cast<int>(random.next() * double(kRow.size())) + 1; };
  Plan plan;
  int shown = kFirstIndex;
  for (int drawn = draw(); drawn != shown; drawn = draw()) {
    plan.typed += kRow[shown - 1];
    shown = drawn;
  }
  plan.held = kRow[shown - 1];
  for (plan.again = 1; draw() == shown;) ++plan.again;
  return plan;
}

struct KeyLine {
  char key, on;
  int score;
};

// What the drill has written so far: its key-downs with their effect, and the letter it shows.
struct Report {
  std::vector<KeyLine> keys;
  char shows = 0;
};

Report read_report(const std::string& text) {
  Report report;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    KeyLine k{};
    char shows = 0;
    if (std::sscanf(line.c_str(), "key %c on %c score %d", &k.key, &k.on, &k.score) == 3) {
      report.keys.push_back(k);
    } else if (std::sscanf(line.c_str(), "shows %c", &shows) == 1) {
      report.shows = shows;
    }
  }
  return report;
}

std::string lower(char letter) {
  return std::string(1, static_cast<char>(letter - 'A' + 'a'));
}

TEST(AutoRepeat, HeldKeyScoresOnEveryRepeatWhileTheDrillDrawsItAgain) {
  const Plan plan = plan_for(kSeed);
  ASSERT_GE(plan.again, 2) << "the seed no longer draws a key three times in a row";

  Session::Options options;
  options.binary = KEYSTORM_SEEDED_DRILL;
  options.args = {std::to_string(kSeed)};
  Session s(options);
  // Slow repeats next to the drill's 10 ms display tick: the picture has moved on long before
  // the next repeat comes, as with a player's keyboard.
  s.key_repeat(150ms, 60ms);
  const auto window = s.wait_window(kDrill);
  ASSERT_TRUE(window) << "stderr: " << s.game_stderr();
  const auto report = [&] { return read_report(s.game_stderr()); };

  for (std::size_t i = 0; i < plan.typed.size(); ++i) {
    const char letter = plan.typed[i];
    ASSERT_TRUE(s.wait_until([&] { return report().shows == letter; }))
        << "the drill never showed " << letter << "; stderr: " << s.game_stderr();
    s.key(*window, lower(letter));
    ASSERT_TRUE(s.wait_until([&] { return report().keys.size() == i + 1; }));
    EXPECT_EQ(report().keys[i].score, kPoints * int(i + 1)) << "key " << letter;
  }

  ASSERT_TRUE(s.wait_until([&] { return report().shows == plan.held; }));
  const std::size_t before = report().keys.size();
  const std::size_t hits = 1 + std::size_t(plan.again);  // the press, then `again` repeats
  s.focus(*window);
  s.key_event(lower(plan.held), true);
  // One repeat more than score: it comes once the drill has moved on.
  const bool repeated = s.wait_until([&] { return report().keys.size() > before + hits; });
  s.key_event(lower(plan.held), false);
  ASSERT_TRUE(repeated) << "held down, " << plan.held << " came " << report().keys.size() - before
                        << " times, not " << hits + 1
                        << " or more: auto-repeats were lost; stderr: " << s.game_stderr();

  const Report r = report();
  for (std::size_t i = 0; i < hits; ++i) {
    const KeyLine& k = r.keys[before + i];
    SCOPED_TRACE(i == 0 ? "the press" : "repeat " + std::to_string(i));
    EXPECT_EQ(k.key, plan.held);
    EXPECT_EQ(k.on, plan.held);
    EXPECT_EQ(k.score, kPoints * int(before + i + 1));
  }
  // Every repeat, then and after: 100 when it came on its own picture, nothing on another.
  for (std::size_t i = before; i < r.keys.size(); ++i) {
    SCOPED_TRACE("key-down " + std::to_string(i - before) + " of the hold");
    const int previous = i == 0 ? 0 : r.keys[i - 1].score;
    EXPECT_EQ(r.keys[i].score - previous, r.keys[i].on == r.keys[i].key ? kPoints : 0);
  }
  s.close(*window);
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace keystorm::e2e
