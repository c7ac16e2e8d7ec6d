// Windows: window styles set on the window SDL made, no input context in it, then shown by SDL
// (which does not wait here); the system DPI; failures shown in a message box.
#include <SDL_syswm.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <string>

#include "host/sdl/Desktop.h"
#include "host/sdl/DesktopScale.h"
#include "host/sdl/ShowWindow.h"
#include "host/sdl/WindowSurface.h"

namespace keystorm {

const bool kOneWindow = false;

namespace {

std::wstring wide(std::string_view utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

// The frame every window has, and no input context.
void fix_window_frame(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return;
  HWND hwnd = info.info.win.window;
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
  style |= WS_CAPTION | WS_SYSMENU | WS_BORDER;
  SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  // No input context: with the player's IME switched on, letters still come as plain key-downs
  // instead of being composed over the game. SDL cannot do this for us: its text input, stopped
  // at start-up while no window has the focus, reaches no window, and its own switch-off only
  // ever acts on the first window it saw, while every screen and the message box is a new one.
  ImmAssociateContextEx(hwnd, nullptr, 0);
  // The frame is drawn anew with the new styles; the client area keeps its size and place.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// SDL has one video driver here.
void choose_video_driver() {}

// Each window is kept from its input context as its frame is set (map_window).
void opt_out_of_input_methods() {}

// The system DPI, which Windows reports only to a program that declares itself DPI-aware (in its
// manifest); otherwise it reports 96 and the scale is 1.
int desktop_scale(SDL_Window*) {
  int dpi = 96;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  return scale_for_dpi(dpi);
}

// Showing a window does not wait on anything here.
void map_window(SDL_Window* window, SDL_Point place, SDL_Window*) {
  fix_window_frame(window);
  show_in_work_area(window, place);
}

void window_mapped(SDL_Window*, SDL_Point) {}

SDL_Surface* window_picture(SDL_Window* window) {
  return surface_picture(window);
}

void update_window(SDL_Window* window, const SDL_Rect* rects, int count) {
  update_surface(window, rects, count);
}

void destroy_window(SDL_Window* window) {
  forget_surface_picture(window);
  SDL_DestroyWindow(window);
}

void report_failure(std::string_view what) {
  const std::wstring text = wide(what);
  MessageBoxW(nullptr, text.c_str(), L"KEYSTORM", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int end_program(int status) {
  return status;
}

}  // namespace keystorm
