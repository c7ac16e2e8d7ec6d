/*
 * Drives the host in tests without a window system, on a virtual clock held by the backend. Each
 * input becomes an event that names the open screen by its serial, and each is followed by
 * present(), as the real loop would draw. advance() moves the clock from one deadline to the next
 * instead of sleeping.
 */
#include "host/headless/Harness.h"

#include <algorithm>
#include <stdexcept>

namespace keystorm {

Harness::Harness(Host::ScreenTable screens) : m_host(m_backend, std::move(screens)) {}

void Harness::open(ScreenId first) {
  m_host.start(first);
  m_host.present();
}

void Harness::report_shown() {
  std::vector<InputEvent> shown;
  m_backend.take_shown(shown);
  for (const InputEvent& event : shown) m_host.handle(event);
}

void Harness::advance(int ms) {
  // Jumps to the earlier of the next timer deadline and the next window-shown time, reporting
  // shown windows both before and after each jump, and delivers the ticks due. It stops at the
  // target or when the program ends. std::max keeps the clock from going back when a deadline is
  // already past.
  const Time target = m_backend.now() + std::chrono::milliseconds(ms);
  while (!m_host.ended()) {
    report_shown();
    std::optional<Time> next = m_host.next_deadline();
    if (const auto shown = m_backend.next_shown(); shown && (!next || *shown < *next)) next = shown;
    if (!next || *next > target) break;
    m_backend.set_now(std::max(*next, m_backend.now()));
    report_shown();
    m_host.deliver_due_ticks();
    m_host.present();
  }
  if (m_backend.now() < target) m_backend.set_now(target);
  report_shown();
}

void Harness::key(int code) {
  m_host.handle({.kind = InputEvent::Kind::KeyDown, .screen = screen().serial(), .key = code});
  m_host.present();
}

void Harness::click(std::string_view name) {
  // Presses and releases at the label's centre, so the release lands on the pressed label and
  // counts as a click.
  const Rect r = label(name).rect();
  click_at(r.x + r.width / 2, r.y + r.height / 2);
}

void Harness::click_at(double x, double y) {
  const std::uint64_t serial = screen().serial();
  m_host.handle({.kind = InputEvent::Kind::MousePress, .screen = serial, .x = x, .y = y});
  m_host.handle({.kind = InputEvent::Kind::MouseRelease, .screen = serial, .x = x, .y = y});
  m_host.present();
}

void Harness::close() {
  m_host.handle({.kind = InputEvent::Kind::Close, .screen = screen().serial()});
  m_host.present();
}

void Harness::move_to(ScreenId next) {
  m_host.replace_open_screen(next);
  m_host.present();
}

Screen& Harness::screen() const {
  // Throws rather than returning null, so a test that acts after the program has ended fails
  // loudly.
  Screen* open = m_host.open_screen();
  if (!open) throw std::logic_error("no screen is open: the program has ended");
  return *open;
}

double Harness::now_ms() const {
  return static_cast<double>(m_backend.now().count()) / 1000.0;
}

}  // namespace keystorm
