/*
 * Runs the screen host's event loop. Each pass delivers due timer ticks, presents screens with
 * damage, then waits in the backend until the earliest timer deadline or input, and handles what
 * came. Each handler call goes through handle_one, which afterwards destroys the screens unloaded
 * meanwhile and ends the program once none is loaded. unload moves a screen from m_screens to
 * m_unloaded, so it outlives the handler running in it. A screen's timers start only from
 * start_timers: at once when open_window reports the first frame shown, otherwise on its Shown
 * event.
 */
#include "host/Host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace keystorm {

Host::Host(Backend& backend, ScreenTable screens)
    : m_backend(backend), m_table(std::move(screens)) {}

Host::~Host() {
  // Close what is still open (a test may stop mid-game) before the screens go.
  while (!m_screens.empty()) unload(*m_screens.back());
  // Screens are closed newest first; unload only parks them, and this clear destroys them once
  // every window is closed.
  m_unloaded.clear();
}

void Host::run(ScreenId first) {
  start(first);
  std::vector<InputEvent> events;
  while (!m_ended) {
    deliver_due_ticks();
    // A tick handler may have ended the program; presenting or waiting would then touch no screen.
    if (m_ended) break;
    present();
    events.clear();
    // With no enabled timer on a showing screen the deadline is empty and the wait lasts until
    // input.
    m_backend.wait(next_deadline(), events);
    for (const InputEvent& event : events) {
      handle(event);
      if (m_ended) break;
    }
  }
}

void Host::start(ScreenId first) {
  handle_one([&] { show_modal(first); });
}

// Handlers never nest: the backends know nothing of the host, and no host operation delivers an
// event, so every handler starts and ends here.
template <typename F>
void Host::handle_one(F&& handler) {
  handler();
  m_unloaded.clear();
  // For example, a Close on the only loaded screen leaves m_screens empty and ends the run.
  if (m_screens.empty()) m_ended = true;
}

Screen* Host::open_screen() const {
  return m_screens.empty() ? nullptr : m_screens.back().get();
}

Screen* Host::find_screen(std::uint64_t serial) const {
  for (const auto& screen : m_screens) {
    if (screen->serial() == serial) return screen.get();
  }
  return nullptr;
}

void Host::show_modal(ScreenId id) {
  const auto factory = m_table.find(id);
  if (factory == m_table.end()) {
    std::fprintf(stderr, "keystorm: no screen registered for id %d\n", static_cast<int>(id));
    std::abort();
  }
  std::unique_ptr<Screen> built = factory->second(*this);
  Screen& screen = *built;
  screen.m_id = id;
  m_screens.push_back(std::move(built));
  screen.dispatch_load();
  // A load handler that unloaded its own screen leaves it not loaded, so no window is opened for
  // it.
  if (screen.loaded() && m_backend.open_window(screen)) start_timers(screen);
}

void Host::start_timers(Screen& screen) {
  // Keeps a late Shown, or a second one, from restarting timers that already count.
  if (screen.m_showing) return;
  screen.m_showing = true;
  for (Timer* timer : screen.timers()) timer->start(now());
}

void Host::unload(Screen& screen) {
  if (!screen.m_loaded) return;
  screen.m_loaded = false;
  for (Timer* timer : screen.timers()) timer->set_enabled(false, now());
  m_backend.close_window(screen);
  const auto it = std::find_if(m_screens.begin(), m_screens.end(),
                               [&](const auto& s) { return s.get() == &screen; });
  // Moved rather than destroyed: the handler that called unload may still be running inside this
  // screen.
  m_unloaded.push_back(std::move(*it));
  m_screens.erase(it);
}

void Host::replace_open_screen(ScreenId next) {
  // Taken before the handler, so the screen unloaded is the one open when this was called, not the
  // one show_modal adds.
  Screen* open = open_screen();
  handle_one([&] {
    if (open) unload(*open);
    show_modal(next);
  });
}

void Host::end_program() {
  while (!m_screens.empty()) unload(*m_screens.back());
}

std::optional<Time> Host::next_deadline() const {
  std::optional<Time> next;
  for (const auto& screen : m_screens) {
    if (!screen->showing()) continue;
    for (const Timer* timer : screen->timers()) {
      if (timer->enabled() && (!next || timer->deadline() < *next)) next = timer->deadline();
    }
  }
  return next;
}

void Host::deliver_due_ticks() {
  const Time now = this->now();
  std::vector<DueTick>& due = m_due;
  due.clear();
  for (const auto& screen : m_screens) {
    if (!screen->showing()) continue;
    for (Timer* timer : screen->timers()) {
      if (timer->enabled() && timer->deadline() <= now)
        due.push_back({timer->deadline(), screen->serial(), timer->order(), timer});
    }
  }
  // Ties order by screen serial, then layout order: two ticks due at the same time on one screen
  // run order 0 before order 2.
  std::sort(due.begin(), due.end(), [](const DueTick& a, const DueTick& b) {
    return std::tie(a.deadline, a.serial, a.order) < std::tie(b.deadline, b.serial, b.order);
  });
  for (const DueTick& d : due) {
    // Looked up by serial, since m_unloaded is cleared after each handler and a pointer to an
    // unloaded screen would no longer be valid.
    Screen* screen = find_screen(d.serial);
    if (!screen) continue;  // unloaded by an earlier tick of this batch
    Timer& timer = *d.timer;
    // An earlier tick of the batch may have taken a while (a message box): ask the clock again.
    if (!timer.take_tick(d.deadline, this->now())) continue;
    handle_one([&] { screen->dispatch_tick(timer); });
    if (m_ended) return;
  }
}

void Host::handle(const InputEvent& event) {
  Screen* screen = find_screen(event.screen);
  if (!screen) return;
  switch (event.kind) {
    case InputEvent::Kind::KeyDown:
      handle_one([&] { screen->dispatch_key(event.key); });
      break;
    case InputEvent::Kind::MousePress:
      // A click needs press and release over the same label; a release elsewhere only clears the
      // press.
      screen->m_pressed = screen->label_at(event.x, event.y);
      break;
    case InputEvent::Kind::MouseRelease: {
      Label* pressed = std::exchange(screen->m_pressed, nullptr);
      Label* released = screen->label_at(event.x, event.y);
      if (pressed && pressed == released) handle_one([&] { screen->dispatch_click(*released); });
      break;
    }
    case InputEvent::Kind::Close:
      handle_one([&] { unload(*screen); });
      break;
    case InputEvent::Kind::Shown:
      start_timers(*screen);
      break;
  }
}

void Host::present() {
  for (const auto& screen : m_screens) {
    if (!screen->damage().empty()) m_backend.present(*screen);
  }
}

}  // namespace keystorm
