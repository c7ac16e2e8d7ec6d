#include "host/sdl/DesktopScale.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace keystorm {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A whole number of 1 or more, and nothing else.
std::optional<int> whole(std::string_view text) {
  text = trim(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// Xft.dpi from the resources' text, one "name:\tvalue" a line; the last one counts, as in Xrm.
std::optional<double> xft_dpi(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const std::size_t end = std::min(resources.find('\n'), resources.size());
    std::string_view line = trim(resources.substr(0, end));
    resources.remove_prefix(std::min(end + 1, resources.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string value(trim(line.substr(colon + 1)));
    char* parsed_end = nullptr;
    const double v = std::strtod(value.c_str(), &parsed_end);
    if (!value.empty() && parsed_end == value.c_str() + value.size() && std::isfinite(v)) dpi = v;
  }
  return dpi;
}

}  // namespace

int scale_for_dpi(double dpi) {
  if (!(dpi > 96)) return 1;
  return std::clamp(static_cast<int>(std::floor(dpi / 96.0)), 1, kMaxDesktopScale);
}

int desktop_scale_from(std::optional<std::string_view> gdk_scale, std::string_view x_resources) {
  if (gdk_scale) {
    if (const std::optional<int> scale = whole(*gdk_scale))
      return std::min(*scale, kMaxDesktopScale);
  }
  const std::optional<double> dpi = xft_dpi(x_resources);
  return dpi ? scale_for_dpi(*dpi) : 1;
}

int desktop_scale(SDL_Window* window) {
#if defined(__EMSCRIPTEN__)
  (void)window;
  // The browser's device pixels to each CSS pixel, as it stood when first asked: the canvas
  // keeps the scale it was first given.
  static const int scale = scale_for_dpi(96.0 * emscripten_get_device_pixel_ratio());
  return scale;
#elif defined(_WIN32)
  (void)window;
  // The hook for high-DPI Windows desktops: the system DPI, as a DPI-aware program sees it.
  int dpi = 96;
  if (HDC screen = GetDC(nullptr)) {
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  return scale_for_dpi(dpi);
#else
  const char* gdk = std::getenv("GDK_SCALE");
  std::optional<std::string_view> gdk_scale;
  if (gdk && *gdk) gdk_scale = gdk;
  std::string_view resources;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    if (const char* text = XResourceManagerString(info.info.x11.display)) resources = text;
  }
#else
  (void)window;
#endif
  return desktop_scale_from(gdk_scale, resources);
#endif
}

}  // namespace keystorm
