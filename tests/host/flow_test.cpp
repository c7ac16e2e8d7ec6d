// Moves between screens, unload, the end of the program, and how input reaches handlers.
#include <gtest/gtest.h>

#include "tests/host/Fixture.h"

namespace keystorm::testing {
namespace {

using Lines = std::vector<std::string>;

// Table order is front-to-back order for clicks: Front and Back overlap over 500..1000 on both
// axes, and Hidden covers the same square as Under but is invisible, so Under answers there. Both
// timers are on at 100 ms, so each is first due at 100.
const ControlSpec kFirstControls[] = {
    TimerSpec{.name = "T1", .interval = 100, .enabled = true},
    TimerSpec{.name = "T2", .interval = 100, .enabled = true},
    LabelSpec{.name = "Front", .text = "front", .x = 0, .y = 0, .width = 1000, .height = 1000},
    LabelSpec{.name = "Hidden",
              .text = "hidden",
              .x = 0,
              .y = 1000,
              .width = 1000,
              .height = 1000,
              .visible = false},
    LabelSpec{.name = "Back", .text = "back", .x = 500, .y = 500, .width = 1000, .height = 1000},
    LabelSpec{.name = "Under", .text = "under", .x = 0, .y = 1000, .width = 1000, .height = 1000},
};
const Layout kFirst{.window = {.caption = "first", .width = 3000, .height = 3000},
                    .controls = kFirstControls};
const ControlSpec kSecondControls[] = {TimerSpec{.name = "S", .interval = 100, .enabled = true}};
const Layout kSecond{.window = {.caption = "second", .width = 3000, .height = 3000},
                     .controls = kSecondControls};

class FlowTest : public ::testing::Test {
 protected:
  // Each factory runs only when the harness builds that screen, and it reads first_setup or
  // second_setup at that moment, so a test assigns them before h.open. The lambdas capture this,
  // and h is declared last, so log and both setups already exist when it is built.
  FlowTest()
      : h({{fixture_id(1), [this](Host& host) { return build(host, kFirst, first_setup); }},
           {fixture_id(2), [this](Host& host) { return build(host, kSecond, second_setup); }}}) {}

  // Default logging goes on first: timers write "name@ms", labels "click name", keys "key code"
  // and loading "load caption". The test's setup runs after it, so its handlers take the place of
  // these; in the move test no T1 line appears because the moving handler replaced the logging
  // one.
  std::unique_ptr<Probe> build(Host& host, const Layout& layout,
                               const std::function<void(Probe&)>& setup) {
    auto probe = std::make_unique<Probe>(host, layout, log);
    for (const auto& control : probe->controls()) {
      if (control->kind() == ControlKind::Timer) probe->log_ticks(host, control->name());
      if (control->kind() == ControlKind::Label) {
        probe->on_click(control->name(),
                        [this, name = std::string(control->name())] { log.add("click " + name); });
      }
    }
    probe->on_key([this](int code) { log.add("key " + std::to_string(code)); });
    probe->on_load(
        [this, caption = layout.window.caption] { log.add("load " + std::string(caption)); });
    if (setup) setup(*probe);
    return probe;
  }
  // The cast holds because both factories here make a Probe.
  Probe& probe() { return static_cast<Probe&>(h.screen()); }

  Log log;
  std::function<void(Probe&)> first_setup, second_setup;
  Harness h;
};

TEST_F(FlowTest, AMoveUnloadsAndNothingMoreReachesTheOldScreenInTheSameBatch) {
  first_setup = [](Probe& p) { p.on_tick("T1", [&p] { p.move_to(fixture_id(2)); }); };
  h.open(fixture_id(1));
  // T1 fires at 100 and moves on; the second screen loads at 100 and first ticks S one interval
  // later, at 200, while T2, also due at 100, never logs.
  h.advance(200);
  // T2 was due in the same batch as T1, but its screen was gone by then.
  EXPECT_EQ(log.lines, (Lines{"load first", "load second", "S@200"}));
  EXPECT_EQ(h.screen_id(), fixture_id(2));
  // Only the second screen is left loaded, and exactly one window, the first, was closed.
  EXPECT_EQ(h.host().loaded_count(), 1u);
  EXPECT_EQ(h.backend().windows_closed(), 1);
  EXPECT_FALSE(h.ended());
}

TEST_F(FlowTest, AHandlerMayUnloadItsOwnScreenAndRunOn) {
  first_setup = [this](Probe& p) {
    p.on_key([this, &p](int) {
      p.unload();
      // Unload takes effect at once, yet the handler runs on to its end; the write to a control of
      // the unloaded screen must not stop it, and the modal it opens becomes the screen.
      log.add(p.loaded() ? "still loaded" : "unloaded");
      p.set_text(p.label("Front"), "changed after unload");
      p.show_modal(fixture_id(2));
    });
  };
  h.open(fixture_id(1));
  h.key(65);
  EXPECT_EQ(log.lines, (Lines{"load first", "unloaded", "load second"}));
  EXPECT_EQ(h.screen_id(), fixture_id(2));
  EXPECT_FALSE(h.ended());
}

TEST_F(FlowTest, TheProgramEndsWhenAHandlerLeavesNoScreen) {
  first_setup = [](Probe& p) { p.on_key([&p](int) { p.unload(); }); };
  h.open(fixture_id(1));
  h.key(65);
  EXPECT_TRUE(h.ended());
  // Had a screen survived, T1 and T2 would each have ticked ten times in this second.
  h.advance(1000);  // nothing left to tick
  EXPECT_EQ(log.lines, (Lines{"load first"}));
}

TEST_F(FlowTest, ClosingTheWindowEndsTheProgram) {
  h.open(fixture_id(1));
  h.close();
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(h.backend().windows_closed(), 1);
}

TEST_F(FlowTest, EndProgramClosesEveryScreen) {
  first_setup = [](Probe& p) {
    p.on_key([&p](int) {
      p.show_modal(fixture_id(2));  // two loaded for a moment
      p.end_program();
    });
  };
  h.open(fixture_id(1));
  h.key(65);
  EXPECT_TRUE(h.ended());
  // Both the first screen and the modal one it opened close their windows.
  EXPECT_EQ(h.backend().windows_closed(), 2);
}

TEST_F(FlowTest, NoEventIsHandledWhileAMessageIsOpen) {
  first_setup = [](Probe& p) {
    p.on_key([&p](int) { p.message_ok("hello"); });
    p.set_enabled(p.timer("T2"), false);
  };
  h.open(fixture_id(1));
  h.hold_messages(1000);
  h.advance(50);
  h.key(65);  // at 50; the box stays open until 1050
  h.advance(100);
  EXPECT_EQ(h.messages(), (Lines{"hello"}));
  // The key handler was replaced, so no "key 65" line. T2 is off, and T1's ticks due from 100 to
  // 1000 all fall inside the box; when it closes at 1050, T1 ticks once, then at 1150.
  EXPECT_EQ(log.lines, (Lines{"load first", "T1@1050", "T1@1150"}));
}

TEST_F(FlowTest, KeysReachTheOpenScreenWithTheirCode) {
  h.open(fixture_id(1));
  h.key('Q');
  h.key(13);
  // 'Q' arrives as its character code, 81.
  EXPECT_EQ(log.lines, (Lines{"load first", "key 81", "key 13"}));
}

TEST_F(FlowTest, AClickGoesToTheFrontMostVisibleLabelUnderThePoint) {
  h.open(fixture_id(1));
  h.click_at(700, 700);    // Front and Back overlap here; Front is earlier in the table
  h.click_at(1200, 1200);  // only Back
  h.click_at(200, 1200);   // Hidden is not visible: Under gets it
  h.click_at(2500, 2500);  // background
  EXPECT_EQ(log.lines, (Lines{"load first", "click Front", "click Back", "click Under"}));
}

TEST_F(FlowTest, AClickNeedsPressAndReleaseOnTheSameLabel) {
  h.open(fixture_id(1));
  // Raw events name their screen by this serial rather than by its id.
  const auto serial = h.screen().serial();
  using K = InputEvent::Kind;
  // A press on Front at (100,100) and a release on Back at (1200,1200) make no click; the later
  // release over Front follows no new press, so it makes none either.
  h.host().handle({.kind = K::MousePress, .screen = serial, .x = 100, .y = 100});
  h.host().handle({.kind = K::MouseRelease, .screen = serial, .x = 1200, .y = 1200});
  h.host().handle({.kind = K::MouseRelease, .screen = serial, .x = 100, .y = 100});
  EXPECT_EQ(log.lines, (Lines{"load first"}));
}

TEST_F(FlowTest, EveryShowStartsFromTheLayout) {
  first_setup = [](Probe& p) {
    p.on_key([&p](int code) {
      if (code == 'X') p.set_text(p.label("Front"), "changed");
      if (code == 'M') p.move_to(fixture_id(2));
    });
  };
  second_setup = [](Probe& p) { p.on_key([&p](int) { p.move_to(fixture_id(1)); }); };
  h.open(fixture_id(1));
  h.key('X');
  ASSERT_EQ(h.text("Front"), "changed");
  h.key('M');
  h.key('B');
  EXPECT_EQ(h.screen_id(), fixture_id(1));
  // Leaving and coming back restores Front's layout text, so a screen shown again is rebuilt from
  // its Layout rather than kept.
  EXPECT_EQ(h.text("Front"), "front");
}

}  // namespace
}  // namespace keystorm::testing
