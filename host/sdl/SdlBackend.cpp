#include "host/sdl/SdlBackend.h"

#include <algorithm>

#include "host/Picture.h"
#include "host/Screen.h"
#include "host/sdl/Decode.h"
#include "host/sdl/Desktop.h"
#include "host/sdl/Keys.h"
#include "host/sdl/MessageBox.h"
#include "host/sdl/SdlStart.h"
#include "host/sdl/ShowWindow.h"

namespace keystorm {
namespace {

// About one display refresh: presents closer together than this would not be seen.
constexpr Time kFrame = std::chrono::microseconds(16'000);
// A key or a click: what a player waits to see answered.
bool is_player_input(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  return e.kind == Kind::KeyDown || e.kind == Kind::MousePress || e.kind == Kind::MouseRelease;
}

// The middle of the device pixel, in twips.
double to_twips(int px, int scale) {
  return (px + 0.5) * kTwipsPerPixel / scale;
}

// Where a screen's client area goes on the desktop, in pixels: its place, or centred.
SDL_Point desktop_place(const WindowSpec& spec, int scale) {
  if (!spec.position) return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
  return {spec.position->x * scale / kTwipsPerPixel, spec.position->y * scale / kTwipsPerPixel};
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string& error,
                                               InputMethodEnvironment environment) {
  if (!start_sdl(error, environment)) return nullptr;
  // Which of the layouts' fonts are installed, asked once for all of them, before any window.
  auto fonts = std::make_unique<FontBook>(make_font_finder());
  fonts->prepare();
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(fonts)));
}

SdlBackend::SdlBackend(std::unique_ptr<FontBook> fonts)
    : m_start(Clock::now()), m_fonts(std::move(fonts)), m_waiter(Waiter::create()) {
  if (const Asset* icon = find_asset("icon.ico")) m_icon = decode_picture(icon->bytes);
}

SdlBackend::~SdlBackend() {
  m_windows.clear();
  m_kept.reset();
  m_icon.reset();
  m_fonts.reset();
  stop_sdl();
}

Time SdlBackend::now() const {
  return std::chrono::duration_cast<Time>(Clock::now() - m_start);
}

std::uint64_t SdlBackend::clock_seed() const {
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(wall.count()) ^
         static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
}

SdlBackend::Window* SdlBackend::find(const Screen& screen) {
  for (const auto& w : m_windows) {
    if (w->screen == &screen) return w.get();
  }
  return nullptr;
}

SdlBackend::Window* SdlBackend::find(Uint32 window_id) {
  for (const auto& w : m_windows) {
    if (w->window && w->id == window_id) return w.get();
  }
  return nullptr;
}

void SdlBackend::fail(const std::string& what) {
  if (!m_failed) report_failure(what);
  m_failed = true;
}

bool SdlBackend::open_window(Screen& screen) {
  auto w = std::make_unique<Window>();
  w->screen = &screen;
  const WindowSpec& spec = screen.window();
  const int scale = std::max(m_scale, 1);
  const SDL_Point at = desktop_place(spec, scale);
  const std::string caption(spec.caption);
  const int width = spec.width * scale / kTwipsPerPixel;
  const int height = spec.height * scale / kTwipsPerPixel;
  if (kOneWindow && m_kept) {
    // The one window takes the new screen's caption and size; it shows again with its first frame.
    w->window = std::move(m_kept);
    w->id = SDL_GetWindowID(w->window.get());
    SDL_SetWindowTitle(w->window.get(), caption.c_str());
    SDL_SetWindowSize(w->window.get(), width, height);
    attach_canvas(*w);
    m_windows.push_back(std::move(w));
    return false;
  }
  w->window.reset(SDL_CreateWindow(caption.c_str(), at.x, at.y, width, height, SDL_WINDOW_HIDDEN));
  if (!w->window) {
    fail(std::string("cannot open a window: ") + SDL_GetError());
  } else {
    w->id = SDL_GetWindowID(w->window.get());
    if (m_icon) SDL_SetWindowIcon(w->window.get(), m_icon.get());
    m_waiter->window_created(w->window.get());
    // The desktop's scale is read through the first window, still hidden, which then takes its
    // size at that scale; every later window is made at it.
    if (m_scale == 0) {
      m_scale = desktop_scale(w->window.get());
      if (m_scale != 1) {
        SDL_SetWindowSize(w->window.get(), spec.width * m_scale / kTwipsPerPixel,
                          spec.height * m_scale / kTwipsPerPixel);
      }
    }
    attach_canvas(*w);
  }
  // Kept even when it failed, so that wait() can close its screen.
  m_windows.push_back(std::move(w));
  return false;  // the first frame shows once the window is mapped (SDL_WINDOWEVENT_SHOWN)
}

bool SdlBackend::attach_canvas(Window& w) {
  w.canvas.reset();
  // The window's picture, in the format every platform draws in (Desktop.h).
  SDL_Surface* surface = window_picture(w.window.get());
  std::string error = surface ? "" : SDL_GetError();
  if (surface) w.canvas = Canvas::create(surface, *m_fonts, error, std::max(m_scale, 1));
  if (!w.canvas) fail("cannot draw in a window: " + error);
  return w.canvas != nullptr;
}

void SdlBackend::close_window(Screen& screen) {
  const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                               [&](const auto& w) { return w->screen == &screen; });
  if (it == m_windows.end()) return;
  if (kOneWindow && (*it)->window) {
    // Hidden, not destroyed: the next screen shows in it. The page keeps the last picture.
    SDL_HideWindow((*it)->window.get());
    (*it)->canvas.reset();
    m_kept = std::move((*it)->window);
  }
  m_windows.erase(it);
}

void SdlBackend::present(Screen& screen) {
  Window* w = find(screen);
  if (!w || !w->canvas) {
    screen.damage().clear();
    return;
  }
  // A player's key or click shows at once: its answer waits for no frame slot. Only the damage
  // of timer ticks alone (lanes moving every 10 ms) is held to the frame rate.
  if (w->shown && w->last_present && !m_input_since_wait) {
    const Time due = *w->last_present + kFrame;
    if (now() < due) {
      // Keep the damage; wait() wakes in time to draw it.
      m_deferred = m_deferred ? std::min(*m_deferred, due) : due;
      return;
    }
  }
  draw(*w);
}

void SdlBackend::draw(Window& w) {
  const std::vector<SDL_Rect>& drawn = w.canvas->paint(*w.screen);
  w.last_present = now();
  SDL_Window* window = w.window.get();
  if (w.shown) {
    // Nothing drawn, nothing to show (no rectangles would mean the whole window).
    if (!drawn.empty()) update_window(window, drawn.data(), static_cast<int>(drawn.size()));
    return;
  }
  w.shown = true;
  const SDL_Point at = desktop_place(w.screen->window(), std::max(m_scale, 1));
  show_window_at(window, at.x, at.y);
}

void SdlBackend::close_all(std::vector<InputEvent>& out) const {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
    out.push_back({.kind = InputEvent::Kind::Close, .screen = (*it)->screen->serial()});
}

void SdlBackend::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
      translate_key(event.key, out);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      translate_button(event.button, out);
      return;
    case SDL_WINDOWEVENT:
      translate_window_event(event.window, out);
      return;
    case SDL_QUIT:  // a signal: close everything
      close_all(out);
      return;
    default:
      return;
  }
}

void SdlBackend::translate_key(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out) {
  const int code = virtual_key_code(key.keysym.sym, key.keysym.scancode);
  if (code == 0) return;
  Window* w = find(key.windowID);
  // With no focus window known, the key is the open screen's.
  if (!w && key.windowID == 0 && !m_windows.empty()) w = m_windows.back().get();
  if (w)
    out.push_back({.kind = InputEvent::Kind::KeyDown, .screen = w->screen->serial(), .key = code});
}

void SdlBackend::translate_button(const SDL_MouseButtonEvent& button,
                                  std::vector<InputEvent>& out) {
  if (button.button != SDL_BUTTON_LEFT) return;
  Window* w = find(button.windowID);
  if (!w) return;
  using Kind = InputEvent::Kind;
  out.push_back({.kind = button.type == SDL_MOUSEBUTTONDOWN ? Kind::MousePress : Kind::MouseRelease,
                 .screen = w->screen->serial(),
                 .x = to_twips(button.x, std::max(m_scale, 1)),
                 .y = to_twips(button.y, std::max(m_scale, 1))});
}

void SdlBackend::translate_window_event(const SDL_WindowEvent& event,
                                        std::vector<InputEvent>& out) {
  Window* w = find(event.windowID);
  if (!w) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back({.kind = InputEvent::Kind::Close, .screen = w->screen->serial()});
      return;
    case SDL_WINDOWEVENT_SHOWN:
      if (first_frame_shown(*w))
        out.push_back({.kind = InputEvent::Kind::Shown, .screen = w->screen->serial()});
      return;
    case SDL_WINDOWEVENT_EXPOSED:
      redisplay(*w);
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // SDL has dropped the surface the canvas drew into.
      if (attach_canvas(*w)) w->screen->damage().add_all();
      return;
    default:
      return;
  }
}

bool SdlBackend::first_frame_shown(Window& w) {
  // Mapped: the first frame goes on the display now, and the screen's time starts.
  if (!w.shown || w.first_frame || !w.canvas) return false;
  w.first_frame = true;
  const SDL_Point at = desktop_place(w.screen->window(), std::max(m_scale, 1));
  window_shown(w.window.get(), at.x, at.y);
  return true;
}

void SdlBackend::redisplay(Window& w) {
  // The surface still holds the picture: put it on the display again.
  if (w.shown) update_window(w.window.get());
}

void SdlBackend::redraw(Uint32 window_id) {
  Window* w = find(window_id);
  if (!w || !w->canvas) return;
  w->screen->damage().add_all();
  draw(*w);
}

void SdlBackend::drain(std::vector<InputEvent>& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) translate(event, out);
}

void SdlBackend::sleep_until_input(std::optional<Time> deadline) {
  if (deadline) {
    m_waiter->wait(m_start + *deadline);
  } else {
    m_waiter->wait(std::nullopt);
  }
}

void SdlBackend::wait(std::optional<Time> deadline, std::vector<InputEvent>& out) {
  if (m_deferred) deadline = deadline ? std::min(*deadline, *m_deferred) : *m_deferred;
  m_deferred.reset();
  m_input_since_wait = false;
  const std::size_t before = out.size();
  while (true) {
    drain(out);
    if (out.size() != before) {
      m_input_since_wait = std::any_of(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                       [](const InputEvent& e) { return is_player_input(e); });
      return;
    }
    if (m_failed) {
      close_all(out);
      return;
    }
    if (deadline && now() >= *deadline) return;
    sleep_until_input(deadline);
  }
}

void SdlBackend::message_ok(std::string_view text) {
  // The screens behind the box show what led to it.
  for (const auto& w : m_windows) {
    if (w->canvas && !w->screen->damage().empty()) draw(*w);
  }
  Window* owner = newest_shown();
  // Keys typed before the box appeared are not answers to it.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_KEYDOWN);

  std::optional<MessageBox::End> end;
  std::string error;
  {
    MessageBox box(*m_fonts, std::max(m_scale, 1), *m_waiter,
                   {.has_window = [this](Uint32 id) { return find(id) != nullptr; },
                    .redisplay = [this](Uint32 id) { redisplay(*find(id)); },
                    .redraw = [this](Uint32 id) { redraw(id); }});
    end = box.run(text, owner ? owner->window.get() : nullptr, m_icon.get(), error);
  }
  if (!end) {
    fail("cannot open the message box: " + error);
    return;
  }
  const bool quit = *end == MessageBox::End::Quit;
  if (quit) {
    SDL_Event again{};
    again.type = SDL_QUIT;
    SDL_PushEvent(&again);
  }
  if (owner) {
    SDL_RaiseWindow(owner->window.get());
    SDL_SetWindowInputFocus(owner->window.get());
  }
}

SdlBackend::Window* SdlBackend::newest_shown() {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    if ((*it)->shown) return it->get();
  }
  return nullptr;
}

}  // namespace keystorm
