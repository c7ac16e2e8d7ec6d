#include "screens/game/GameScreen.h"

#include <array>
#include <span>
#include <string_view>

#include "screens/Keyboard.h"
#include "screens/game/GameLayout.h"

namespace keystorm {

constexpr Layout kGameLayout{.window = {.caption = "GAME SCREEN",
                                        .width = 8490,
                                        .height = 6585,
                                        .position = DesktopPoint{1215, 1485}},
                             .controls = kGameControls};

namespace {

constexpr LabelRef score = label_ref(kGameControls, "score");
constexpr LabelRef level = label_ref(kGameControls, "level");
constexpr LabelRef intro_text = label_ref(kGameControls, "start");
constexpr LabelRef pause_notice = label_ref(kGameControls, "PS");
constexpr LabelRef pause_entry = label_ref(kGameControls, "Label2");
constexpr TimerRef level_check = timer_ref(kGameControls, "sc");
constexpr TimerRef ready_wait = timer_ref(kGameControls, "ready");
constexpr TimerRef intro_fall = timer_ref(kGameControls, "go");

// Keyboard order, left to right: index 1 of the top row is Q here (the top row drill starts at W).
constexpr std::string_view kTopRowLetters = "QWERTYUIOP";
constexpr std::string_view kHomeRowLetters = "ASDFGHJKL";
constexpr std::string_view kBottomRowLetters = "ZXCVBNM";

constexpr auto kTopRowHolders = holder_refs<kTopRowLetters.size()>(kGameControls, kTopRowLetters);
constexpr auto kHomeRowHolders =
    holder_refs<kHomeRowLetters.size()>(kGameControls, kHomeRowLetters);
constexpr auto kBottomRowHolders =
    holder_refs<kBottomRowLetters.size()>(kGameControls, kBottomRowLetters);

struct LaneData {
  ImageRef image;                     // obj1, obj2, obj3
  LabelRef index;                     // ランダム, ランダム2, ランダム3
  TimerRef refresh, scroll;           // Timer1 and speed1, ...
  std::string_view letters;           // index k shows letter k, from 1
  std::span<const ImageRef> holders;  // one for each letter, in their order
};

constexpr LaneData kLaneData[] = {
    {image_ref(kGameControls, "obj1"), label_ref(kGameControls, "ランダム"),
     timer_ref(kGameControls, "Timer1"), timer_ref(kGameControls, "speed1"), kTopRowLetters,
     kTopRowHolders},
    {image_ref(kGameControls, "obj2"), label_ref(kGameControls, "ランダム2"),
     timer_ref(kGameControls, "Timer2"), timer_ref(kGameControls, "speed2"), kHomeRowLetters,
     kHomeRowHolders},
    {image_ref(kGameControls, "obj3"), label_ref(kGameControls, "ランダム3"),
     timer_ref(kGameControls, "Timer3"), timer_ref(kGameControls, "speed3"), kBottomRowLetters,
     kBottomRowHolders},
};

// The rows apply on an exact score only. The intervals neither fall steadily nor match across
// lanes (238 at "6", lane 2 slowing at "7" and "MAX", lane 3 at "8"): that is the game's pacing.
struct LevelRow {
  double score;
  std::string_view level;
  std::array<int, 3> intervals;  // ms of speed1, speed2, speed3
};

constexpr LevelRow kLevelTable[] = {
    {3500, "2", {380, 350, 430}},  {8000, "3", {340, 310, 400}},  {14000, "4", {300, 280, 370}},
    {19000, "5", {270, 260, 330}}, {24000, "6", {230, 238, 300}}, {30000, "7", {200, 250, 150}},
    {37000, "8", {180, 150, 260}}, {45000, "9", {180, 130, 210}}, {60000, "MAX", {120, 210, 80}},
    {80000, "鉄人", {60, 40, 20}},
};

constexpr double kHitPoints = 100;
constexpr double kMissPoints = -300;
constexpr double kLaneStart = 6720;  // x of a lane image when its key starts across
constexpr double kScrollStep = 300;  // twips to the left a scroll tick
constexpr double kMissAt = 120;      // a lane image at or left of this x was not typed in time
constexpr double kFallStep = 100;    // twips "GO!!!!" falls a tick
constexpr double kIntroEnd = 5300;   // "GO!!!!" at or below this y ends the intro
constexpr std::string_view kGo = "GO!!!!";
constexpr std::string_view kFirstIndex = "1";  // the first keys are always Q, A and Z

}  // namespace

GameScreen::GameScreen(Host& host)
    : Screen(host, kGameLayout),
      m_score(label(score)),
      m_level(label(level)),
      m_start(label(intro_text)),
      m_pause_notice(label(pause_notice)),
      m_ready(timer(ready_wait)),
      m_go(timer(intro_fall)) {
  m_lanes.reserve(std::size(kLaneData));  // the handlers below hold references into it
  for (const LaneData& data : kLaneData) {
    Lane& lane =
        m_lanes.emplace_back(Lane{image(data.image), label(data.index), timer(data.scroll), {}});
    for (std::size_t k = 0; k < data.letters.size(); ++k)
      lane.keys.push_back({image(data.holders[k]), key_code(data.letters[k])});
    on_tick(data.refresh, [this, &lane] { refresh(lane); });
    on_tick(data.scroll, [this, &lane] { scroll(lane); });
  }

  on_load([this] { seed_random(); });
  on_key([this](int code) { match_key(code); });
  on_tick(level_check, [this] { check_level(); });
  on_tick(ready_wait, [this] { get_ready(); });
  on_tick(intro_fall, [this] { fall(); });
  on_click(pause_entry, [this] { pause(); });
  on_click(pause_notice, [this] { resume(); });
}

void GameScreen::add_to_score(double points) {
  set_text(m_score, number_to_text(text_to_number(get_text(m_score)) + points));
}

// Every tick, shown already or not; each test reads the cell afresh. An index of 0 matches no
// entry, so a lane shows nothing until the intro ends.
void GameScreen::refresh(Lane& lane) {
  for (std::size_t v = 1; v <= lane.keys.size(); ++v) {
    if (index_of(lane) == double(v)) set_picture(lane.image, lane.keys[v - 1].holder);
  }
}

// All 26 entries are tested, lane by lane, with no early exit. A key belongs to one entry only,
// and a hit changes its lane's index only after that entry's test, so a key-down hits at most once.
// A key that matches nothing costs nothing.
void GameScreen::match_key(int code) {
  for (Lane& lane : m_lanes) {
    for (std::size_t v = 1; v <= lane.keys.size(); ++v) {
      if (index_of(lane) == double(v) && code == lane.keys[v - 1].code) hit(lane);
    }
  }
}

// The picture stays: the lane's next refresh tick shows the new key, at the lane start already.
void GameScreen::hit(Lane& lane) {
  add_to_score(kHitPoints);
  set_x(lane.image, kLaneStart);
  const double n = double(lane.keys.size());
  set_text(lane.index, number_to_text(int_part(next_random() * n) + 1));
}

// A lane with no key yet stands still: "PAUSE" then "休憩中" during the intro switches the scroll
// timers on early, and an empty lane must neither move nor cost the player a miss.
void GameScreen::scroll(Lane& lane) {
  if (index_of(lane) == 0) return;
  set_x(lane.image, get_x(lane.image) - kScrollStep);
  if (get_x(lane.image) <= kMissAt) {
    add_to_score(kMissPoints);
    set_x(lane.image, kLaneStart);  // the same key comes again
  }
}

// Writes the row again every 10 ms while the score stays on its threshold; the host leaves a
// timer's count alone when it is given the interval it already has, so the lanes keep moving.
// The level may go down again when misses bring the score back to a lower threshold.
void GameScreen::check_level() {
  for (const LevelRow& row : kLevelTable) {
    if (text_to_number(get_text(m_score)) != row.score) continue;
    set_text(m_level, row.level);
    for (std::size_t k = 0; k < m_lanes.size(); ++k)
      set_interval(m_lanes[k].scroll, row.intervals[k]);
  }
}

void GameScreen::get_ready() {
  set_text(m_start, kGo);
  set_enabled(m_ready, false);
  set_enabled(m_go, true);
}

void GameScreen::fall() {
  set_y(m_start, get_y(m_start) + kFallStep);
  // Hiding the text and starting the lanes are separate steps, each reading y afresh.
  if (get_y(m_start) >= kIntroEnd) set_visible(m_start, false);
  if (get_y(m_start) >= kIntroEnd) {
    for (Lane& lane : m_lanes) set_text(lane.index, kFirstIndex);
    // A resume during the intro may have started them already; they keep their rhythm.
    for (Lane& lane : m_lanes) set_enabled(lane.scroll, true);
    set_enabled(m_go, false);
  }
}

// Only the scroll timers stop: keys, refresh, the level check and the intro go on.
void GameScreen::pause() {
  for (Lane& lane : m_lanes) set_enabled(lane.scroll, false);
  set_visible(m_pause_notice, true);
}

void GameScreen::resume() {
  for (Lane& lane : m_lanes) set_enabled(lane.scroll, true);
  set_visible(m_pause_notice, false);
}

}  // namespace keystorm
