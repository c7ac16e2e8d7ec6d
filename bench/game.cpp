// The game screen under load, for the benchmarks: the real host, backend and screens, opened
// straight on the game screen, with a watcher between the host and the backend.
//
//   bench_game level1     the lanes at their starting pace (nobody types: the score only falls)
//   bench_game tetsujin   the fastest level, "鉄人": once the intro is over the watcher types the
//                         key each lane shows, as a flawless player would, until the score stands
//                         at 80000, then lets the lanes run
//
// Once the pace to measure has set in, it writes "measuring" on a line of its own to stderr;
// the measuring program takes its figures from /proc from then on. When the window is closed it
// writes what it saw of the 10 ms timers since then: ticks a second for each, and how late the
// ticks fell due, as "timer NAME ticks_per_s N" and "lateness_ms p50 A p99 B max C" lines.
// The web build runs on the game's page and writes the same lines to the browser's console,
// where bench/web.py reads them; the page passes the level as the program's argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Screens.h"
#include "host/Host.h"
#include "host/sdl/Desktop.h"
#include "host/sdl/SdlBackend.h"
#include "screens/Keyboard.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

constexpr int kWatchedInterval = 10;  // ms: the refresh ticks and the level check
constexpr double kTetsujinScore = 80000;
constexpr double kHitPoints = 100;

// The game's letters, lane by lane: index k of a lane shows the letter kLaneLetters[lane][k - 1].
constexpr std::string_view kLaneLetters[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr const char* kLaneIndexCells[] = {"ランダム", "ランダム2", "ランダム3"};

class Watcher final : public ForwardingBackend {
 public:
  Watcher(Backend& inner, bool drive) : ForwardingBackend(inner), m_drive(drive) {}
  void attach(Host& host) { m_host = &host; }

  void wait(std::optional<Time> deadline, std::vector<InputEvent>& out) override {
    Screen* game = m_host->open_screen();
    if (!game) return inner().wait(deadline, out);
    if (game != m_game) look_up(*game);
    const bool typing = m_drive && !m_typed && intro_over();
    // While typing, only look for input: the next keys go in at once.
    inner().wait(typing ? std::optional<Time>(now()) : deadline, out);
    if (typing) {
      if (hits_to_go() > 0) {
        type_next_keys(out);
      } else {
        m_typed = true;  // misses lower the score from now on: that is the run to measure
      }
    }
    if (!m_measuring && intro_over() && (!m_drive || m_level->text() == "鉄人")) {
      start_measuring();
    }
    if (m_measuring) note_due_ticks();
    if (m_measuring && m_drive) tell_lane1();
  }

  void report() const {
    const double seconds = std::chrono::duration<double>(now() - m_since).count();
    for (const auto& [name, count] : m_ticks) {
      std::fprintf(stderr, "timer %s ticks_per_s %.2f\n", name.c_str(),
                   seconds > 0 ? count / seconds : 0);
    }
    std::vector<double> late = m_lateness_ms;
    std::sort(late.begin(), late.end());
    auto at = [&](double q) {
      return late.empty() ? 0 : late[static_cast<std::size_t>(q * (late.size() - 1))];
    };
    std::fprintf(stderr, "lateness_ms p50 %.3f p99 %.3f max %.3f\n", at(0.5), at(0.99),
                 late.empty() ? 0 : late.back());
  }

 private:
  // Looked up once, so that watching costs the game next to nothing.
  void look_up(Screen& game) {
    m_game = &game;
    m_score = &game.label("score");
    m_level = &game.label("level");
    for (std::size_t lane = 0; lane < std::size(kLaneIndexCells); ++lane) {
      m_index[lane] = &game.label(kLaneIndexCells[lane]);
    }
    m_watched.clear();
    for (const Timer* timer : game.timers()) {
      if (timer->interval() == kWatchedInterval) m_watched.push_back(timer);
    }
  }

  bool intro_over() const { return m_index[0]->text() != "0"; }
  int hits_to_go() const {
    return static_cast<int>((kTetsujinScore - text_to_number(m_score->text())) / kHitPoints);
  }

  void start_measuring() {
    m_measuring = true;
    m_since = now();
    std::fprintf(stderr, "measuring\n");
  }

  // The host delivers every tick that is due once this wait returns: note how late each is.
  void note_due_ticks() {
    const Time t = now();
    for (const Timer* timer : m_watched) {
      if (!timer->enabled() || timer->deadline() > t) continue;
      ++m_ticks[std::string(timer->name())];
      m_lateness_ms.push_back(
          std::chrono::duration<double, std::milli>(t - timer->deadline()).count());
    }
  }

  // For the key-to-screen bench: lane 1's letter whenever it changes, so that the keys it sends
  // are hits and the lanes' own jumps at the finish are not taken for answers.
  void tell_lane1() {
    const std::string& index = m_index[0]->text();
    if (index == m_lane1_told) return;
    m_lane1_told = index;
    const int k = static_cast<int>(text_to_number(index));
    if (k >= 1 && k <= static_cast<int>(kLaneLetters[0].size())) {
      std::fprintf(stderr, "lane1 %c\n", kLaneLetters[0][k - 1]);
    }
  }

  // One key for each lane: the one its index cell selects, as the player reads it off the lane.
  void type_next_keys(std::vector<InputEvent>& out) {
    const int to_go = hits_to_go();
    for (std::size_t lane = 0; lane < std::size(kLaneLetters) && int(lane) < to_go; ++lane) {
      const int index = static_cast<int>(text_to_number(m_index[lane]->text()));
      if (index < 1 || index > static_cast<int>(kLaneLetters[lane].size())) continue;
      InputEvent key;
      key.kind = InputEvent::Kind::KeyDown;
      key.screen = m_game->serial();
      key.key = key_code(kLaneLetters[lane][index - 1]);
      out.push_back(key);
    }
  }

  Host* m_host = nullptr;
  std::string m_lane1_told;
  Screen* m_game = nullptr;
  const Label* m_score = nullptr;
  const Label* m_level = nullptr;
  const Label* m_index[std::size(kLaneIndexCells)] = {};
  std::vector<const Timer*> m_watched;
  bool m_drive;
  bool m_typed = false;
  bool m_measuring = false;
  Time m_since{};
  std::map<std::string, long> m_ticks;
  std::vector<double> m_lateness_ms;
};

}  // namespace
}  // namespace keystorm

int main(int argc, char** argv) {
  using namespace keystorm;
  const bool tetsujin = argc > 1 && std::strcmp(argv[1], "tetsujin") == 0;
  if (argc > 1 && !tetsujin && std::strcmp(argv[1], "level1") != 0) {
    std::fprintf(stderr, "usage: bench_game [level1|tetsujin]\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(error);
  if (!backend) {
    std::fprintf(stderr, "bench_game: %s\n", error.c_str());
    return 1;
  }
  {
    Watcher watcher(*backend, tetsujin);
    Host host(watcher, app_screens());
    watcher.attach(host);
    host.run(ScreenId::Game);
    watcher.report();
  }
  backend.reset();
  return end_program(0);
}
