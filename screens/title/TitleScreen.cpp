#include "screens/title/TitleScreen.h"

#include "screens/ScreenId.h"

namespace keystorm {
namespace {

constexpr double kStep = 170;        // twips a tick
constexpr double kTurnRight = 2350;  // moving right turns at this x or more
constexpr double kTurnLeft = 50;     // moving left turns at this x or less

}  // namespace

// clang-format off
constexpr ControlSpec kTitleControls[] = {
    TimerSpec{.name = "Timer2", .interval = 200, .enabled = false},
    TimerSpec{.name = "Timer1", .interval = 200, .enabled = true},
    LabelSpec{.name = "Label6", .text = "キーの絵は、このゲームのために新しく描き起こしたものです。", .x = 360, .y = 5160, .width = 7095, .height = 735, .color = rgb(0xFFFFFF), .font = {"HG正楷書体-PRO", 11.25, Charset::Japanese}},
    LabelSpec{.name = "Label3", .text = "PRACTICE", .x = 3000, .y = 2160, .width = 2415, .height = 495, .color = rgb(0xFFE0C0), .font = {"Arial Black", 20.25}},
    LineSpec{.name = "Line2", .x1 = 0, .y1 = 360, .x2 = 7680, .y2 = 360, .color = rgb(0xC0FFC0)},
    LineSpec{.name = "Line1", .x1 = 0, .y1 = 1560, .x2 = 7680, .y2 = 1560, .color = rgb(0xC0FFFF)},
    LabelSpec{.name = "Label5", .text = "MODE CLICK!!", .x = 3360, .y = 4680, .width = 1815, .height = 375, .color = rgb(0xFFFFC0), .font = {"Arial Black", 11.25}},
    LabelSpec{.name = "Label4", .text = "END TYPE", .x = 3000, .y = 3720, .width = 2415, .height = 495, .color = rgb(0xFFFFFF), .font = {"Arial Black", 20.25}},
    LabelSpec{.name = "Label2", .text = "TYPE GAME", .x = 2880, .y = 2880, .width = 2775, .height = 495, .color = rgb(0xFFC0FF), .font = {"Arial Black", 20.25}},
    LabelSpec{.name = "Label1", .text = "KEYSTORM", .x = 1440, .y = 360, .width = 5175, .height = 1215, .color = rgb(0xC0C0FF), .font = {"Impact", 48}},
};
// clang-format on

constexpr Layout kTitleLayout{
    .window = {.caption = "KEYSTORM ver1.0", .width = 7695, .height = 5850},
    .controls = kTitleControls};

namespace {

constexpr LabelRef bouncing_title = label_ref(kTitleControls, "Label1");
constexpr LabelRef practice_entry = label_ref(kTitleControls, "Label3");
constexpr LabelRef game_entry = label_ref(kTitleControls, "Label2");
constexpr TimerRef move_right = timer_ref(kTitleControls, "Timer1");
constexpr TimerRef move_left = timer_ref(kTitleControls, "Timer2");

}  // namespace

TitleScreen::TitleScreen(Host& host)
    : Screen(host, kTitleLayout),
      m_title(label(bouncing_title)),
      m_right(timer(move_right)),
      m_left(timer(move_left)) {
  on_tick(move_right, [this] { step_right(); });
  on_tick(move_left, [this] { step_left(); });
  on_click(practice_entry, [this] { move_to(ScreenId::PracticeMenu); });
  on_click(game_entry, [this] { move_to(ScreenId::Game); });
}

// Step, then test: the title overshoots and turns at 2460.
void TitleScreen::step_right() {
  set_x(m_title, get_x(m_title) + kStep);
  if (get_x(m_title) >= kTurnRight) {
    set_enabled(m_right, false);
    set_enabled(m_left, true);
  }
}

// Step, then test: the title overshoots and turns at -90.
void TitleScreen::step_left() {
  set_x(m_title, get_x(m_title) - kStep);
  if (get_x(m_title) <= kTurnLeft) {
    set_enabled(m_left, false);
    set_enabled(m_right, true);
  }
}

}  // namespace keystorm
