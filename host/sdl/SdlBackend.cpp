#include "host/sdl/SdlBackend.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "host/Picture.h"
#include "host/Screen.h"
#include "host/sdl/Decode.h"
#include "host/sdl/Desktop.h"
#include "host/sdl/DesktopScale.h"
#include "host/sdl/Keys.h"
#include "host/sdl/MessageBox.h"
#include "host/sdl/ShowWindow.h"

namespace keystorm {
namespace {

// The pixel format screens are drawn in: X11's and Windows' window surfaces, and Offscreen's.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_RGB888;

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

std::string no_display_message(bool wayland) {
  const char* display = std::getenv("DISPLAY");
  std::string message =
      display && *display ? "no display: cannot open the X display \"" + std::string(display) + "\""
                          : std::string("no display: DISPLAY is not set");
  if (wayland) message += ", and no Wayland display answers either";
  return message;
}

// Windows are drawn in true colour; a display with a colour palette (8 bits a pixel) has no
// window format SDL can draw into. Empty when the depth is fine.
std::string unsupported_depth() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  if (mode.format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(mode.format) &&
      bits >= 15)
    return {};
  std::string depth = bits > 0 ? " (" + std::to_string(bits) + " bits a pixel)" : "";
  return "the display's colour depth" + depth +
         " is not supported: keystorm needs a display of 16 bits a pixel or more";
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string& error,
                                               InputMethodEnvironment environment) {
  // Letters are key-downs, never an input method's: told to the libraries before SDL starts.
  if (environment == InputMethodEnvironment::OptOut) opt_out_of_input_methods();
  // The window's own surface, drawn by the CPU: faster to start, lighter and, for this little
  // drawing, cheaper than SDL's default of Mesa's software OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The host decides when the program ends: when no screen is loaded.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop program in a window: it neither holds off the screensaver nor asks a compositor
  // to step aside, as games in full screen do.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click counts also when it gives the window the focus: every screen's window takes the
  // focus as it opens, and SDL would otherwise drop a click that comes right after, or the
  // player's first click on a window that a window manager had left unfocused.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only drivers that reach a display; left to itself SDL ends up drawing nowhere. Wayland only
  // where a session announces one: elsewhere its library prints complaints of its own. Windows
  // has its one driver, the web its page's canvas.
  const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
#if defined(__EMSCRIPTEN__)
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
  // Keys count while the canvas has the focus: the page's own controls keep theirs.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#elif !defined(_WIN32)
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland" : "x11");
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    // SDL_VIDEODRIVER in the environment wins over the hint: name the driver it asked for.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked && std::string_view(asked) != "x11") {
      error = std::string("no display: SDL_VIDEODRIVER asks for the \"") + asked +
              "\" video driver, which does not start: " + SDL_GetError();
    } else {
      error = no_display_message(wayland);
    }
    return nullptr;
  }
  // SDL_VIDEODRIVER in the environment still wins over the hint.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    SDL_Quit();
    error = "no display: SDL's \"" + driver + "\" video driver shows nothing";
    return nullptr;
  }
  if (const std::string depth = unsupported_depth(); !depth.empty()) {
    SDL_Quit();
    error = depth;
    return nullptr;
  }
  if (TTF_Init() != 0) {
    error = std::string("SDL2_ttf cannot start: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // Keys arrive as key-downs; composed text is of no use. SDL starts its text input with the
  // video: on Wayland that hands the keys to the compositor's input method, and anywhere to an
  // input method SDL has reached.
  SDL_StopTextInput();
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
  TTF_Quit();
  SDL_Quit();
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
  w.staging.reset();
  SDL_Surface* surface = SDL_GetWindowSurface(w.window.get());
  std::string error = surface ? "" : SDL_GetError();
  // SDL blends texts and pictures into a surface of another channel order (a browser's canvas
  // is red first) with a rounding of its own, a level or two off at the edges of letters. Such a
  // window is drawn in the order X11 and Windows give, and copied over as it is.
  if (surface && surface->format->format != kCanvasFormat) {
    w.staging.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, kCanvasFormat));
    if (w.staging) SDL_SetSurfaceBlendMode(w.staging.get(), SDL_BLENDMODE_NONE);
    surface = w.staging.get();
    if (!surface) error = SDL_GetError();
  }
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
  if (w.staging) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    for (SDL_Rect rect : drawn) SDL_BlitSurface(w.staging.get(), &rect, target, &rect);
  }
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

  bool quit = false;
  {
    MessageBox box(*m_fonts, std::max(m_scale, 1));
    std::string error;
    if (!box.open(text, owner ? owner->window.get() : nullptr, m_icon.get(), error)) {
      fail("cannot open the message box: " + error);
      return;
    }
    quit = run_message_box(box) == BoxEnd::Quit;
  }
  // Over the one window the box was drawn into the screen's own picture.
  if (kOneWindow && owner && owner->canvas) {
    owner->screen->damage().add_all();
    draw(*owner);
  }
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

SdlBackend::BoxEnd SdlBackend::run_message_box(MessageBox& box) {
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (const std::optional<BoxEnd> end = message_box_event(box, event)) return *end;
    }
    sleep_until_input(std::nullopt);
  }
}

std::optional<SdlBackend::BoxEnd> SdlBackend::message_box_event(MessageBox& box,
                                                                const SDL_Event& event) {
  if (event.type == SDL_QUIT) return BoxEnd::Quit;
  if (box.handle(event)) return BoxEnd::Dismissed;
  if (event.type != SDL_WINDOWEVENT) return std::nullopt;
  // Nothing reaches the screens meanwhile, but their windows stay drawn, and closing one ends
  // the program as it would without the box.
  Window* w = find(event.window.windowID);
  if (!w) return std::nullopt;
  if (event.window.event == SDL_WINDOWEVENT_EXPOSED) redisplay(*w);
  if (event.window.event == SDL_WINDOWEVENT_CLOSE) return BoxEnd::Quit;
  return std::nullopt;
}

}  // namespace keystorm
