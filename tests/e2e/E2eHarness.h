// End-to-end harness: the real keystorm on an X server of its own, driven as a player drives it.
//
// A Session starts a private Xvfb, with no window manager unless asked for one (with none, each
// window's client area is the whole X window and lands exactly where the program puts it), then
// starts the game on it. It
// finds windows by their UTF-8 caption, clicks and types through XTest (real input, as from a
// mouse and a keyboard), closes a window with the WM_DELETE_WINDOW message that a window
// manager sends for the close button, and reads screenshots back from the server. Whatever a
// session started is ended when it goes out of scope, on every path a test can take.
//
//   e2e::Session s;
//   auto title = s.wait_window("KEYSTORM ver1.0");
//   ASSERT_TRUE(title);
//   s.click_middle(*title, {3000, 2160, 2415, 495});  // "PRACTICE", in twips
//   ASSERT_TRUE(s.wait_window("選択"));
//   s.close(*s.find_window("選択"));
//   EXPECT_EQ(s.wait_exit(), 0);
//
// Waits poll every 20 ms up to a generous timeout and report whether the condition came true;
// nothing here measures how long anything took.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _XDisplay;  // Xlib's Display, kept out of this header: Xlib's macros (None, Bool, Status)
                   // clash with the code that includes it.

namespace keystorm::e2e {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

// Long enough for a slow, busy machine; a passing test never waits this long.
inline constexpr Duration kTimeout = 10s;

// The game this build made, or the one KEYSTORM_E2E_BINARY names (an installed keystorm).
std::string game_binary();

using WindowId = unsigned long;  // an X window

// A window's client area: its top-left on the desktop and its size, in pixels.
struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g);

// A rectangle in twips, as the layout tables give a control's place and size.
struct TwipsRect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};
// A colour written as #RRGGBB: rgb(0xC0FFC0).
constexpr Rgb rgb(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
             static_cast<std::uint8_t>(hex)};
}
std::ostream& operator<<(std::ostream& out, Rgb c);

class Screenshot {
 public:
  Screenshot(int width, int height, std::vector<Rgb> pixels);

  int width() const { return m_width; }
  int height() const { return m_height; }
  // The pixel at x, y from the client area's top-left; both must lie inside.
  Rgb pixel(int x, int y) const;
  // How many pixels in the rectangle (pixels, clipped to the picture) have exactly this colour.
  int count(Rgb colour, int x, int y, int width, int height) const;
  // Writes a PNG, for a person to look at; throws if the file cannot be written.
  void save_png(const std::string& path) const;

 private:
  int m_width = 0, m_height = 0;
  std::vector<Rgb> m_pixels;
};

// A child process with its standard error captured. The destructor ends it if it still runs
// (SIGTERM, then SIGKILL), and the child dies with the test process if that dies first.
class Process {
 public:
  // Environment changes over this process's own: a value sets the variable, nullopt unsets it;
  // of two changes to one variable, the later wins.
  using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

  // keep_fd: one descriptor the child inherits as it is (Xvfb's -displayfd), or -1.
  Process(std::vector<std::string> argv, const Env& env, int keep_fd = -1);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return m_pid; }
  std::chrono::steady_clock::time_point started() const { return m_started; }
  bool running();
  // The exit status once the process has ended (128 + n for death by signal n), or nullopt if
  // it still runs when the timeout passes.
  std::optional<int> wait_exit(Duration timeout = kTimeout);
  // Everything written to standard error so far.
  std::string stderr_text() const;
  // Ends the process now if it still runs (SIGTERM, then SIGKILL after a grace period).
  void stop();

 private:
  void reap(bool block);

  pid_t m_pid = -1;
  int m_stderr_fd = -1;  // an unlinked temporary file the child writes its standard error to
  std::optional<int> m_status;
  std::chrono::steady_clock::time_point m_started;
};

// A private Xvfb on a free display number, ended with the object.
class XServer {
 public:
  XServer(int width, int height, int depth = 24);
  const std::string& display() const { return m_display; }  // ":N"

 private:
  std::string m_display;
  std::optional<Process> m_process;
};

class Session {
 public:
  struct Options {
    std::string binary = game_binary();
    std::vector<std::string> args;
    Process::Env env;  // on top of DISPLAY, which the session sets
    int screen_width = 1024, screen_height = 768;
    // How often waits look again. Benchmarks timing the first frame look every millisecond.
    Duration poll = 20ms;
    // A player clicks or types into a window only once it has been showing for a moment; so do
    // the harness's clicks and keys. SDL ignores a click that comes within 10 ms of its window
    // taking the focus, and a new window takes the focus as it shows.
    Duration reaction = 200ms;
    // A window manager to run on the server before the game starts (its command line, as
    // {"openbox", "--config-file", path}); none when empty. The session waits until it has
    // taken the screen.
    // openbox and icewm get a private HOME with no configuration of the user's; icewm runs
    // with no task bar (kOpenbox, kIcewm).
    std::vector<std::string> window_manager;
    // X resources merged into the server's with xrdb before the game starts ("Xft.dpi: 192"),
    // as a desktop's settings put them there; none when empty.
    std::string x_resources;
    // Device pixels to each pixel of the 96-dpi layouts that the game is expected to draw at:
    // click_twips and click_middle aim by it.
    int scale = 1;
    int screen_depth = 24;  // bits a pixel
    // What a desktop runs before the player starts the game (an input method, its bus): called
    // with the display's name once the window manager and the resources are in place, before
    // the game starts. What it starts is the caller's to end; it throws when that fails.
    std::function<void(const std::string& display)> before_game;
  };
  static inline const std::vector<std::string> kOpenbox{"openbox", "--sm-disable"};
  static inline const std::vector<std::string> kIcewm{"icewm"};

  Session();
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Captions of the top-level windows that show now, in stacking order, bottom first.
  std::vector<std::string> captions();
  // The same windows with their ids.
  std::vector<std::pair<WindowId, std::string>> windows();
  // The showing window with exactly this caption, if there is one.
  std::optional<WindowId> find_window(std::string_view caption);
  // Waits until such a window shows; nullopt after the timeout or once the game has ended.
  std::optional<WindowId> wait_window(std::string_view caption, Duration timeout = kTimeout);
  // Waits until no window with this caption shows.
  bool wait_gone(std::string_view caption, Duration timeout = kTimeout);
  // Polls the condition (every 20 ms unless the options say otherwise) until it holds or the
  // timeout passes.
  bool wait_until(const std::function<bool()>& condition, Duration timeout = kTimeout);

  // The client area of a showing window; nullopt once it is gone.
  std::optional<Geometry> geometry(WindowId window);
  // The desktop: its size, at 0, 0.
  Geometry screen() const;

  // A left-button press and release at a point of the client area, as a player clicks (no
  // sooner than the reaction time after the window was first seen).
  void click_twips(WindowId window, double x, double y);
  void click_pixels(WindowId window, int x, int y);
  // At the middle of a rectangle, as a player aims at a label.
  void click_middle(WindowId window, const TwipsRect& rect);
  // Gives the window the keyboard focus, as a window manager does on a click, then presses and
  // releases a key: an X keysym name ("a", "Return", "space", "Escape", "Left"), or a chord
  // joined by '+' ("shift+a"), pressed in order and released in reverse.
  void key(WindowId window, std::string_view keys);
  // One key per character of a plain ASCII text ("qwerty").
  void type(WindowId window, std::string_view text);
  // Asks the window to close, as its close button does.
  void close(WindowId window);

  // Single input events, for tests that play rougher than a player: the pointer moved to a point
  // of a window's client area (the desktop's, for no window), a mouse button (1 to 5; 4 and 5 are
  // the wheel) or a key (a keysym name, as for key()) pressed or released. No reaction time, no
  // focus change: the events go where the X server sends them.
  void move_pointer(std::optional<WindowId> window, int x, int y);
  void button(unsigned number, bool press);
  void key_event(std::string_view key, bool press);
  // Gives the window the keyboard focus, as a window manager does on a click.
  void focus(WindowId window);
  // A key held down repeats as a keyboard's does: the first repeat after `delay`, then one every
  // `interval` (the X server's auto-repeat, switched on).
  void key_repeat(Duration delay, Duration interval);

  // Any window of the program with this caption, showing or not (on another virtual desktop,
  // or not yet mapped).
  std::optional<WindowId> find_any_window(std::string_view caption);
  // Asks the window manager to show virtual desktop n, as a pager does.
  void switch_desktop(int n);
  // Asks the window manager to minimise the window, both ways a task bar or a key may ask.
  void minimise(WindowId window);
  // Asks the window manager to keep the window above others (_NET_WM_STATE_ABOVE).
  void keep_above(WindowId window);
  // The whole desktop as it shows now, frames included.
  std::optional<Screenshot> desktop_screenshot();
  // Atom names of a property holding atoms, such as _NET_WM_ALLOWED_ACTIONS.
  std::vector<std::string> atom_list(WindowId window, const std::string& property);
  // The CARDINALs (or other 32-bit items) of a property; empty when it is not set.
  std::vector<long> cardinals(WindowId window, const std::string& property);

  // The window's client area as it shows now; nullopt once it is gone.
  std::optional<Screenshot> screenshot(WindowId window);
  std::optional<Rgb> pixel(WindowId window, int x, int y);
  // What shows at a point of the desktop, whichever window it belongs to. One request, no
  // window lookups: cheap enough to ask every millisecond while timing a start-up.
  std::optional<Rgb> screen_pixel(int x, int y);
  // Waits until the pixel at x, y of the client area has this colour (the first frame drawn).
  bool wait_pixel(WindowId window, int x, int y, Rgb colour, Duration timeout = kTimeout);

  Process& game() { return *m_game; }
  std::optional<int> wait_exit(Duration timeout = kTimeout) { return m_game->wait_exit(timeout); }
  std::string game_stderr() const { return m_game->stderr_text(); }
  const std::string& display_name() const { return m_server.display(); }

 private:
  void start_window_manager(const std::vector<std::string>& argv);
  // Waits until the window has been showing for the reaction time.
  void react_to(WindowId window);
  void saw(WindowId window);

  XServer m_server;
  std::string m_wm_home;  // the window manager's private HOME, removed with the session
  std::optional<Process> m_window_manager;
  Duration m_poll;
  Duration m_reaction;
  int m_scale = 1;
  std::map<WindowId, std::chrono::steady_clock::time_point> m_first_seen;
  _XDisplay* m_display = nullptr;
  std::optional<Process> m_game;  // after the connection: ended before it closes
};

}  // namespace keystorm::e2e
