#include "host/headless/HeadlessBackend.h"

#include "host/Screen.h"

namespace keystorm {

void HeadlessBackend::present(Screen& screen) {
  screen.damage().clear();
}

void HeadlessBackend::message_ok(std::string_view text) {
  m_messages.emplace_back(text);
  if (m_on_message) m_on_message(text);
  m_now += m_message_hold;
}

}  // namespace keystorm
