// The web: the program runs on the browser's one thread, which must get back to the page for the
// page to draw and to take input. Built with Asyncify, emscripten_sleep hands the thread back and
// resumes here afterwards; the input that came meanwhile is in SDL's queue by then.
//
// FIXME: input is looked for only between steps, so a key waits up to a step; a wake-up on the
// page's own input events would answer at once.
#include <emscripten.h>

#include <algorithm>

#include "host/sdl/Waiter.h"

namespace keystorm {
namespace {

constexpr auto kStep = std::chrono::milliseconds(10);

class WebWaiter final : public Waiter {
 public:
  void window_created(SDL_Window*) override {}

  void wait(std::optional<Clock::time_point> deadline) override {
    for (;;) {
      auto step = kStep;
      if (deadline) {
        const auto left = *deadline - Clock::now();
        if (left <= Clock::duration::zero()) return;
        // Rounded up: waking a little late beats waking early and stepping again.
        step = std::min(step, std::chrono::ceil<std::chrono::milliseconds>(left));
      }
      emscripten_sleep(static_cast<unsigned>(step.count()));
      if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    }
  }
};

}  // namespace

std::unique_ptr<Waiter> Waiter::create() {
  return std::make_unique<WebWaiter>();
}

}  // namespace keystorm
