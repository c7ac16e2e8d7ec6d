/*
 * Shows a modal box in one of two ways. With its own hidden window (open_window), the picture
 * draws into that window's surface. Without one (open_over, kOneWindow), the picture is drawn into
 * a surface that present() blits onto the middle of the owner's picture. Both build the picture
 * first, because its size decides the window or surface, then attach, draw and show it. run then
 * takes events until take() yields an End, and uncover redraws the owner.
 */
#include "host/sdl/MessageBox.h"

#include <algorithm>

#include "host/sdl/Desktop.h"
#include "host/sdl/MessageBoxPicture.h"
#include "host/sdl/ShowWindow.h"
#include "host/sdl/Waiter.h"

namespace keystorm {
namespace {

bool dismissing_key(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
}

}  // namespace

// fonts and waiter are held by reference and must outlive the box.
MessageBox::MessageBox(FontBook& fonts, int scale, Waiter& waiter, Screens screens)
    : m_fonts(fonts), m_scale(scale), m_waiter(waiter), m_screens(std::move(screens)) {}

MessageBox::~MessageBox() = default;

std::optional<MessageBox::End> MessageBox::run(std::string_view text, SDL_Window* owner,
                                               SDL_Surface* icon, std::string& error) {
  const bool opened =
      kOneWindow ? open_over(text, owner, error) : open_window(text, owner, icon, error);
  if (!opened) return std::nullopt;
  std::optional<End> end;
  while (!end) {
    SDL_Event event;
    while (!end && SDL_PollEvent(&event)) end = take(event);
    if (!end) m_waiter.wait(std::nullopt);
  }
  // Does nothing for the box's own window, where m_owner stays null.
  uncover();
  return end;
}

bool MessageBox::open_window(std::string_view text, SDL_Window* owner, SDL_Surface* icon,
                             std::string& error) {
  m_picture =
      std::make_unique<MessageBoxPicture>(m_fonts, m_scale, text, MessageBoxPicture::Frame::None);
  const int width = m_picture->width(), height = m_picture->height();
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner) {
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    // With the owner at (100,50), 800x600, and a 300x150 box: x = 100 + 250 = 350, y = 50 + 225 =
    // 275.
    x = ox + (ow - width) / 2;
    y = oy + (oh - height) / 2;
  }
  // Created hidden and shown only once the picture is drawn.
  m_window.reset(SDL_CreateWindow("KEYSTORM", x, y, width, height, SDL_WINDOW_HIDDEN));
  if (m_window) m_id = SDL_GetWindowID(m_window.get());
  // The box draws straight into its window's surface, whatever its format.
  SDL_Surface* surface = m_window ? SDL_GetWindowSurface(m_window.get()) : nullptr;
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  if (!m_picture->attach(surface, error)) return false;
  if (icon) SDL_SetWindowIcon(m_window.get(), icon);
  m_picture->draw();
  // Kept for window_shown when SDL_WINDOWEVENT_SHOWN arrives.
  m_place = {x, y};
  show_window_at(m_window.get(), x, y, owner);
  return true;
}

bool MessageBox::open_over(std::string_view text, SDL_Window* owner, std::string& error) {
  if (!owner) {
    error = "there is no screen to show it over";
    return false;
  }
  m_picture =
      std::make_unique<MessageBoxPicture>(m_fonts, m_scale, text, MessageBoxPicture::Frame::Own);
  const int width = m_picture->width(), height = m_picture->height();
  int ow = 0, oh = 0;
  SDL_GetWindowSize(owner, &ow, &oh);
  // Clamped at 0, so a box larger than the owner starts at its top-left. In 640x480 a 300x100 box
  // goes to (170,190).
  m_over_at = {std::max(0, (ow - width) / 2), std::max(0, (oh - height) / 2)};
  m_over.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!m_over) {
    error = SDL_GetError();
    return false;
  }
  // With no blending, the box's pixels replace the owner's instead of mixing with them.
  SDL_SetSurfaceBlendMode(m_over.get(), SDL_BLENDMODE_NONE);
  m_owner = owner;
  // Clicks in the owner's window count as the box's.
  m_id = SDL_GetWindowID(owner);
  if (!m_picture->attach(m_over.get(), error)) return false;
  m_picture->draw();
  present();
  return true;
}

void MessageBox::present() {
  if (m_window) {
    update_window(m_window.get());
    return;
  }
  SDL_Surface* target = window_picture(m_owner);
  if (!target || !m_over) return;
  // The whole box goes over, whatever part of the picture its screen last drew (its clip).
  SDL_Rect clip;
  SDL_GetClipRect(target, &clip);
  SDL_SetClipRect(target, nullptr);
  SDL_Rect at{m_over_at.x, m_over_at.y, m_over->w, m_over->h};
  SDL_BlitSurface(m_over.get(), nullptr, target, &at);
  // The owner's own clip is put back for its next drawing.
  SDL_SetClipRect(target, &clip);
  update_window(m_owner);
}

void MessageBox::uncover() {
  if (m_owner) m_screens.redraw(m_id);
}

std::optional<MessageBox::End> MessageBox::take(const SDL_Event& event) {
  // Order matters: in the box's own window, handle turns its close into Dismissed first. Other
  // window events reach the screens, and other events, such as clicks on the screens, are dropped.
  if (event.type == SDL_QUIT) return End::Quit;
  if (handle(event)) return End::Dismissed;
  if (event.type != SDL_WINDOWEVENT) return std::nullopt;
  const Uint32 id = event.window.windowID;
  if (!m_screens.has_window(id)) return std::nullopt;
  if (event.window.event == SDL_WINDOWEVENT_EXPOSED) m_screens.redisplay(id);
  if (event.window.event == SDL_WINDOWEVENT_CLOSE) return End::Quit;
  return std::nullopt;
}

bool MessageBox::handle(const SDL_Event& event) {
  // A click's place in the window it landed in, made relative to the picture.
  const auto on_button = [&] {
    // With its own window m_over_at is {0,0}, so window coordinates are already picture
    // coordinates.
    return m_picture->on_button({event.button.x - m_over_at.x, event.button.y - m_over_at.y});
  };
  switch (event.type) {
    case SDL_KEYDOWN:
      return dismissing_key(event.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.windowID == m_id && event.button.button == SDL_BUTTON_LEFT && on_button()) {
        m_picture->set_pressed(true);
        m_picture->draw();
        present();
      }
      return false;
    case SDL_MOUSEBUTTONUP:
      // OK needs both press and release on the button. A release elsewhere unpresses it and draws
      // it again.
      if (event.button.windowID == m_id && event.button.button == SDL_BUTTON_LEFT &&
          m_picture->pressed()) {
        if (on_button()) return true;
        m_picture->set_pressed(false);
        m_picture->draw();
        present();
      }
      return false;
    case SDL_WINDOWEVENT:
      // Over the one window, that window's events are its screen's (closing it ends the program).
      if (!m_window || event.window.windowID != m_id) return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
      if (event.window.event == SDL_WINDOWEVENT_SHOWN)
        window_shown(m_window.get(), m_place.x, m_place.y);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) update_window(m_window.get());
      return false;
    default:
      return false;
  }
}

}  // namespace keystorm
