// Drives the host on the headless backend the way a test script reads: open a screen, advance
// virtual time, press a key, click a label by name, read controls of the open screen.
//
//   Harness h(app_screens());
//   h.open(ScreenId::Title);
//   h.advance(200);
//   EXPECT_EQ(h.screen().label("Label1").x(), 1610);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"
#include "host/headless/HeadlessBackend.h"

namespace keystorm {

class Harness {
 public:
  explicit Harness(Host::ScreenTable screens);

  // Starts the program with this screen (the app starts with the title screen).
  void open(ScreenId first);
  // Runs the next ms of virtual time: every tick that falls due is delivered at its deadline.
  void advance(int ms);
  void key(int code);
  void key(char letter) { key(static_cast<int>(letter)); }
  // A left-button press and release at the middle of the named label.
  void click(std::string_view label);
  // A press and release at a point of the open screen, in twips.
  void click_at(double x, double y);
  // The close button of the open screen's window.
  void close();
  // What a screen's move_to does, done from outside: unload the open screen, then show the next.
  void move_to(ScreenId next);
  // Each new screen's first frame shows this long after it opens (none: at once).
  void show_after(int ms) { m_backend.set_show_delay(std::chrono::milliseconds(ms)); }
  // Keeps each message box open for this long before the player dismisses it.
  void hold_messages(int ms) { m_backend.set_message_hold(std::chrono::milliseconds(ms)); }

  bool ended() const { return m_host.ended(); }
  // The open screen; a test that asks after the program has ended fails.
  Screen& screen() const;
  ScreenId screen_id() const { return screen().id(); }
  const std::vector<std::string>& messages() const { return m_backend.messages(); }
  // Virtual milliseconds since the start.
  double now_ms() const;

  // Shorthands on the open screen.
  Label& label(std::string_view name) const { return screen().label(name); }
  Image& image(std::string_view name) const { return screen().image(name); }
  Timer& timer(std::string_view name) const { return screen().timer(name); }
  const std::string& text(std::string_view name) const { return label(name).text(); }

  Host& host() { return m_host; }
  HeadlessBackend& backend() { return m_backend; }

 private:
  // Hands the host the first frames that have shown by now.
  void report_shown();

  HeadlessBackend m_backend;
  Host m_host;
};

}  // namespace keystorm
