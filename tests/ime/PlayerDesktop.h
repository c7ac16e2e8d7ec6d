// What a Japanese player's desktop runs beside the game, for the input method tests: a home of
// the player's own, a session bus, and an input method with mozc (fcitx5, or uim's XIM server).
//
// The player is an unprivileged user when the tests run as root, as CI runs them: mozc's server
// refuses to run as root. Its programs, the game among them, run through as_player(). Everything
// the desktop started ends with it, also what detaches from whatever started it (mozc_server,
// uim's helper and candidate window, dbus-daemon): those are found by the home in their
// environment and ended by pid.
//
//   PlayerDesktop desktop;
//   e2e::Session::Options options;
//   options.before_game = [&](const std::string& display) { desktop.start_fcitx5(display); };
//   options.binary = ...;  // desktop.as_player({e2e::game_binary()})
//   options.env = desktop.env(kFcitx5);
//   e2e::Session s(options);
//
// Failures to start throw, with what the program said.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/E2eHarness.h"

namespace keystorm::ime {

// The settings a desktop gives every program for its input method.
inline const e2e::Process::Env kFcitx5{{"XMODIFIERS", "@im=fcitx"},
                                       {"SDL_IM_MODULE", "fcitx"},
                                       {"GTK_IM_MODULE", "fcitx"},
                                       {"QT_IM_MODULE", "fcitx"}};
inline const e2e::Process::Env kUim{
    {"XMODIFIERS", "@im=uim"}, {"GTK_IM_MODULE", "uim"}, {"QT_IM_MODULE", "uim"}};

// The player's locale; uim serves no X client in C.UTF-8.
inline constexpr char kLocale[] = "ja_JP.UTF-8";

class PlayerDesktop {
 public:
  // Makes the home, with the ~/.config without which mozc's server exits at once. Throws when
  // the player's locale is not there (scripts/setup test generates it).
  PlayerDesktop();
  ~PlayerDesktop();
  PlayerDesktop(const PlayerDesktop&) = delete;
  PlayerDesktop& operator=(const PlayerDesktop&) = delete;

  // The command line that runs argv (a full path first) as the player.
  std::vector<std::string> as_player(std::vector<std::string> argv) const;
  // The environment of the player's programs: the home, the session bus, the player's locale,
  // and the input method's settings on top. DISPLAY comes from the caller (the session sets the
  // game's).
  e2e::Process::Env env(const e2e::Process::Env& input_method) const;

  // fcitx5 with mozc beside the keyboard layout, on the session bus (started first). Returns once
  // it answers there and serves both X clients (XIM) and IBus clients (its IBus frontend).
  void start_fcitx5(const std::string& display);
  // fcitx5-remote with the argument: its answer, "0" (no input context has the focus), "1"
  // (the input method is off for the one that has it) or "2" (on).
  std::string fcitx5_remote(const std::string& argument = "");

  // uim's XIM server with mozc. Returns once it is listed on the root window.
  void start_uim(const std::string& display);

 private:
  void start_bus();
  e2e::Process& start(std::vector<std::string> argv, const e2e::Process::Env& env);
  void end_what_detached();

  std::string m_home;
  std::optional<e2e::Process> m_bus;
  std::vector<std::unique_ptr<e2e::Process>> m_programs;
};

// Waits until an X input method server of this name ("fcitx", "uim") is listed on the root
// window; false after the timeout.
bool wait_for_xim_server(const std::string& display, const std::string& name,
                         e2e::Duration timeout);

}  // namespace keystorm::ime
