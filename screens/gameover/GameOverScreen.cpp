#include "screens/gameover/GameOverScreen.h"

namespace keystorm {

// clang-format off
constexpr ControlSpec kGameOverControls[] = {
    TimerSpec{.name = "Timer1", .interval = 2000, .enabled = true},
    LabelSpec{.name = "Label1", .text = "GAME OVER", .x = 960, .y = 600, .width = 3120, .height = 615, .color = rgb(0xFFC0C0), .font = {"Arial Black", 24}},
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
