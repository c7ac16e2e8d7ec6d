// What the host needs from a platform: a clock, windows, a wait for input, and a message box.
//
// Two backends implement it: host/sdl (real windows) and host/headless (a virtual clock, for
// tests). The host core calls nothing else, so it builds and runs without SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/Types.h"

namespace keystorm {

class Screen;

struct InputEvent {
  // Shown: the screen's first frame is on the display.
  enum class Kind { KeyDown, MousePress, MouseRelease, Close, Shown };
  Kind kind = Kind::KeyDown;
  std::uint64_t screen = 0;  // Screen::serial() of the window it happened in
  int key = 0;               // KeyDown: the virtual-key code (65..90 for letters)
  double x = 0, y = 0;       // mouse: twips from the client area's top-left
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Time now() const = 0;
  // A seed taken from the clock, for seed_random.
  virtual std::uint64_t clock_seed() const = 0;

  // The screen's load handler has run: show its window. True when its first frame is on the
  // display already; otherwise the backend reports it later with a Shown event. The screen's
  // timers count from then: a player cannot see what happens before.
  virtual bool open_window(Screen& screen) = 0;
  // The screen is unloaded: close its window. The screen is destroyed soon after.
  virtual void close_window(Screen& screen) = 0;
  // Bring the window up to date with the screen's damage, then clear the damage.
  virtual void present(Screen& screen) = 0;
  // Sleep until input arrives or the deadline passes (none: until input), and append what came.
  virtual void wait(std::optional<Time> deadline, std::vector<InputEvent>& out) = 0;
  // A modal box with the text and one OK button; returns when the player has dismissed it.
  virtual void message_ok(std::string_view text) = 0;
};

// A backend that passes every call on to another one: the base of programs that watch or steer
// the real backend (a fixed seed, a driver typing into the game) and change only what they must.
class ForwardingBackend : public Backend {
 public:
  explicit ForwardingBackend(Backend& inner) : m_inner(inner) {}

  Time now() const override { return m_inner.now(); }
  std::uint64_t clock_seed() const override { return m_inner.clock_seed(); }
  bool open_window(Screen& screen) override { return m_inner.open_window(screen); }
  void close_window(Screen& screen) override { m_inner.close_window(screen); }
  void present(Screen& screen) override { m_inner.present(screen); }
  void wait(std::optional<Time> deadline, std::vector<InputEvent>& out) override {
    m_inner.wait(deadline, out);
  }
  void message_ok(std::string_view text) override { m_inner.message_ok(text); }

 protected:
  Backend& inner() const { return m_inner; }

 private:
  Backend& m_inner;
};

}  // namespace keystorm
