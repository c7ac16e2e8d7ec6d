// Windows: every window the backend opens has no input context, a screen's and the message box
// alike. With the player's IME switched on, a window's input context is where the IME composes;
// without one, each letter comes to the game as a plain key-down.
//
// The game runs here on the real backend, from the title through the practice menu to the top-row
// drill, and a message box over it. Each window is looked at from inside the program, since an
// input context belongs to its thread: as it shows, from an event watch. A window SDL makes on
// its own is looked at first; it keeps the context Windows gives every window, so the check can
// see one.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <string>
#include <vector>

#include "app/Screens.h"
#include "host/Host.h"
#include "host/sdl/SdlBackend.h"
#include "screens/ScreenId.h"

namespace keystorm {
namespace {

struct Seen {
  std::string caption;
  bool context = false;  // ImmGetContext gives one
};

std::string utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

Seen look_at(HWND window) {
  wchar_t caption[256];
  const int length = GetWindowTextW(window, caption, 256);
  HIMC context = ImmGetContext(window);
  if (context) ImmReleaseContext(window, context);
  return {utf8(caption, length), context != nullptr};
}

HWND handle_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) ? info.info.win.window : nullptr;
}

// Looks at every window as it shows, and answers the message box with Enter.
int watch(void* seen, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN) return 0;
  SDL_Window* shown = SDL_GetWindowFromID(event->window.windowID);
  if (!shown) return 0;
  static_cast<std::vector<Seen>*>(seen)->push_back(look_at(handle_of(shown)));
  if (std::string(SDL_GetWindowTitle(shown)) == "KEYSTORM") {
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.windowID = event->window.windowID;
    enter.key.state = SDL_PRESSED;
    enter.key.keysym.sym = SDLK_RETURN;
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&enter);
  }
  return 0;
}

// Clicks its way from the title to the top-row drill, then opens a message box over the drill
// and closes the drill once the box is answered, which ends the program.
class Tour final : public ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;

  void wait(std::optional<Time> deadline, std::vector<InputEvent>& out) override {
    const std::size_t before = out.size();
    inner().wait(deadline, out);
    for (std::size_t i = before; i < out.size(); ++i) {
      if (out[i].kind == InputEvent::Kind::Shown) next_step(out[i].screen, out);
    }
  }

 private:
  void next_step(std::uint64_t screen, std::vector<InputEvent>& out) {
    // In twips: "PRACTICE" on the title, the top row on the menu.
    static constexpr struct {
      double x, y;
    } kClicks[] = {{3000 + 2415 / 2.0, 2160 + 495 / 2.0}, {2880 + 2175 / 2.0, 480 + 495 / 2.0}};
    if (m_step < 2) {
      for (auto kind : {InputEvent::Kind::MousePress, InputEvent::Kind::MouseRelease}) {
        out.push_back(
            {.kind = kind, .screen = screen, .x = kClicks[m_step].x, .y = kClicks[m_step].y});
      }
    } else if (m_step == 2) {
      inner().message_ok("IME");
      out.push_back({.kind = InputEvent::Kind::Close, .screen = screen});
    }
    ++m_step;
  }

  int m_step = 0;
};

TEST(WindowsInputContext, NoWindowTheBackendOpensHasOne) {
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(error);
  ASSERT_TRUE(backend) << error;

  SDL_Window* own = SDL_CreateWindow("SDL's own", 0, 0, 100, 100, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(own) << SDL_GetError();
  const Seen control = look_at(handle_of(own));
  SDL_DestroyWindow(own);
  ASSERT_TRUE(control.context) << "a window SDL makes has no input context here either: the "
                                  "check below would prove nothing";

  std::vector<Seen> seen;
  SDL_AddEventWatch(watch, &seen);
  Tour tour(*backend);
  Host host(tour, app_screens());
  host.run(ScreenId::Title);
  SDL_DelEventWatch(watch, &seen);

  std::vector<std::string> captions;
  for (const Seen& window : seen) {
    captions.push_back(window.caption);
    EXPECT_FALSE(window.context) << "\"" << window.caption << "\" has an input context";
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"KEYSTORM ver1.0", "選択", "PRACTICE(１段目)", "KEYSTORM"}));
}

}  // namespace
}  // namespace keystorm
