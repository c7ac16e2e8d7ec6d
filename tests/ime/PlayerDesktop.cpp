#include "tests/ime/PlayerDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace keystorm::ime {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Input methods take a while to start on a busy machine; a passing test never waits this long.
constexpr e2e::Duration kStartTimeout = 30s;
constexpr e2e::Duration kPoll = 20ms;
constexpr uid_t kPlayer = 65534;  // nobody, when the tests run as root

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("ime: " + what);
}

bool poll_until(const std::function<bool()>& condition, e2e::Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

bool as_root() {
  return geteuid() == 0;
}

// fcitx5's groups: the keyboard layout first, mozc second and the one switched to when the input
// method is switched on.
constexpr char kFcitx5Profile[] = R"([Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
)";

// fcitx5's addons that only a full desktop has use for (a Wayland compositor, a panel, a
// notification service), left off so that it starts sooner and quietly.
constexpr char kFcitx5Unused[] =
    "--disable=wayland,waylandim,kimpanel,notificationitem,notifications,clipboard,emoji,"
    "quickphrase,spell,unicode";

std::vector<std::string> xim_servers(Display* display) {
  std::vector<std::string> names;
  const Atom property = XInternAtom(display, "XIM_SERVERS", False);
  Atom type;
  int format;
  unsigned long items = 0, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, False, XA_ATOM,
                         &type, &format, &items, &after, &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const long* atoms = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < items; ++i) {
      if (char* name = XGetAtomName(display, static_cast<Atom>(atoms[i]))) {
        names.emplace_back(name);
        XFree(name);
      }
    }
  }
  if (data) XFree(data);
  return names;
}

}  // namespace

bool wait_for_xim_server(const std::string& display_name, const std::string& name,
                         e2e::Duration timeout) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  const std::string wanted = "@server=" + name;
  const bool listed = poll_until(
      [&] {
        const std::vector<std::string> names = xim_servers(display);
        return std::find(names.begin(), names.end(), wanted) != names.end();
      },
      timeout);
  XCloseDisplay(display);
  return listed;
}

PlayerDesktop::PlayerDesktop() {
  if (locale_t player = newlocale(LC_ALL_MASK, kLocale, nullptr)) {
    freelocale(player);
  } else {
    fail(std::string("the locale ") + kLocale + " is not generated (scripts/setup test does it)");
  }
  char home[] = "/tmp/keystorm-ime-XXXXXX";
  if (!mkdtemp(home)) fail("cannot create the player's home");
  m_home = home;
  fs::create_directories(m_home + "/.config/fcitx5");
  std::ofstream(m_home + "/.config/fcitx5/profile") << kFcitx5Profile;
  // The sockets' folder a session gives its user; without one, fcitx5 and uim make theirs in /tmp
  // and leave it there.
  fs::create_directory(m_home + "/runtime");
  fs::permissions(m_home + "/runtime", fs::perms::owner_all);
  fs::permissions(m_home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  if (as_root()) {
    for (const auto& entry : fs::recursive_directory_iterator(m_home)) {
      if (lchown(entry.path().c_str(), kPlayer, kPlayer) != 0) fail("cannot give the home away");
    }
    if (lchown(m_home.c_str(), kPlayer, kPlayer) != 0) fail("cannot give the home away");
  }
}

PlayerDesktop::~PlayerDesktop() {
  m_programs.clear();
  m_bus.reset();
  end_what_detached();
  std::error_code ignored;
  fs::remove_all(m_home, ignored);
}

void PlayerDesktop::end_what_detached() {
  const std::string mark = "HOME=" + m_home;
  auto left = [&] {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream environ(entry.path() / "environ", std::ios::binary);
      std::string variable;
      while (std::getline(environ, variable, '\0')) {
        if (variable == mark) {
          pids.push_back(std::stoi(name));
          break;
        }
      }
    }
    return pids;
  };
  poll_until(
      [&] {
        const std::vector<pid_t> pids = left();
        for (pid_t pid : pids) kill(pid, SIGKILL);
        return pids.empty();
      },
      5s);
}

std::vector<std::string> PlayerDesktop::as_player(std::vector<std::string> argv) const {
  if (!as_root()) return argv;
  const std::string id = std::to_string(kPlayer);
  // The parent's death signal kept across the change of user: a test that dies takes the
  // player's programs with it.
  std::vector<std::string> command{"/usr/bin/setpriv",
                                   "--reuid=" + id,
                                   "--regid=" + id,
                                   "--clear-groups",
                                   "--pdeathsig",
                                   "keep",
                                   "--"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

e2e::Process::Env PlayerDesktop::env(const e2e::Process::Env& input_method) const {
  e2e::Process::Env env{{"HOME", m_home},
                        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_home + "/bus"},
                        {"XDG_CONFIG_HOME", std::nullopt},
                        {"XDG_DATA_HOME", std::nullopt},
                        {"XDG_CACHE_HOME", std::nullopt},
                        {"XDG_RUNTIME_DIR", m_home + "/runtime"},
                        {"LANG", kLocale},
                        {"LC_ALL", std::nullopt},
                        {"LC_CTYPE", std::nullopt},
                        {"LANGUAGE", std::nullopt},
                        {"XMODIFIERS", std::nullopt},
                        {"SDL_IM_MODULE", std::nullopt},
                        {"GTK_IM_MODULE", std::nullopt},
                        {"QT_IM_MODULE", std::nullopt}};
  env.insert(env.end(), input_method.begin(), input_method.end());
  return env;
}

e2e::Process& PlayerDesktop::start(std::vector<std::string> argv, const e2e::Process::Env& env) {
  m_programs.push_back(std::make_unique<e2e::Process>(as_player(std::move(argv)), env));
  return *m_programs.back();
}

void PlayerDesktop::start_bus() {
  if (m_bus) return;
  const std::string socket = m_home + "/bus";
  // A session bus that starts no service on demand: asked for fcitx5 before it has taken its
  // name, the standard one starts a second fcitx5, and the two fight over the name.
  const std::string config = m_home + "/bus.conf";
  std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << socket
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  m_bus.emplace(
      as_player({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"}),
      env({}));
  if (!poll_until([&] { return fs::exists(socket) || !m_bus->running(); }, kStartTimeout) ||
      !m_bus->running()) {
    fail("the session bus did not start: " + m_bus->stderr_text());
  }
}

void PlayerDesktop::start_fcitx5(const std::string& display) {
  start_bus();
  e2e::Process::Env with_display = env(kFcitx5);
  with_display.push_back({"DISPLAY", display});
  e2e::Process& fcitx5 = start({"/usr/bin/fcitx5", kFcitx5Unused}, with_display);
  // Ready for the three ways a client may come: the bus, XIM, and IBus's address file, which
  // SDL reads to find an IBus.
  const fs::path ibus = m_home + "/.config/ibus/bus";
  const bool ready = poll_until(
      [&] {
        return !fcitx5.running() ||
               (fcitx5_remote() != "" && wait_for_xim_server(display, "fcitx", 0ms) &&
                fs::exists(ibus) && !fs::is_empty(ibus));
      },
      kStartTimeout);
  if (!ready || !fcitx5.running()) fail("fcitx5 did not start: " + fcitx5.stderr_text());
}

std::string PlayerDesktop::fcitx5_remote(const std::string& argument) {
  // Its answer goes to standard output, which a Process leaves to the test's: sent on to where
  // the Process reads.
  std::vector<std::string> argv{"/bin/sh", "-c", "exec /usr/bin/fcitx5-remote \"$@\" >&2", "sh"};
  if (!argument.empty()) argv.push_back(argument);
  e2e::Process remote(as_player(argv), env({}));
  if (remote.wait_exit() != 0) return "";
  std::string answer = remote.stderr_text();
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
  return answer;
}

void PlayerDesktop::start_uim(const std::string& display) {
  start_bus();
  e2e::Process::Env with_display = env(kUim);
  with_display.push_back({"DISPLAY", display});
  // It tells what it serves on standard output: sent on to where the Process reads.
  e2e::Process& uim =
      start({"/bin/sh", "-c", "exec /usr/bin/uim-xim --engine=mozc >&2"}, with_display);
  if (!wait_for_xim_server(display, "uim", kStartTimeout) || !uim.running()) {
    fail("uim-xim did not start: " + uim.stderr_text());
  }
}

}  // namespace keystorm::ime
