// How many device pixels the desktop wants for each pixel of a 96-dpi layout: a whole number, so
// that lines stay sharp and pictures are stretched pixel for pixel.
//
// Here are the rules all platforms share; each reads its own desktop's setting (desktop_scale,
// Desktop.h): on X11 GDK_SCALE or Xft.dpi from the X resources, on Windows the system DPI, in a
// browser the device pixel ratio (devicePixelRatio), as it stands when the first window opens.
//
// The scale is the DPI divided by 96, rounded down, from 1 up to kMaxDesktopScale.
#pragma once

#include <optional>
#include <string_view>

namespace keystorm {

inline constexpr int kMaxDesktopScale = 8;

// The scale for a GDK_SCALE value (nullopt: not set) and the text of the X resources.
int desktop_scale_from(std::optional<std::string_view> gdk_scale, std::string_view x_resources);

// The scale for a DPI: 96 and below give 1.
int scale_for_dpi(double dpi);

}  // namespace keystorm
