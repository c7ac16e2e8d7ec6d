// The top-row drill on the real SDL backend with its random draws fixed, for end-to-end tests
// that must know which key the drill asks for next (a held key scores again only while the drill
// keeps drawing it).
//
//   e2e_seeded_drill SEED
//
// Opens straight on the drill. The backend is the real one in all but clock_seed(), which gives
// SEED, and in handing the host one input event at a time, so that each key's effect can be told
// apart. Writes to standard error, a line each:
//   "shows L"             the letter whose picture the drill shows, whenever it changes
//   "key K on L score N"  a key-down the backend delivered (K: its letter), the letter shown when
//                         it came, and the score once the drill had handled it
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Screens.h"
#include "host/Host.h"
#include "host/sdl/SdlBackend.h"
#include "screens/Keyboard.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

constexpr std::string_view kRow = "WQERTYUIOP";  // the top row's letters, as the drill holds them

class SeededBackend final : public ForwardingBackend {
 public:
  SeededBackend(Backend& inner, std::uint64_t seed) : ForwardingBackend(inner), m_seed(seed) {}
  void attach(Host& host) { m_host = &host; }

  std::uint64_t clock_seed() const override { return m_seed; }

  // The host has handled the last event handed out, and its ticks and presents have run.
  void wait(std::optional<Time> deadline, std::vector<InputEvent>& out) override {
    Screen* drill = m_host->open_screen();
    const char shown = drill ? shown_letter(*drill) : 0;
    if (m_key) {
      std::fprintf(stderr, "key %c on %c score %s\n", m_key, m_key_on,
                   drill ? drill->label("sc").text().c_str() : "?");
      m_key = 0;
    }
    if (shown != m_shown) {
      m_shown = shown;
      std::fprintf(stderr, "shows %c\n", shown ? shown : '?');
    }
    if (m_pending.empty()) {
      std::vector<InputEvent> came;
      inner().wait(deadline, came);
      m_pending.insert(m_pending.end(), came.begin(), came.end());
      if (m_pending.empty()) return;
    }
    const InputEvent event = m_pending.front();
    m_pending.pop_front();
    if (event.kind == InputEvent::Kind::KeyDown && drill) {
      m_key = static_cast<char>(event.key);
      m_key_on = shown ? shown : '?';
    }
    out.push_back(event);
  }

 private:
  static char shown_letter(Screen& drill) {
    const Picture* shown = drill.image("obj1").picture();
    for (char letter : kRow) {
      if (shown && drill.image(holder_name(letter)).picture() == shown) return letter;
    }
    return 0;
  }

  std::uint64_t m_seed;
  Host* m_host = nullptr;
  std::deque<InputEvent> m_pending;
  char m_shown = 0;
  char m_key = 0;  // the key-down handed out last, until its effect is written
  char m_key_on = 0;
};

}  // namespace
}  // namespace keystorm

int main(int argc, char** argv) {
  using namespace keystorm;
  if (argc != 2) {
    std::fprintf(stderr, "usage: e2e_seeded_drill SEED\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(error);
  if (!backend) {
    std::fprintf(stderr, "e2e_seeded_drill: %s\n", error.c_str());
    return 1;
  }
  SeededBackend seeded(*backend, std::strtoull(argv[1], nullptr, 10));
  Host host(seeded, app_screens());
  seeded.attach(host);
  host.run(ScreenId::TopRowDrill);
  return 0;
}
