/*
 * Fakes windows on a virtual clock: a window's first frame is reported at once or queued until its
 * due time, and each message box records its text and then moves the clock forward by the hold.
 */
#include "host/headless/HeadlessBackend.h"

#include "host/Screen.h"

namespace keystorm {

bool HeadlessBackend::open_window(Screen& screen) {
  if (m_show_delay <= Time::zero()) return true;
  m_pending_shown.emplace_back(m_now + m_show_delay, screen.serial());
  return false;
}

std::optional<Time> HeadlessBackend::next_shown() const {
  std::optional<Time> next;
  for (const auto& [when, serial] : m_pending_shown) {
    if (!next || when < *next) next = when;
  }
  return next;
}

void HeadlessBackend::take_shown(std::vector<InputEvent>& out) {
  std::erase_if(m_pending_shown, [&](const auto& pending) {
    // A frame due exactly now counts as shown; frames due later stay queued for a later call.
    if (pending.first > m_now) return false;
    out.push_back({.kind = InputEvent::Kind::Shown, .screen = pending.second});
    return true;
  });
}

void HeadlessBackend::present(Screen& screen) {
  screen.damage().clear();
}

void HeadlessBackend::message_ok(std::string_view text) {
  m_messages.emplace_back(text);
  if (m_on_message) m_on_message(text);
  m_now += m_message_hold;
}

}  // namespace keystorm
