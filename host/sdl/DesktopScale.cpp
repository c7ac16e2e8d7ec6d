/*
 * Turns the desktop's setting into a whole pixel scale. A GDK_SCALE value that parses as a whole
 * number of 1 or more wins, capped at kMaxDesktopScale. Otherwise the last usable Xft.dpi line in
 * the X resources goes through scale_for_dpi, and with neither the scale is 1.
 */
#include "host/sdl/DesktopScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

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
  // Trailing text ("2x") or a value below 1 ("0") gives nullopt, so the X resources decide
  // instead.
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// Xft.dpi from the resources' text, one "name:\tvalue" a line; the last one counts, as in Xrm.
std::optional<double> xft_dpi(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    // With no newline left, find gives npos, and min turns it into the rest's size so an
    // unterminated last line is still read.
    const std::size_t end = std::min(resources.find('\n'), resources.size());
    std::string_view line = trim(resources.substr(0, end));
    resources.remove_prefix(std::min(end + 1, resources.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string value(trim(line.substr(colon + 1)));
    char* parsed_end = nullptr;
    const double v = std::strtod(value.c_str(), &parsed_end);
    // An unparsable value leaves any earlier Xft.dpi standing.
    if (!value.empty() && parsed_end == value.c_str() + value.size() && std::isfinite(v)) dpi = v;
  }
  return dpi;
}

}  // namespace

int scale_for_dpi(double dpi) {
  // The negated test also returns 1 for NaN.
  if (!(dpi > 96)) return 1;
  // For example, 144 dpi gives floor(1.5) = 1, 192 gives 2, and 1000 gives 10, clamped to 8.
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

}  // namespace keystorm
