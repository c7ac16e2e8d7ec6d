#include "screens/drill/DrillScreen.h"

#include <optional>
#include <span>

#include "screens/Keyboard.h"
#include "screens/ScreenId.h"
#include "screens/drill/DrillLayouts.h"

namespace keystorm {

constexpr Layout kTopRowLayout{.window = {.caption = "PRACTICE(１段目)",
                                          .width = 6750,
                                          .height = 3675,
                                          .position = DesktopPoint{1920, 2640}},
                               .controls = kTopRowControls};
constexpr Layout kHomeRowLayout{.window = {.caption = "PRACTICE(二段目)",
                                           .width = 7440,
                                           .height = 3810,
                                           .position = DesktopPoint{2640, 3105}},
                                .controls = kHomeRowControls};
// No position: this one opens at the host's default place.
constexpr Layout kBottomRowLayout{
    .window = {.caption = "PRACTICE(三段目)", .width = 7440, .height = 3765},
    .controls = kBottomRowControls};

namespace {

constexpr double kPoints = 100;            // for each key typed
constexpr double kCompletionScore = 6000;  // 60 keys
constexpr double kTimeLimitTicks = 50;     // ticks of Timer2, one a second
constexpr double kSlowScore = 5000;        // at most this when the time is up: too slow

constexpr std::string_view kCompletionMessage =
    "さあ、練習はそこまでにして、ゲームをやってみましょう";
constexpr std::string_view kTimeLimitMessage = "遅い!!一段目からやりなおしじゃー";

// The controls the drill touches, found in every row's table.
struct DrillControls {
  LabelRef next_index;  // ran
  LabelRef score;       // sc
  ImageRef shown;       // obj1
  TimerRef display;     // Timer1
};

consteval DrillControls drill_controls(std::span<const ControlSpec> table) {
  return {label_ref(table, "ran"), label_ref(table, "sc"), image_ref(table, "obj1"),
          timer_ref(table, "Timer1")};
}

// The bottom row's time limit: the seconds so far, and the clock that counts them.
struct TimeLimitControls {
  LabelRef seconds;  // tm
  TimerRef clock;    // Timer2
};

// All that tells the rows apart. Drill index k shows the holder of letter k of `letters` (from
// 1); n is their count, and the first index shown is the layout's text of `ran`.
struct DrillRowData {
  const Layout& layout;
  DrillControls controls;
  std::string_view letters;
  std::span<const ImageRef> holders;  // one for each letter, in their order
  std::optional<TimeLimitControls> time_limit;
};

// The top row starts W, Q: its own order, not the keyboard's.
constexpr std::string_view kTopRowLetters = "WQERTYUIOP";
constexpr std::string_view kHomeRowLetters = "ASDFGHJKL";
constexpr std::string_view kBottomRowLetters = "ZXCVBNM";

constexpr auto kTopRowHolders = holder_refs<kTopRowLetters.size()>(kTopRowControls, kTopRowLetters);
constexpr auto kHomeRowHolders =
    holder_refs<kHomeRowLetters.size()>(kHomeRowControls, kHomeRowLetters);
constexpr auto kBottomRowHolders =
    holder_refs<kBottomRowLetters.size()>(kBottomRowControls, kBottomRowLetters);

constexpr DrillRowData kTopRow{kTopRowLayout, drill_controls(kTopRowControls), kTopRowLetters,
                               kTopRowHolders, std::nullopt};
constexpr DrillRowData kHomeRow{kHomeRowLayout, drill_controls(kHomeRowControls), kHomeRowLetters,
                                kHomeRowHolders, std::nullopt};
constexpr DrillRowData kBottomRow{kBottomRowLayout, drill_controls(kBottomRowControls),
                                  kBottomRowLetters, kBottomRowHolders,
                                  TimeLimitControls{label_ref(kBottomRowControls, "tm"),
                                                    timer_ref(kBottomRowControls, "Timer2")}};

const DrillRowData& drill_row_data(DrillRow row) {
  switch (row) {
    case DrillRow::Top:
      return kTopRow;
    case DrillRow::Home:
      return kHomeRow;
    case DrillRow::Bottom:
      return kBottomRow;
  }
  return kTopRow;
}

}  // namespace

DrillScreen::DrillScreen(Host& host, DrillRow row)
    : Screen(host, drill_row_data(row).layout),
      m_ran(label(drill_row_data(row).controls.next_index)),
      m_sc(label(drill_row_data(row).controls.score)),
      m_shown(image(drill_row_data(row).controls.shown)),
      m_tm(nullptr) {
  const DrillRowData& data = drill_row_data(row);
  m_row.reserve(data.letters.size());
  for (std::size_t k = 0; k < data.letters.size(); ++k)
    m_row.push_back({image(data.holders[k]), key_code(data.letters[k])});

  on_load([this] { seed_random(); });
  on_key([this](int code) { hit_test(code); });
  on_tick(data.controls.display, [this] {
    display_tick();
    completion_check();
  });
  if (data.time_limit) {
    m_tm = &label(data.time_limit->seconds);
    on_tick(data.time_limit->clock, [this] { time_limit_check(); });
  }
}

// Sets the picture on every tick, changed or not; each test reads `ran` afresh.
void DrillScreen::display_tick() {
  for (std::size_t k = 1; k <= m_row.size(); ++k) {
    if (text_to_number(get_text(m_ran)) == double(k)) set_picture(m_shown, m_row[k - 1].holder);
  }
}

// At or past the mark, not exactly on it: two hits between two ticks take the score from 5900
// to 6100, and a test for 6000 alone would then never let the player out.
void DrillScreen::completion_check() {
  if (text_to_number(get_text(m_sc)) >= kCompletionScore) finish(kCompletionMessage);
}

// The picture on screen decides which key counts; the shift state is never read.
void DrillScreen::hit_test(int code) {
  for (const Entry& entry : m_row) {
    if (!same_picture(m_shown, entry.holder)) continue;
    if (code != entry.code) return;
    const double n = double(m_row.size());
    set_text(m_ran, number_to_text(int_part(next_random() * n) + 1));
    set_text(m_sc, number_to_text(text_to_number(get_text(m_sc)) + kPoints));
    return;
  }
}

void DrillScreen::time_limit_check() {
  set_text(*m_tm, number_to_text(text_to_number(get_text(*m_tm)) + 1));
  if (text_to_number(get_text(*m_tm)) >= kTimeLimitTicks &&
      text_to_number(get_text(m_sc)) <= kSlowScore) {
    finish(kTimeLimitMessage);
  }
}

void DrillScreen::finish(std::string_view message) {
  message_ok(message);
  move_to(ScreenId::Title);
}

}  // namespace keystorm
