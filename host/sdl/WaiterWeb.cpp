// The web: the page's own event loop delivers every key, click and timer, so the program cannot
// block. It runs under Asyncify, and the wait hands control back to the browser until SDL queues
// an event or the deadline passes, whichever comes first: no polling, no frame pacing.
//
// SDL's handlers put the page's events on SDL's queue as they happen; an event watch on that
// queue ends the wait. The wait resumes in a later task, after the handler has queued the event.
#include <emscripten.h>

#include <cmath>

#include "host/sdl/Waiter.h"

namespace keystorm {
namespace {

// The wait in progress, if any, ends.
EM_JS(void, end_page_wait, (), {
  if (Module["keystormWake"]) Module["keystormWake"]();
});

// Gives the page back its loop for ms milliseconds (below 0: until end_page_wait). A timeout is
// never shorter than asked: setTimeout counts whole milliseconds, rounded up here. (No arrow
// functions: the preprocessor, which carries this text, would split their "=>".)
EM_ASYNC_JS(void, page_wait, (double ms), {
  await new Promise(function(resolve) {
    let timer = 0;
    Module["keystormWake"] = function() {
      clearTimeout(timer);
      Module["keystormWake"] = null;
      resolve();
    };
    if (ms >= 0) timer = setTimeout(Module["keystormWake"], Math.ceil(ms));
  });
});

int wake_on_event(void*, SDL_Event*) {
  end_page_wait();
  return 1;
}

class WebWaiter final : public Waiter {
 public:
  WebWaiter() { SDL_AddEventWatch(wake_on_event, nullptr); }
  ~WebWaiter() override { SDL_DelEventWatch(wake_on_event, nullptr); }
  WebWaiter(const WebWaiter&) = delete;
  WebWaiter& operator=(const WebWaiter&) = delete;

  void window_created(SDL_Window*) override {}

  void wait(std::optional<Clock::time_point> deadline) override {
    // Queued since the loop last looked: nothing to wait for. Nothing runs between this look and
    // the wait below, so no event can slip between them.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    if (!deadline) {
      page_wait(-1);
      return;
    }
    const std::chrono::duration<double, std::milli> left = *deadline - Clock::now();
    if (left.count() > 0) page_wait(left.count());
  }
};

}  // namespace

std::unique_ptr<Waiter> Waiter::create() {
  return std::make_unique<WebWaiter>();
}

}  // namespace keystorm
