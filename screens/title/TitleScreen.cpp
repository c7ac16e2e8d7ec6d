/*
 * Builds the title screen: a large title label bounced left and right by two 200 ms timers, plus
 * entries leading to the practice menu and the game. Only one timer runs at a time, starting with
 * the rightward one. Each step handler disables its own timer and enables the other once the title
 * passes its turning point. The other labels, END TYPE, MODE CLICK!! and the artwork note, get no
 * handler here.
 */
#include "screens/title/TitleScreen.h"

#include "screens/ScreenId.h"

namespace keystorm {
namespace {

// From the title's start x of 1440, six steps right pass 2350, and every later run covers the same
// 2550 twips in fifteen steps each way.
constexpr double kStep = 170;        // twips a tick
constexpr double kTurnRight = 2350;  // moving right turns at this x or more
constexpr double kTurnLeft = 50;     // moving left turns at this x or less

constexpr std::string_view kArtworkNote =
    "キーの絵は、このゲームのために新しく描き起こしたものです。";
constexpr FontSpec kNoteFont{"HG正楷書体-PRO", 11.25, Charset::Japanese};

}  // namespace

// clang-format off
constexpr ControlSpec kTitleControls[] = {
    timer_row("Timer2", 200, Starts::Disabled),
    timer_row("Timer1", 200, Starts::Enabled),
    label_row("Label6", kArtworkNote, {360, 5160, 7095, 735}, rgb(0xFFFFFF), kNoteFont),
    label_row("Label3", "PRACTICE", {3000, 2160, 2415, 495}, rgb(0xFFE0C0), {"Arial Black", 20.25}),
    line_row("Line2", 0, 360, 7680, 360, rgb(0xC0FFC0)),
    line_row("Line1", 0, 1560, 7680, 1560, rgb(0xC0FFFF)),
    label_row("Label5", "MODE CLICK!!", {3360, 4680, 1815, 375}, rgb(0xFFFFC0), {"Arial Black", 11.25}),
    label_row("Label4", "END TYPE", {3000, 3720, 2415, 495}, rgb(0xFFFFFF), {"Arial Black", 20.25}),
    label_row("Label2", "TYPE GAME", {2880, 2880, 2775, 495}, rgb(0xFFC0FF), {"Arial Black", 20.25}),
    label_row("Label1", "KEYSTORM", {1440, 360, 5175, 1215}, rgb(0xC0C0FF), {"Impact", 48}),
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
  // Both handlers stay registered for the screen's life. Which one moves the title depends only on
  // which timer is enabled, and that is Timer1 at load.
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
