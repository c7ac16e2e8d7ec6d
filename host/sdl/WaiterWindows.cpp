// Windows: sleep in MsgWaitForMultipleObjectsEx, which wakes on any message for this thread's
// windows (SDL's input) or when a waitable timer set to the deadline fires.
//
// Windows' timers run on the system's timer interrupt, about 15.6 ms apart by default: a plain
// 10 ms wait there ends after 15.6 ms, and a 10 ms timer would tick about 64 times a second. A
// high-resolution waitable timer (Windows 10 1803 and later) fires at its due time instead. Where
// the system refuses that kind of timer, the program asks for a 1 ms interrupt for its whole
// lifetime (timeBeginPeriod), and a plain waitable timer then fires within about a millisecond.
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <algorithm>

#include "host/sdl/Waiter.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace keystorm {
namespace {

class WindowsWaiter final : public Waiter {
 public:
  WindowsWaiter() {
    m_timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
    if (!m_timer) {
      m_timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
      m_fine_period = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
  }

  ~WindowsWaiter() override {
    if (m_fine_period) timeEndPeriod(1);
    if (m_timer) CloseHandle(m_timer);
  }

  WindowsWaiter(const WindowsWaiter&) = delete;
  WindowsWaiter& operator=(const WindowsWaiter&) = delete;

  void window_created(SDL_Window*) override {}

  void wait(std::optional<Clock::time_point> deadline) override {
    // MWMO_INPUTAVAILABLE: also wake for messages already in the queue that an earlier look
    // saw but left there.
    constexpr DWORD kWake = QS_ALLINPUT;
    constexpr DWORD kFlags = MWMO_INPUTAVAILABLE;
    if (!deadline) {
      MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, kWake, kFlags);
      return;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
    if (left.count() <= 0) return;
    LARGE_INTEGER due;
    due.QuadPart = -std::max<LONGLONG>(1, left.count() / 100);  // relative, in 100 ns units
    if (m_timer && SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE)) {
      MsgWaitForMultipleObjectsEx(1, &m_timer, INFINITE, kWake, kFlags);
      return;
    }
    // No timer to be had: a timeout in whole milliseconds, rounded up.
    const auto ms = (left.count() + 999'999) / 1'000'000;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms), kWake, kFlags);
  }

 private:
  HANDLE m_timer = nullptr;
  bool m_fine_period = false;  // timeBeginPeriod(1) is in force until the waiter goes
};

}  // namespace

std::unique_ptr<Waiter> Waiter::create() {
  return std::make_unique<WindowsWaiter>();
}

}  // namespace keystorm
