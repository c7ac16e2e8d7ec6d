// Linux: sleep on the X server connection with ppoll, which wakes to the microsecond.
#include <SDL_syswm.h>
#include <poll.h>

#include <thread>

#include "host/sdl/Waiter.h"

namespace keystorm {
namespace {

using std::chrono::milliseconds;

// Off X11, SDL's wait counts whole milliseconds and may run over; it is asked to wake this long
// before a deadline, and the rest is slept precisely.
constexpr auto kSdlWaitMargin = milliseconds(1);

// The X server connection's descriptor, or -1 off X11. Waiting on it directly, rather than in
// SDL_WaitEventTimeout, wakes to the microsecond; and SDL's wait sends itself wake-up messages
// through a second connection, which can reach a window just destroyed on the first and then
// make Xlib end the program with a BadWindow error.
int x11_connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

class X11Waiter final : public Waiter {
 public:
  void window_created(SDL_Window* window) override {
    if (m_fd < 0) m_fd = x11_connection(window);
  }

  void wait(std::optional<Clock::time_point> deadline) override {
    if (m_fd >= 0) {
      pollfd connection{.fd = m_fd, .events = POLLIN, .revents = 0};
      timespec timeout{};
      if (deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
        if (left.count() <= 0) return;
        timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
      }
      ppoll(&connection, 1, deadline ? &timeout : nullptr, nullptr);
      return;
    }
    if (!deadline) {
      SDL_WaitEvent(nullptr);
      return;
    }
    const auto left = *deadline - Clock::now();
    if (left >= 2 * kSdlWaitMargin) {
      const auto ms = std::chrono::duration_cast<milliseconds>(left - kSdlWaitMargin).count();
      SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    } else if (left > Clock::duration::zero()) {
      std::this_thread::sleep_until(*deadline);
    }
  }

 private:
  int m_fd = -1;  // the X connection, once a window is open
};

}  // namespace

std::unique_ptr<Waiter> Waiter::create() {
  return std::make_unique<X11Waiter>();
}

}  // namespace keystorm
