#include "screens/drill/DrillScreen.h"

#include "screens/Keyboard.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

enum class TimeLimit { None, Applies };

// All that tells the rows apart. Drill index k shows letter k of `letters` (from 1); n is their
// count, and the first index shown is the layout's text of `ran`.
struct DrillRowData {
  const Layout& layout;
  std::string_view letters;
  TimeLimit time_limit;
};

constexpr double kPoints = 100;            // for each key typed
constexpr double kCompletionScore = 6000;  // 60 keys
constexpr double kTimeLimitTicks = 50;     // ticks of Timer2, one a second
constexpr double kSlowScore = 5000;        // at most this when the time is up: too slow

constexpr std::string_view kCompletionMessage =
    "さあ、練習はそこまでにして、ゲームをやってみましょう";
constexpr std::string_view kTimeLimitMessage = "遅い!!一段目からやりなおしじゃー";

// The top row starts W, Q: its own order, not the keyboard's.
constexpr std::string_view kTopRowLetters = "WQERTYUIOP";
constexpr std::string_view kHomeRowLetters = "ASDFGHJKL";
constexpr std::string_view kBottomRowLetters = "ZXCVBNM";

const DrillRowData kTopRow{kTopRowLayout, kTopRowLetters, TimeLimit::None};
const DrillRowData kHomeRow{kHomeRowLayout, kHomeRowLetters, TimeLimit::None};
const DrillRowData kBottomRow{kBottomRowLayout, kBottomRowLetters, TimeLimit::Applies};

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
      m_ran(label("ran")),
      m_sc(label("sc")),
      m_shown(image("obj1")),
      m_tm(nullptr) {
  const DrillRowData& data = drill_row_data(row);
  m_row.reserve(data.letters.size());
  for (char letter : data.letters) m_row.push_back({image(holder_name(letter)), key_code(letter)});

  on_load([this] { seed_random(); });
  on_key([this](int code) { hit_test(code); });
  on_tick("Timer1", [this] {
    display_tick();
    completion_check();
  });
  if (data.time_limit == TimeLimit::Applies) {
    m_tm = &label("tm");
    on_tick("Timer2", [this] { time_limit_check(); });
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
  move_to(ScreenId::Form1);
}

}  // namespace keystorm
