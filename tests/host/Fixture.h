// Small screens for testing the host on its own: a probe screen that opens its host operations
// to the test and writes what reaches it into a shared log.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/Host.h"
#include "host/headless/Harness.h"

namespace keystorm::testing {

inline ScreenId fixture_id(int n) {
  return static_cast<ScreenId>(1000 + n);
}

struct Log {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
};

class Probe : public Screen {
 public:
  Probe(Host& host, const Layout& layout, Log& log)
      : Screen(host, layout), m_layout(layout), m_log(log) {}

  using Screen::end_program;
  using Screen::message_ok;
  using Screen::move_to;
  using Screen::on_click;
  using Screen::on_key;
  using Screen::on_load;
  using Screen::on_tick;
  using Screen::same_picture;
  using Screen::set_enabled;
  using Screen::set_interval;
  using Screen::set_picture;
  using Screen::set_text;
  using Screen::set_visible;
  using Screen::set_x;
  using Screen::show_modal;
  using Screen::unload;

  // The tests' small tables are read at run time: their handlers name the controls.
  void on_click(std::string_view label_name, std::function<void()> handler) {
    Screen::on_click(ref<LabelSpec>(label_name), std::move(handler));
  }
  void on_tick(std::string_view timer_name, std::function<void()> handler) {
    Screen::on_tick(ref<TimerSpec>(timer_name), std::move(handler));
  }

  // "<name>@<ms>" for a tick, so that a log reads as a timeline.
  void log_ticks(Host& host, std::string_view timer_name) {
    on_tick(timer_name, [this, &host, name = std::string(timer_name)] {
      m_log.add(name + "@" + std::to_string(host.now().count() / 1000));
    });
  }

  Log& log() { return m_log; }

 private:
  template <typename Spec>
  ControlRef<Spec> ref(std::string_view name) const {
    for (const ControlSpec& control : m_layout.controls) {
      if (name_of(control) == name) return ControlRef<Spec>(std::get<Spec>(control));
    }
    throw std::logic_error("no control named " + std::string(name));
  }

  const Layout& m_layout;
  Log& m_log;
};

}  // namespace keystorm::testing
