/*
 * Declares the game-over screen's one timer and one label, and the layout built from them. The
 * constructor ties the timer's tick to ending the program, so the notice stays up for that timer's
 * 2000 ms interval and no longer.
 */
#include "screens/gameover/GameOverScreen.h"

namespace keystorm {

// clang-format off
constexpr ControlSpec kGameOverControls[] = {
    timer_row("Timer1", 2000, Starts::Enabled),
    label_row("Label1", "GAME OVER", {960, 600, 3120, 615}, rgb(0xFFC0C0), {"Arial Black", 24}),
};
// clang-format on

constexpr Layout kGameOverLayout{.window = {.caption = "GAME OVER", .width = 4800, .height = 1800},
                                 .controls = kGameOverControls};

namespace {

constexpr TimerRef notice_time = timer_ref(kGameOverControls, "Timer1");

}  // namespace

GameOverScreen::GameOverScreen(Host& host) : Screen(host, kGameOverLayout) {
  on_tick(notice_time, [this] { end_program(); });
}

}  // namespace keystorm
