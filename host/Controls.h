// The controls of a screen: labels, images, lines and timers.
//
// Controls are built from a layout table and owned by their screen. Everything a screen changes
// goes through the screen's host operations (Screen.h), which record what became visible so the
// backend redraws only that; the controls themselves only answer questions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/Layout.h"
#include "host/Picture.h"
#include "host/Types.h"

namespace keystorm {

class Screen;

enum class ControlKind { Label, Image, Line, Timer };

class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return m_kind; }
  std::string_view name() const { return m_name; }
  // Place in the layout table: 0 is the front-most.
  int order() const { return m_order; }

 protected:
  Control(ControlKind kind, std::string_view name, int order)
      : m_kind(kind), m_name(name), m_order(order) {}

 private:
  ControlKind m_kind;
  std::string_view m_name;
  int m_order;
};

class Label final : public Control {
 public:
  Label(const LabelSpec& spec, int order)
      : Control(ControlKind::Label, spec.name, order),
        m_spec(spec),
        m_text(spec.text),
        m_x(spec.x),
        m_y(spec.y),
        m_visible(spec.visible) {}

  const std::string& text() const { return m_text; }
  double x() const { return m_x; }
  double y() const { return m_y; }
  int width() const { return m_spec.width; }
  int height() const { return m_spec.height; }
  Rect rect() const { return {m_x, m_y, double(m_spec.width), double(m_spec.height)}; }
  Color color() const { return m_spec.color; }
  const FontSpec& font() const { return m_spec.font; }
  Align align() const { return m_spec.align; }
  bool visible() const { return m_visible; }

 private:
  friend class Screen;
  const LabelSpec& m_spec;
  std::string m_text;
  double m_x, m_y;
  bool m_visible;
  std::function<void()> m_on_click;
};

class Image final : public Control {
 public:
  Image(const ImageSpec& spec, int order, const Picture* picture)
      : Control(ControlKind::Image, spec.name, order),
        m_spec(spec),
        m_x(spec.x),
        m_y(spec.y),
        m_picture(picture) {}

  double x() const { return m_x; }
  double y() const { return m_y; }
  // The picture's own size once it has one, the designed size before.
  int width() const { return m_picture ? m_picture->width_px() * kTwipsPerPixel : m_spec.width; }
  int height() const { return m_picture ? m_picture->height_px() * kTwipsPerPixel : m_spec.height; }
  Rect rect() const { return {m_x, m_y, double(width()), double(height())}; }
  int designed_width() const { return m_spec.width; }
  int designed_height() const { return m_spec.height; }
  const Picture* picture() const { return m_picture; }

 private:
  friend class Screen;
  const ImageSpec& m_spec;
  double m_x, m_y;
  const Picture* m_picture;
};

class Line final : public Control {
 public:
  Line(const LineSpec& spec, int order)
      : Control(ControlKind::Line, spec.name, order), m_spec(spec) {}

  int x1() const { return m_spec.x1; }
  int y1() const { return m_spec.y1; }
  int x2() const { return m_spec.x2; }
  int y2() const { return m_spec.y2; }
  Color color() const { return m_spec.color; }

 private:
  const LineSpec& m_spec;
};

// A timer ticks one interval after it is switched on, then every interval on a steady rhythm.
// Switching on a running timer, or writing the interval it already has, changes nothing; a new
// interval restarts the count, and an interval written while off takes effect when switched on.
// After a stall a late timer ticks once, not once for every interval missed, and takes up its
// rhythm from then. The timer keeps its own deadline; the host passes in its clock and delivers
// the ticks that fall due (Host.h).
class Timer final : public Control {
 public:
  Timer(const TimerSpec& spec, int order)
      : Control(ControlKind::Timer, spec.name, order),
        m_interval(spec.interval),
        m_enabled(spec.enabled) {}

  bool enabled() const { return m_enabled; }
  int interval() const { return m_interval; }
  // When the next tick falls due; meaningful while enabled.
  Time deadline() const { return m_deadline; }

  void set_enabled(bool on, Time now) {
    if (m_enabled == on) return;  // switching on a running timer keeps its rhythm
    m_enabled = on;
    if (on) count_from(now);
  }
  void set_interval(int ms, Time now) {
    if (m_interval == ms) return;  // the same interval again keeps the count going
    m_interval = ms;
    if (m_enabled) count_from(now);
  }
  // Its window's first frame is on the display: an enabled timer counts from now.
  void start(Time now) {
    if (m_enabled) count_from(now);
  }
  // The tick that fell due at `due` is about to be delivered, `now`. False when the timer was
  // switched off or restarted since (by an earlier tick delivered at the same time); otherwise
  // the deadline moves on by one interval, or to one interval from now if that is past already.
  bool take_tick(Time due, Time now) {
    if (!m_enabled || m_deadline != due) return false;
    m_deadline += period();
    if (m_deadline <= now) m_deadline = now + period();  // one tick, no burst
    return true;
  }

 private:
  friend class Screen;
  Time period() const { return std::chrono::milliseconds(m_interval); }
  void count_from(Time now) { m_deadline = now + period(); }

  int m_interval;
  bool m_enabled;
  Time m_deadline{0};
  std::function<void()> m_on_tick;
};

}  // namespace keystorm
