// The screen host: the open screens, their timers and the delivery of events.
//
// Events reach handlers one at a time on one thread: a screen's load, a key-down, a click on a
// label, a tick of an enabled timer. Due ticks are delivered in deadline order, ties in layout
// order. After a stall (a slow handler, an open message box) a late timer ticks once, not once
// for every interval missed, and takes up its rhythm from then.
//
// show_modal builds a fresh screen from its layout, runs its load handler and opens its window,
// then returns at once. A screen's timers count from when its window's first frame is on the
// display (the backend reports it), not from when it was built. Whenever no handler runs
// exactly one screen is loaded; once a handler leaves none, the program has ended.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/Backend.h"
#include "host/Random.h"
#include "host/Screen.h"

namespace keystorm {

class Host {
 public:
  using Factory = std::function<std::unique_ptr<Screen>(Host&)>;
  using ScreenTable = std::map<ScreenId, Factory>;

  Host(Backend& backend, ScreenTable screens);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Shows the first screen and serves events until the program ends.
  void run(ScreenId first);

  // The steps of the loop, for a caller that drives it itself (the headless harness).
  void start(ScreenId first);
  std::optional<Time> next_deadline() const;
  void deliver_due_ticks();
  void handle(const InputEvent& event);
  void present();
  bool ended() const { return m_ended; }

  // The open screen (the one shown last), or nullptr once the program has ended.
  Screen* open_screen() const;
  std::size_t loaded_count() const { return m_screens.size(); }
  // The screens' random numbers; a test may give it a source of its own.
  Random& random() { return m_random; }
  Time now() const { return m_backend.now(); }

 private:
  // The host operations behind Screen's members, for the screens only.
  friend class Screen;
  void show_modal(ScreenId id);
  void unload(Screen& screen);
  void end_program();
  void message_ok(std::string_view text) { m_backend.message_ok(text); }
  void seed_random() { m_random.seed(m_backend.clock_seed()); }
  double next_random() { return m_random.next(); }
  std::uint64_t next_serial() { return ++m_last_serial; }

  // The seam for tests: the headless harness does what the open screen's move_to does, from
  // outside (Harness::move_to).
  friend class Harness;
  void replace_open_screen(ScreenId next);

  Screen* find_screen(std::uint64_t serial) const;
  // Runs one event's handler, then lets go of the screens it unloaded.
  template <typename F>
  void handle_one(F&& handler);
  // The screen's first frame is on the display: its enabled timers count from now.
  void start_timers(Screen& screen);

  struct DueTick {
    Time deadline;
    std::uint64_t serial;
    int order;
    Timer* timer;
  };

  Backend& m_backend;
  ScreenTable m_table;
  std::vector<DueTick> m_due;  // scratch, kept to spare an allocation every tick
  Random m_random;
  std::vector<std::unique_ptr<Screen>> m_screens;   // loaded, oldest first
  std::vector<std::unique_ptr<Screen>> m_unloaded;  // destroyed once the handler returns
  std::uint64_t m_last_serial = 0;
  bool m_ended = false;
};

}  // namespace keystorm
