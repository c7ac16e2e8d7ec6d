// Layout tables: a screen's window settings and its controls with their initial values.
//
// A table is plain data, written with designated initialisers next to its screen, one control a
// line, in table order: where visible controls overlap, the one earlier in the table is drawn in
// front. The host builds a fresh set of controls from the table every time the screen is shown.
#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "host/Types.h"

namespace keystorm {

struct DesktopPoint {
  int x = 0, y = 0;  // twips from the desktop's top-left
};

struct WindowSpec {
  std::string_view caption;
  int width = 0, height = 0;             // client area, twips
  std::optional<DesktopPoint> position;  // client area's top-left; none: the default position
  Color background = rgb(0x000000);
};

struct LabelSpec {
  std::string_view name;
  std::string_view text;
  double x = 0, y = 0;
  int width = 0, height = 0;
  Color color = rgb(0x000000);
  FontSpec font;
  Align align = Align::Left;
  bool visible = true;
};

struct ImageSpec {
  std::string_view name;
  double x = 0, y = 0;
  int width = 0, height = 0;  // the designed size, kept only while the image has no picture
  std::string_view picture;   // name of a built-in picture ("keys/w.gif"), or empty for none
};

struct LineSpec {
  std::string_view name;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Color color = rgb(0x000000);
};

struct TimerSpec {
  std::string_view name;
  int interval = 0;  // ms
  bool enabled = false;
};

using ControlSpec = std::variant<LabelSpec, ImageSpec, LineSpec, TimerSpec>;

struct Layout {
  WindowSpec window;
  std::vector<ControlSpec> controls;  // table order, front first
};

}  // namespace keystorm
