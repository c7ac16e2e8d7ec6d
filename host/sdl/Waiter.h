// The Waiter seam: how the event loop sleeps until the next deadline or input, the one part of the
// loop that differs by platform. The build picks one implementation: WaiterLinux.cpp (on the X
// server's connection), WaiterWindows.cpp or WaiterWeb.cpp (where the wait gives the page its
// loop). A new platform provides, in its Waiter<Platform>.cpp, Waiter::create() and a Waiter
// that keeps the promise below.
//
// The loop drains SDL's events, then waits here; wait() returns once input may have come (the
// loop drains again to see) or the deadline has passed. It may return early, never late by more
// than the platform's timer precision, and it never spins.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>

namespace keystorm {

class Waiter {
 public:
  using Clock = std::chrono::steady_clock;

  static std::unique_ptr<Waiter> create();
  virtual ~Waiter() = default;

  // A window has been created; the waiter takes what it needs from it (on X11, the connection).
  virtual void window_created(SDL_Window* window) = 0;
  // Blocks until input may have come or the deadline passes (none: until input).
  virtual void wait(std::optional<Clock::time_point> deadline) = 0;
};

}  // namespace keystorm
