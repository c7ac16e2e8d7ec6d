// A screen: one top-level window built from its layout table, with its controls and handlers.
//
// A concrete screen passes its table to this base, looks its controls up by handle once (Layout.h),
// and binds one small handler per event it reacts to (load, key-down, click on a label, tick of a
// timer). The host operations are members here, so a handler reads like the algorithm it
// implements:
//
//   on_tick(move_right, [this] { set_x(m_title, get_x(m_title) + 170); ... });
//   on_click(practice_entry, [this] { move_to(ScreenId::PracticeMenu); });
//
// State lives in the controls: a number is the text of a label, read with
// text_to_number(get_text(...)) and written with number_to_text(...).
//
// A handler may unload its own screen and run on; after unload nothing more reaches the screen
// and it is destroyed once the handler has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "host/Controls.h"
#include "host/Layout.h"
#include "host/Numbers.h"

namespace keystorm {

class Host;

// Screens are named by an id. The host only keeps, compares and passes ids on, so it declares the
// type and no value: the list of screens is the screens' own (screens/ScreenId.h), and the app
// maps each id to its constructor.
enum class ScreenId : int;

// What changed on a screen since it was last drawn, in twips.
class Damage {
 public:
  void add(const Rect& r);
  void add_all() { m_all = true; }
  void clear() {
    m_rects.clear();
    m_all = false;
  }
  bool empty() const { return !m_all && m_rects.empty(); }
  bool all() const { return m_all; }
  const std::vector<Rect>& rects() const { return m_rects; }

 private:
  static constexpr std::size_t kMaxRects = 8;  // beyond this, merge into one box
  std::vector<Rect> m_rects;
  bool m_all = true;  // a new screen is drawn whole
};

class Screen {
 public:
  Screen(Host& host, const Layout& layout);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  ScreenId id() const { return m_id; }
  // Unique for the run of the program: events from a window name their screen by it.
  std::uint64_t serial() const { return m_serial; }
  bool loaded() const { return m_loaded; }
  // Its window's first frame is on the screen; its timers run from then.
  bool showing() const { return m_showing; }
  const WindowSpec& window() const { return m_layout.window; }
  Rect client_rect() const { return {0, 0, double(window().width), double(window().height)}; }
  // Table order, front first.
  const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }
  const std::vector<Timer*>& timers() const { return m_timers; }
  Damage& damage() { return m_damage; }

  // The control a handle names; a handle made from another screen's table is a programming error.
  Label& label(LabelRef ref) const;
  Image& image(ImageRef ref) const;
  Line& line(LineRef ref) const;
  Timer& timer(TimerRef ref) const;
  // Lookups by name, for tests and tools that read a screen from outside; a name that is not in
  // the table, or names another kind, is a programming error.
  Label& label(std::string_view name) const;
  Image& image(std::string_view name) const;
  Line& line(std::string_view name) const;
  Timer& timer(std::string_view name) const;
  Control* find(std::string_view name) const;

  // The front-most visible label whose rectangle holds the point, or nullptr.
  Label* label_at(double x, double y) const;

  // Entry points for the host.
  void dispatch_load();
  void dispatch_key(int code);
  void dispatch_click(Label& label);
  void dispatch_tick(Timer& timer);

 protected:
  void on_load(std::function<void()> handler) { m_on_load = std::move(handler); }
  void on_key(std::function<void(int code)> handler) { m_on_key = std::move(handler); }
  void on_click(LabelRef label, std::function<void()> handler);
  void on_tick(TimerRef timer, std::function<void()> handler);

  // Host operations.
  void show_modal(ScreenId next);
  void unload();
  // The one way to move between screens: unload this one, then show the next. Call it last.
  void move_to(ScreenId next);
  void end_program();
  void message_ok(std::string_view text);

  const std::string& get_text(const Label& label) const { return label.text(); }
  void set_text(Label& label, std::string_view text);
  void set_visible(Label& label, bool visible);
  double get_x(const Label& label) const { return label.x(); }
  double get_x(const Image& image) const { return image.x(); }
  double get_y(const Label& label) const { return label.y(); }
  double get_y(const Image& image) const { return image.y(); }
  void set_x(Label& label, double x);
  void set_x(Image& image, double x);
  void set_y(Label& label, double y);
  void set_y(Image& image, double y);
  void set_picture(Image& image, const Image& source);
  bool same_picture(const Image& a, const Image& b) const;
  void set_enabled(Timer& timer, bool on);
  void set_interval(Timer& timer, int ms);
  void seed_random();
  double next_random();

 private:
  friend class Host;
  template <typename T, typename Spec>
  T& resolve(ControlRef<Spec> ref) const;
  void invalidate(const Rect& r);
  void invalidate_if_visible(const Label& label);

  Host& m_host;
  const Layout& m_layout;
  ScreenId m_id{};
  std::uint64_t m_serial;
  bool m_loaded = true;
  bool m_showing = false;
  std::vector<std::unique_ptr<Picture>> m_pictures;  // this screen's copies of its pictures
  std::vector<std::unique_ptr<Control>> m_controls;
  std::vector<Timer*> m_timers;
  Damage m_damage;
  std::function<void()> m_on_load;
  std::function<void(int)> m_on_key;
  Label* m_pressed = nullptr;  // label under a mouse press, clicked if the release lands on it
};

}  // namespace keystorm
