// Layout tables: a screen's window settings and its controls with their initial values.
//
// A table is constant data next to its screen, one control a line, in table order: where visible
// controls overlap, the one earlier in the table is drawn in front. The host builds a fresh set
// of controls from the table every time the screen is shown. A line reads in the order of the
// designs' tables, with the place and size as one box:
//
//   label_row("sc", "0", {4680, 2640, 1575, 495}, rgb(0xFFE0C0), kArialBlack18, Align::Right),
//
// The code names a control by a typed handle, looked up in the table by name when it compiles:
//
//   constexpr LabelRef practice_entry = label_ref(kTitleControls, "Label3");
//
// A name that is not in the table, or a control of another kind under that name, stops the build.
#pragma once

#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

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

// A control's place and size in a table row: x, y, width, height.
struct Box {
  double x = 0, y = 0;
  int width = 0, height = 0;
};

enum class Visibility { Visible, Hidden };
enum class Starts { Enabled, Disabled };

constexpr ControlSpec label_row(std::string_view name, std::string_view text, Box box,
                                Color color = {}, FontSpec font = {}, Align align = Align::Left,
                                Visibility visibility = Visibility::Visible) {
  return LabelSpec{name,       text,  box.x, box.y, box.width,
                   box.height, color, font,  align, visibility == Visibility::Visible};
}
// A label that only keeps a value for the code, never seen.
constexpr ControlSpec hidden_row(std::string_view name, std::string_view text, Box box) {
  return label_row(name, text, box, {}, {}, Align::Left, Visibility::Hidden);
}
constexpr ControlSpec image_row(std::string_view name, Box box, std::string_view picture = {}) {
  return ImageSpec{name, box.x, box.y, box.width, box.height, picture};
}
constexpr ControlSpec line_row(std::string_view name, int x1, int y1, int x2, int y2, Color color) {
  return LineSpec{name, x1, y1, x2, y2, color};
}
constexpr ControlSpec timer_row(std::string_view name, int interval, Starts starts) {
  return TimerSpec{name, interval, starts == Starts::Enabled};
}

struct Layout {
  WindowSpec window;
  std::span<const ControlSpec> controls;  // table order, front first
};

constexpr std::string_view name_of(const ControlSpec& control) {
  return std::visit([](const auto& spec) { return spec.name; }, control);
}

// A control of one kind in one table: the screen built from that table turns it into the control.
template <typename Spec>
class ControlRef {
 public:
  constexpr explicit ControlRef(const Spec& spec) : m_spec(&spec) {}
  constexpr const Spec& spec() const { return *m_spec; }
  constexpr std::string_view name() const { return m_spec->name; }

 private:
  const Spec* m_spec;
};

using LabelRef = ControlRef<LabelSpec>;
using ImageRef = ControlRef<ImageSpec>;
using LineRef = ControlRef<LineSpec>;
using TimerRef = ControlRef<TimerSpec>;

// Not constexpr: a lookup at compile time that reaches one of these stops the build, and the
// compiler's message names it.
namespace layout_error {
[[noreturn]] inline void no_control_by_this_name() {
  std::abort();
}
[[noreturn]] inline void control_of_another_kind() {
  std::abort();
}
}  // namespace layout_error

template <typename Spec>
consteval ControlRef<Spec> control_ref(std::span<const ControlSpec> table, std::string_view name) {
  for (const ControlSpec& control : table) {
    if (name_of(control) != name) continue;
    if (!std::holds_alternative<Spec>(control)) layout_error::control_of_another_kind();
    return ControlRef<Spec>(std::get<Spec>(control));
  }
  layout_error::no_control_by_this_name();
}

consteval LabelRef label_ref(std::span<const ControlSpec> table, std::string_view name) {
  return control_ref<LabelSpec>(table, name);
}
consteval ImageRef image_ref(std::span<const ControlSpec> table, std::string_view name) {
  return control_ref<ImageSpec>(table, name);
}
consteval LineRef line_ref(std::span<const ControlSpec> table, std::string_view name) {
  return control_ref<LineSpec>(table, name);
}
consteval TimerRef timer_ref(std::span<const ControlSpec> table, std::string_view name) {
  return control_ref<TimerSpec>(table, name);
}

}  // namespace keystorm
