/*
 * Builds a screen's controls from its layout table and applies the edits its handlers make,
 * recording each visible change as damage for the next draw. The constructor makes one control per
 * table line in the same order, so m_controls[i] belongs to table line i; resolve() relies on this
 * to turn a compile-time handle into the live control. Each setter first compares with the current
 * value, so an unchanged value records no damage; otherwise it invalidates the old and new areas
 * of what is drawn. Host operations and random numbers are passed on to the Host.
 */
#include "host/Screen.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/Host.h"

namespace keystorm {
namespace {

// A bad table or handle is a programming error: it names the culprit on stderr and aborts.
[[noreturn]] void bad_table(std::string_view what, std::string_view name) {
  std::fprintf(stderr, "keystorm: layout error: %.*s \"%.*s\"\n", int(what.size()), what.data(),
               int(name.size()), name.data());
  std::abort();
}

template <typename T>
T& find_as(const Screen& screen, std::string_view name, ControlKind kind) {
  Control* control = screen.find(name);
  if (!control || control->kind() != kind) bad_table("no control of this kind named", name);
  return static_cast<T&>(*control);
}

}  // namespace

// Once the whole screen is damaged, single rectangles add nothing. With eight rectangles already
// held, a ninth merges all nine into their bounding box; the next seven then stand separately
// again.
void Damage::add(const Rect& r) {
  if (m_all || r.empty()) return;
  if (m_rects.size() < kMaxRects) {
    m_rects.push_back(r);
    return;
  }
  Rect box = r;
  for (const Rect& old : m_rects) box = united(box, old);
  m_rects.assign(1, box);
}

Screen::Screen(Host& host, const Layout& layout)
    : m_host(host), m_layout(layout), m_serial(host.next_serial()) {
  m_controls.reserve(layout.controls.size());
  int order = 0;
  for (const ControlSpec& spec : layout.controls) {
    std::unique_ptr<Control> control;
    if (const auto* label = std::get_if<LabelSpec>(&spec)) {
      control = std::make_unique<Label>(*label, order);
    } else if (const auto* image = std::get_if<ImageSpec>(&spec)) {
      // Each table line with a picture gets its own Picture in m_pictures, so two lines naming the
      // same file hold different pointers and same_picture tells them apart until set_picture
      // copies one's pointer.
      const Picture* picture = nullptr;
      if (!image->picture.empty()) {
        const Asset* asset = find_asset(image->picture);
        if (!asset) bad_table("no built-in picture", image->picture);
        picture = m_pictures.emplace_back(std::make_unique<Picture>(*asset)).get();
      }
      control = std::make_unique<Image>(*image, order, picture);
    } else if (const auto* line = std::get_if<LineSpec>(&spec)) {
      control = std::make_unique<Line>(*line, order);
    } else {
      // Only TimerSpec is left here; m_timers keeps a plain pointer, and m_controls owns the
      // timer.
      auto timer = std::make_unique<Timer>(std::get<TimerSpec>(spec), order);
      m_timers.push_back(timer.get());
      control = std::move(timer);
    }
    // Checked before the push, so the new name is compared with earlier lines only; a repeated
    // name aborts.
    if (find(control->name())) bad_table("two controls named", control->name());
    m_controls.push_back(std::move(control));
    ++order;
  }
}

Screen::~Screen() = default;

Control* Screen::find(std::string_view name) const {
  for (const auto& control : m_controls) {
    if (control->name() == name) return control.get();
  }
  return nullptr;
}

// Controls stand in table order, so a handle's entry in the table gives its control.
template <typename T, typename Spec>
T& Screen::resolve(ControlRef<Spec> ref) const {
  for (std::size_t i = 0; i < m_layout.controls.size(); ++i) {
    // Compares addresses, not names: a handle from another table matches nothing, even when a
    // control of the same name exists here.
    if (std::get_if<Spec>(&m_layout.controls[i]) == &ref.spec()) {
      return static_cast<T&>(*m_controls[i]);
    }
  }
  bad_table("a handle from another table for", ref.name());
}

Label& Screen::label(LabelRef ref) const {
  return resolve<Label>(ref);
}
Image& Screen::image(ImageRef ref) const {
  return resolve<Image>(ref);
}
Line& Screen::line(LineRef ref) const {
  return resolve<Line>(ref);
}
Timer& Screen::timer(TimerRef ref) const {
  return resolve<Timer>(ref);
}

Label& Screen::label(std::string_view name) const {
  return find_as<Label>(*this, name, ControlKind::Label);
}
Image& Screen::image(std::string_view name) const {
  return find_as<Image>(*this, name, ControlKind::Image);
}
Line& Screen::line(std::string_view name) const {
  return find_as<Line>(*this, name, ControlKind::Line);
}
Timer& Screen::timer(std::string_view name) const {
  return find_as<Timer>(*this, name, ControlKind::Timer);
}

Label* Screen::label_at(double x, double y) const {
  // Table order is front first, so the first visible label that holds the point is the front-most.
  // Images and lines never block a click.
  for (const auto& control : m_controls) {
    if (control->kind() != ControlKind::Label) continue;
    auto& label = static_cast<Label&>(*control);
    if (label.visible() && label.rect().contains(x, y)) return &label;
  }
  return nullptr;
}

void Screen::on_click(LabelRef ref, std::function<void()> handler) {
  label(ref).m_on_click = std::move(handler);
}

void Screen::on_tick(TimerRef ref, std::function<void()> handler) {
  timer(ref).m_on_tick = std::move(handler);
}

// An event without a bound handler does nothing.
void Screen::dispatch_load() {
  if (m_on_load) m_on_load();
}

void Screen::dispatch_key(int code) {
  if (m_on_key) m_on_key(code);
}

void Screen::dispatch_click(Label& label) {
  if (label.m_on_click) label.m_on_click();
}

void Screen::dispatch_tick(Timer& timer) {
  if (timer.m_on_tick) timer.m_on_tick();
}

void Screen::show_modal(ScreenId next) {
  m_host.show_modal(next);
}
void Screen::unload() {
  m_host.unload(*this);
}

void Screen::move_to(ScreenId next) {
  // The screen is unloaded before the next is shown, so nothing more reaches it during the switch.
  unload();
  show_modal(next);
}

void Screen::end_program() {
  m_host.end_program();
}
void Screen::message_ok(std::string_view text) {
  m_host.message_ok(text);
}

void Screen::invalidate(const Rect& r) {
  m_damage.add(r);
}

void Screen::invalidate_if_visible(const Label& label) {
  if (label.visible()) invalidate(label.rect());
}

void Screen::set_text(Label& label, std::string_view text) {
  // Equal text records no damage, and a hidden label changes without damage because none of it is
  // drawn.
  if (label.m_text == text) return;
  label.m_text = text;
  invalidate_if_visible(label);
}

// Hiding and showing both damage the rectangle: hiding uncovers what lay beneath, and showing
// covers it.
void Screen::set_visible(Label& label, bool visible) {
  if (label.m_visible == visible) return;
  label.m_visible = visible;
  invalidate(label.rect());
}

void Screen::set_x(Label& label, double x) {
  if (label.m_x == x) return;
  // Damages the old place and the new one: a label moved from x 100 to x 270 is redrawn away from
  // 100 and drawn at 270.
  invalidate_if_visible(label);
  label.m_x = x;
  invalidate_if_visible(label);
}

void Screen::set_y(Label& label, double y) {
  if (label.m_y == y) return;
  invalidate_if_visible(label);
  label.m_y = y;
  invalidate_if_visible(label);
}

void Screen::set_x(Image& image, double x) {
  if (image.m_x == x) return;
  // An image without a picture draws nothing, so moving it damages nothing.
  if (image.m_picture) invalidate(image.rect());
  image.m_x = x;
  if (image.m_picture) invalidate(image.rect());
}

void Screen::set_y(Image& image, double y) {
  if (image.m_y == y) return;
  if (image.m_picture) invalidate(image.rect());
  image.m_y = y;
  if (image.m_picture) invalidate(image.rect());
}

void Screen::set_picture(Image& image, const Image& source) {
  // The source's pointer is shared, not copied; a source without a picture clears this image's
  // picture.
  if (image.m_picture == source.m_picture) return;
  if (image.m_picture) invalidate(image.rect());
  image.m_picture = source.m_picture;
  if (image.m_picture) invalidate(image.rect());
}

bool Screen::same_picture(const Image& a, const Image& b) const {
  // Two images without pictures are not counted as showing the same picture.
  return a.m_picture != nullptr && a.m_picture == b.m_picture;
}

void Screen::set_enabled(Timer& timer, bool on) {
  timer.set_enabled(on, m_host.now());
}
void Screen::set_interval(Timer& timer, int ms) {
  timer.set_interval(ms, m_host.now());
}
void Screen::seed_random() {
  m_host.seed_random();
}
double Screen::next_random() {
  return m_host.next_random();
}

}  // namespace keystorm
