// How many device pixels the desktop wants for each pixel of a 96-dpi layout: a whole number, so
// that lines stay sharp and pictures are stretched pixel for pixel.
//
// On X11 SDL reads no DPI setting of the desktop's, so the backend reads it itself: GDK_SCALE
// where it is set to a whole number (as GTK's own programs take it), otherwise Xft.dpi from the X
// resources (the RESOURCE_MANAGER property that xrdb and the desktop's settings daemon write).
// On Windows the system DPI, which Windows reports only to a program that declares itself
// DPI-aware (in its manifest); otherwise it reports 96 and the scale is 1. In a browser the
// device pixel ratio (devicePixelRatio), as it stands when the first window opens.
//
// The scale is the DPI divided by 96, rounded down, from 1 up to kMaxDesktopScale.
#pragma once

#include <optional>
#include <string_view>

struct SDL_Window;

namespace keystorm {

inline constexpr int kMaxDesktopScale = 8;

// The scale for a GDK_SCALE value (nullopt: not set) and the text of the X resources.
int desktop_scale_from(std::optional<std::string_view> gdk_scale, std::string_view x_resources);

// The scale for a DPI: 96 and below give 1.
int scale_for_dpi(double dpi);

// The desktop's scale, read through one of the program's windows (its X display), or the
// system's on Windows.
int desktop_scale(SDL_Window* window);

}  // namespace keystorm
