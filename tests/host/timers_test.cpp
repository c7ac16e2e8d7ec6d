// The timer contract: first tick one interval after switching on, a steady rhythm, one tick
// after a stall, and which writes restart the count.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "tests/host/Fixture.h"

namespace keystorm::testing {
namespace {

using Lines = std::vector<std::string>;

const ControlSpec kClockControls[] = {
    TimerSpec{.name = "A", .interval = 100, .enabled = true},
    TimerSpec{.name = "B", .interval = 100, .enabled = true},
    TimerSpec{.name = "Fast", .interval = 30, .enabled = false},
};
const Layout kClockLayout{.window = {.caption = "clock", .width = 1500, .height = 1500},
                          .controls = kClockControls};

// One screen with timers A and B (100 ms, on) and Fast (30 ms, off), all logging their ticks.
// `script` runs once, on the tick of A at the given time, to change the timers mid-run.
class TimerTest : public ::testing::Test {
 protected:
  void open(std::function<void(Probe&)> setup = {}) {
    m_harness = std::make_unique<Harness>(
        Host::ScreenTable{{fixture_id(1), [this, setup](Host& host) {
                             auto probe = std::make_unique<Probe>(host, kClockLayout, m_log);
                             for (auto name : {"A", "B", "Fast"}) probe->log_ticks(host, name);
                             if (setup) setup(*probe);
                             return probe;
                           }}});
    m_harness->open(fixture_id(1));
  }
  Probe& probe() { return static_cast<Probe&>(m_harness->screen()); }
  Timer& timer(const char* name) { return m_harness->timer(name); }
  // Runs `action` at exactly `ms` of virtual time, between ticks.
  void at(int ms, const std::function<void()>& action) {
    m_harness->advance(ms - static_cast<int>(m_harness->now_ms()));
    action();
  }
  Lines ticks_of(const std::string& name) {
    Lines out;
    for (const auto& line : m_log.lines)
      if (line.rfind(name + "@", 0) == 0) out.push_back(line);
    return out;
  }

  Log m_log;
  std::unique_ptr<Harness> m_harness;
};

TEST_F(TimerTest, FirstTickOneIntervalAfterOpeningThenSteadyWithoutDrift) {
  open();
  // Advance in odd steps that never land on a deadline: the rhythm must not care.
  for (int i = 0; i < 73; ++i) m_harness->advance(7);
  EXPECT_EQ(ticks_of("A"), (Lines{"A@100", "A@200", "A@300", "A@400", "A@500"}));
}

TEST_F(TimerTest, DueTicksComeInDeadlineOrderTiesInLayoutOrder) {
  open([](Probe& p) { p.set_interval(p.timer("B"), 50); });
  m_harness->advance(100);
  // B (50 ms) is due first; at 100 both are due and A stands before B in the table.
  EXPECT_EQ(m_log.lines, (Lines{"B@50", "A@100", "B@100"}));
}

TEST_F(TimerTest, SwitchingOnCountsFromThatMoment) {
  open();
  at(40, [&] { probe().set_enabled(timer("Fast"), true); });
  m_harness->advance(60);
  EXPECT_EQ(ticks_of("Fast"), (Lines{"Fast@70", "Fast@100"}));
}

TEST_F(TimerTest, SwitchingOnARunningTimerChangesNothing) {
  open();
  at(150, [&] { probe().set_enabled(timer("A"), true); });
  m_harness->advance(150);
  EXPECT_EQ(ticks_of("A"), (Lines{"A@100", "A@200", "A@300"}));
}

TEST_F(TimerTest, OffThenOnStartsAFreshCount) {
  open();
  at(150, [&] { probe().set_enabled(timer("A"), false); });
  at(170, [&] { probe().set_enabled(timer("A"), true); });
  m_harness->advance(200);
  EXPECT_EQ(ticks_of("A"), (Lines{"A@100", "A@270", "A@370"}));
}

TEST_F(TimerTest, WritingTheSameIntervalKeepsTheRhythm) {
  // A level check that writes the same interval every 10 ms must not hold the timer still.
  open([](Probe& p) {
    p.set_interval(p.timer("Fast"), 10);
    p.set_enabled(p.timer("Fast"), true);
    p.on_tick("Fast", [&p] { p.set_interval(p.timer("A"), 100); });
  });
  m_harness->advance(300);
  EXPECT_EQ(ticks_of("A"), (Lines{"A@100", "A@200", "A@300"}));
}

TEST_F(TimerTest, ANewIntervalRestartsTheCount) {
  open();
  at(150, [&] { probe().set_interval(timer("A"), 250); });
  m_harness->advance(500);
  EXPECT_EQ(ticks_of("A"), (Lines{"A@100", "A@400", "A@650"}));
}

TEST_F(TimerTest, AnIntervalWrittenWhileOffTakesEffectWhenSwitchedOn) {
  open();
  at(10, [&] { probe().set_interval(timer("Fast"), 40); });
  at(20, [&] { probe().set_enabled(timer("Fast"), true); });
  m_harness->advance(80);
  EXPECT_EQ(ticks_of("Fast"), (Lines{"Fast@60", "Fast@100"}));
}

TEST_F(TimerTest, AfterAStallOneTickThenTheRhythmFromThen) {
  // The first tick of A opens a message box that the player leaves open for 350 ms.
  open([](Probe& p) {
    p.on_tick("A", [&p, shown = false]() mutable {
      p.log().add("A");
      if (!std::exchange(shown, true)) p.message_ok("wait");
    });
  });
  m_harness->hold_messages(350);
  m_harness->advance(100);  // A's tick at 100 returns at 450
  EXPECT_EQ(m_harness->now_ms(), 450);
  m_harness->advance(200);
  // During the box nothing ran; B, due four times meanwhile, ticks once at 450, then every 100.
  EXPECT_EQ(ticks_of("B"), (Lines{"B@450", "B@550", "B@650"}));
  // A ticked at 100 and was due again at 200, long past: once at 450, then 550 and 650.
  EXPECT_EQ(std::count(m_log.lines.begin(), m_log.lines.end(), "A"), 4);
}

TEST_F(TimerTest, ATickSwitchedOffByAnEarlierTickOfTheSameBatchIsNotDelivered) {
  open([](Probe& p) { p.on_tick("A", [&p] { p.set_enabled(p.timer("B"), false); }); });
  m_harness->advance(300);
  EXPECT_TRUE(ticks_of("B").empty());
}

// The window's first frame shows 60 ms after the screen opens: timers count from then, whether
// on in the table, switched on in the load handler or switched on before the frame shows.
TEST_F(TimerTest, TimersCountFromTheFirstFrameOnTheScreen) {
  m_harness = std::make_unique<Harness>(Host::ScreenTable{
      {fixture_id(1), [this](Host& host) {
         auto probe = std::make_unique<Probe>(host, kClockLayout, m_log);
         for (auto name : {"A", "B", "Fast"}) probe->log_ticks(host, name);
         probe->on_load([p = probe.get()] { p->set_interval(p->timer("B"), 50); });
         return probe;
       }}});
  m_harness->show_after(60);
  m_harness->open(fixture_id(1));
  m_harness->advance(20);
  probe().set_enabled(timer("Fast"), true);
  m_harness->advance(180);
  EXPECT_EQ(ticks_of("A"), (Lines{"A@160"}));
  EXPECT_EQ(ticks_of("B"), (Lines{"B@110", "B@160"}));
  EXPECT_EQ(ticks_of("Fast"), (Lines{"Fast@90", "Fast@120", "Fast@150", "Fast@180"}));
}

// A screen opened by a handler waits for its own first frame; the screen it replaced is gone.
TEST_F(TimerTest, AScreenOpenedLaterAlsoCountsFromItsOwnFirstFrame) {
  const ControlSpec next_controls[] = {TimerSpec{.name = "N", .interval = 200, .enabled = true}};
  const Layout next{.window = {.caption = "next", .width = 1500, .height = 1500},
                    .controls = next_controls};
  m_harness = std::make_unique<Harness>(
      Host::ScreenTable{{fixture_id(1),
                         [this](Host& host) {
                           auto probe = std::make_unique<Probe>(host, kClockLayout, m_log);
                           probe->on_tick("A", [p = probe.get()] { p->move_to(fixture_id(2)); });
                           return probe;
                         }},
                        {fixture_id(2), [this, &next](Host& host) {
                           auto probe = std::make_unique<Probe>(host, next, m_log);
                           probe->log_ticks(host, "N");
                           return probe;
                         }}});
  m_harness->show_after(40);
  m_harness->open(fixture_id(1));
  m_harness->advance(800);
  // A ticks at 140 and opens the next screen, whose frame shows at 180.
  EXPECT_EQ(ticks_of("N"), (Lines{"N@380", "N@580", "N@780"}));
}

}  // namespace
}  // namespace keystorm::testing
