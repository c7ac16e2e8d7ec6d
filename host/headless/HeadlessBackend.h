// A backend with no windows and a virtual clock, for tests. Time moves only when the test says.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/Backend.h"

namespace keystorm {

class HeadlessBackend final : public Backend {
 public:
  Time now() const override { return m_now; }
  std::uint64_t clock_seed() const override { return static_cast<std::uint64_t>(m_now.count()); }
  // The first frame shows at once, or after the delay set with set_show_delay (then reported
  // by take_shown).
  bool open_window(Screen& screen) override;
  void close_window(Screen&) override { ++m_windows_closed; }
  void present(Screen& screen) override;
  // Headless never waits: the harness moves the clock.
  void wait(std::optional<Time>, std::vector<InputEvent>&) override {}
  // Records the text; the box stays open for message_hold() of virtual time.
  void message_ok(std::string_view text) override;

  void set_now(Time t) { m_now = t; }
  void set_message_hold(Time hold) { m_message_hold = hold; }
  // Runs while a message is open, before the player dismisses it: what a test sees then is what
  // the player sees behind the box.
  void on_message(std::function<void(std::string_view)> look) { m_on_message = std::move(look); }
  void set_show_delay(Time delay) { m_show_delay = delay; }
  // When the next first frame not yet reported shows.
  std::optional<Time> next_shown() const;
  // Appends a Shown event for each first frame that shows by now.
  void take_shown(std::vector<InputEvent>& out);
  const std::vector<std::string>& messages() const { return m_messages; }
  int windows_closed() const { return m_windows_closed; }

 private:
  Time m_now{0};
  Time m_message_hold{0};
  Time m_show_delay{0};
  std::vector<std::pair<Time, std::uint64_t>> m_pending_shown;  // when, which screen
  std::vector<std::string> m_messages;
  int m_windows_closed = 0;
  std::function<void(std::string_view)> m_on_message;
};

}  // namespace keystorm
