// A player's paths through the program, played the same way on the Linux build and on the
// Windows build under wine (wine/wine_test.cpp). Each checks what the player sees on the way with
// gtest's assertions; a caller wraps it in ASSERT_NO_FATAL_FAILURE. Waits end at the timeout
// given: wine can take seconds where the Linux build takes a moment.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "tests/e2e/E2eHarness.h"

namespace keystorm::e2e {

inline constexpr std::string_view kTitleCaption = "KEYSTORM ver1.0";
inline constexpr std::string_view kMenuCaption = "選択";
inline constexpr std::string_view kTopRowCaption = "PRACTICE(１段目)";
inline constexpr std::string_view kGameCaption = "GAME SCREEN";
inline constexpr std::string_view kMessageCaption = "KEYSTORM";  // the message box's caption

// The title's Line2 (y = 360 twips, 24 px at scale 1): drawn, the title's first frame is up.
inline constexpr Rgb kTitleLine = rgb(0xC0FFC0);

inline constexpr TwipsRect kPracticeButton{3000, 2160, 2415, 495};  // on the title
inline constexpr TwipsRect kTypeGameButton{2880, 2880, 2775, 495};  // on the title
inline constexpr TwipsRect kFirstRowButton{2880, 480, 2175, 495};   // on the menu

// From the title, drawn and showing: PRACTICE, the top row, its keys typed until the completion
// message shows; the message's text as the box draws it; the drill still there behind it until
// Enter dismisses it, then the title back as the only window. at_drill, when given, runs once the
// drill shows, before its first key (an input method switched on for its window).
void drill_to_the_end(Session& s, WindowId title, Duration timeout = kTimeout,
                      const std::function<void(WindowId drill)>& at_drill = {});

// The game window's lanes, in pixels: each between its two lines and right of the finish line.
// Once the intro is over nothing but a lane's key is drawn there.
namespace lanes {
inline constexpr int kLeft = 89;
inline constexpr int kTop[] = {41, 137, 233};      // lane 1 from y = 615 twips, 2 from 2040, ...
inline constexpr int kBottom[] = {120, 216, 312};  // ... to 1800, 3240 and 4680
inline constexpr int kStart = 448;                 // 6720 twips, where a key sets off
inline constexpr int kMargin = 4;                  // a key picture's transparent edge, at most
inline constexpr int kStep = 20;                   // 300 twips a scroll tick
}  // namespace lanes

// The leftmost column of lane 1, 2 or 3 from x = from on that is not background; nullopt for an
// empty lane.
std::optional<int> lane_left(const Screenshot& shot, int lane, int from = lanes::kLeft);

// From the title: TYPE GAME opens the game window where the layout puts it; after the intro lane
// 1's first key sets off and travels; a Q typed sends lane 1 back to its start and changes the
// score as drawn. Sets game to the game window, left open.
void game_lane_moves_and_a_key_scores(Session& s, WindowId title, std::optional<WindowId>& game,
                                      Duration timeout = kTimeout);

}  // namespace keystorm::e2e
