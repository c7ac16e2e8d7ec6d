/*
 * Runs the game under a private X server for end-to-end tests and drives it the way a person
 * would. Process forks and executes a child with an edited environment, keeping its stderr in an
 * unlinked temporary file. XServer uses Process to start Xvfb and learns its display number from a
 * pipe. Session owns the server and connects to it. It can start a window manager and merge X
 * resources, and it starts the game last. Through Xlib and XTEST it then finds top-level windows
 * by caption, clicks, types, reads pixels into Screenshot objects and sends window-manager
 * requests. m_first_seen is shared by every input method: input to a window waits until the
 * reaction time has passed since the window was first seen.
 */
#include "tests/e2e/E2eHarness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <thread>

// The parent's environment, copied by Process before it applies its own changes.
extern char** environ;

namespace keystorm::e2e {
namespace {

// Poll interval of wait_exit and of the window-manager probe; Session's wait_until uses m_poll
// instead.
constexpr Duration kPoll = 20ms;
constexpr Duration kGrace = 2s;  // between SIGTERM and SIGKILL
// to_pixels divides by this: 1500 twips at scale 2 give 1500 * 2 / 15 = 200 pixels, and 100 twips
// at scale 1 give floor(6.67) = 6.
constexpr int kTwipsPerPixel = 15;

// Every harness error becomes an exception, so a constructor that fails unwinds and destroys the
// members it has already built.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("e2e: " + what);
}

// Only meaningful right after the failing call, before anything else can change errno.
std::string errno_text() {
  return std::strerror(errno);
}

// Windows come and go while the harness looks at them (a screen closes as its successor opens);
// a request about a window that has just gone is not a fault of the test.
int ignore_x_errors(Display*, XErrorEvent*) {
  return 0;
}

// Rounds down, so a point never lands past the pixel that holds it.
int to_pixels(double twips, int scale) {
  return static_cast<int>(std::floor(twips * scale / kTwipsPerPixel));
}

// A temporary file that needs no cleaning up: unlinked at once, alive while the descriptor is.
int anonymous_file() {
  char path[] = "/tmp/keystorm-e2e-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) fail("cannot create a temporary file: " + errno_text());
  // The name goes at once and the open descriptor keeps the data; Process reads it back with
  // pread.
  unlink(path);
  return fd;
}

}  // namespace

// A set but empty KEYSTORM_E2E_BINARY falls back to the compiled-in path.
std::string game_binary() {
  const char* chosen = std::getenv("KEYSTORM_E2E_BINARY");
  return chosen && *chosen ? chosen : KEYSTORM_BINARY;
}

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")";
}

// Prints as #RRGGBB: seven characters and the terminator fill the 8-byte buffer when each channel
// is 0 to 255.
std::ostream& operator<<(std::ostream& out, Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return out << text;
}

// --- Screenshot -------------------------------------------------------------------------------

Screenshot::Screenshot(int width, int height, std::vector<Rgb> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)) {}

// Out-of-range coordinates throw, unlike count, which clamps.
Rgb Screenshot::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
    fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
         std::to_string(m_width) + "x" + std::to_string(m_height) + " screenshot");
  }
  return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

// The rectangle is clamped to the screenshot, so only the overlap counts: x = -5 with width 10
// covers columns 0 to 4. An empty or negative size counts 0.
int Screenshot::count(Rgb colour, int x, int y, int width, int height) const {
  int n = 0;
  for (int py = std::max(y, 0); py < std::min(y + height, m_height); ++py) {
    for (int px = std::max(x, 0); px < std::min(x + width, m_width); ++px) {
      if (m_pixels[static_cast<std::size_t>(py) * m_width + px] == colour) ++n;
    }
  }
  return n;
}

void Screenshot::save_png(const std::string& path) const {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) fail("cannot write " + path + ": " + errno_text());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // This one branch handles a failed allocation and also any later libpng error, which jumps back
  // to this setjmp.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    fail("cannot encode " + path);
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Each row of m_pixels must be exactly width * 3 RGB bytes to be handed to libpng unconverted.
  static_assert(sizeof(Rgb) == 3);
  for (int y = 0; y < m_height; ++y) {
    png_write_row(
        png, reinterpret_cast<png_const_bytep>(&m_pixels[static_cast<std::size_t>(y) * m_width]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered write errors may only show when the file is closed.
  if (std::fclose(file) != 0) fail("cannot write " + path + ": " + errno_text());
}

// --- Process ----------------------------------------------------------------------------------

Process::Process(std::vector<std::string> argv, const Env& env, int keep_fd) {
  if (argv.empty()) fail("no program to start");

  // Everything the child needs is built before the fork: after it only async-signal-safe calls.
  std::vector<std::string> environment;
  // Any inherited variable that env names is dropped here, whether env sets it or removes it.
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    const bool changed = std::any_of(env.begin(), env.end(),
                                     [&](const auto& change) { return change.first == name; });
    if (!changed) environment.emplace_back(entry);
  }
  // Only the last entry for a name counts, and an empty value removes the name. For example, {A=1,
  // A=none} leaves A unset, and {A=none, A=2} gives A=2.
  for (auto change = env.begin(); change != env.end(); ++change) {
    const bool changed_later = std::any_of(
        change + 1, env.end(), [&](const auto& later) { return later.first == change->first; });
    if (change->second && !changed_later) {
      environment.push_back(change->first + "=" + *change->second);
    }
  }
  // These pointers point into argv and environment, which stay unchanged in this frame until
  // execve.
  std::vector<char*> child_argv, child_env;
  for (auto& a : argv) child_argv.push_back(a.data());
  child_argv.push_back(nullptr);
  for (auto& e : environment) child_env.push_back(e.data());
  child_env.push_back(nullptr);

  // The child inherits this descriptor through fork, and the parent keeps it for stderr_text.
  m_stderr_fd = anonymous_file();
  // Taken before fork so the child can tell whether its parent died before prctl took effect.
  const pid_t parent = getpid();
  m_started = std::chrono::steady_clock::now();
  m_pid = fork();
  if (m_pid < 0) {
    close(m_stderr_fd);
    fail("fork: " + errno_text());
  }
  if (m_pid == 0) {
    // Die with the test: a crashed test must not leave a game or an X server behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died in that gap leaves the child reparented, and no death signal would ever
    // arrive.
    if (getppid() != parent) _exit(127);
    dup2(m_stderr_fd, STDERR_FILENO);
    // Clears FD_CLOEXEC in the child only, so just this one descriptor survives execve. XServer
    // relies on it for the pipe's write end, which was made with O_CLOEXEC.
    if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
    // execve does no PATH search, so argv[0] must be a path; XServer and start_window_manager give
    // absolute ones.
    execve(child_argv[0], child_argv.data(), child_env.data());
    // The message goes into the captured stderr, and the status becomes 127. The call uses only
    // write and _exit, which are async-signal-safe.
    const char message[] = "e2e: cannot execute the program\n";
    [[maybe_unused]] auto ignored = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(127);
  }
}

// The child is stopped before its captured stderr is closed, after which the text cannot be read.
Process::~Process() {
  stop();
  if (m_stderr_fd >= 0) close(m_stderr_fd);
}

// Once set, m_status never changes. EINTR is retried. A return of 0 (still running under WNOHANG)
// or an error leaves the status empty. A signal maps to 128 plus its number, so SIGKILL gives 137.
void Process::reap(bool block) {
  if (m_status || m_pid <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != m_pid) return;
  m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Process::running() {
  reap(false);
  return !m_status;
}

// Returns an empty value if the child is still running at the deadline; the final reap catches an
// exit during the last sleep.
std::optional<int> Process::wait_exit(Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
  }
  reap(false);
  return m_status;
}

// Does nothing for a child that has already exited. Otherwise it sends SIGTERM, waits up to
// kGrace, then sends SIGKILL and waits blocking, so no zombie is left.
void Process::stop() {
  if (!running()) return;
  kill(m_pid, SIGTERM);
  if (wait_exit(kGrace)) return;
  kill(m_pid, SIGKILL);
  reap(true);
}

// pread reads from offset 0 and leaves the shared file offset alone, so the child keeps appending
// where it was. Each call returns everything written so far.
std::string Process::stderr_text() const {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = pread(m_stderr_fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text;
}

// --- XServer ----------------------------------------------------------------------------------

XServer::XServer(int width, int height, int depth) {
  int pipe_fds[2];
  // O_CLOEXEC keeps both ends out of every other child; Process re-enables only the write end, and
  // only for Xvfb.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) fail("pipe: " + errno_text());
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // -displayfd: the server picks a free display number and writes it here once it accepts
  // clients, so parallel tests never race for a number and nobody sleeps "long enough".
  m_process.emplace(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_fds[1]),
                               "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
      Process::Env{}, pipe_fds[1]);
  // With the parent's copy closed, the read end reaches end of file if Xvfb exits, instead of
  // waiting for the deadline.
  close(pipe_fds[1]);

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  // Reads one character at a time until a newline, end of file, an error or the deadline. The
  // remaining time is recomputed on each pass, so the total wait stays within kTimeout.
  for (;;) {
    const auto left =
        std::chrono::duration_cast<Duration>(deadline - std::chrono::steady_clock::now());
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(pipe_fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(pipe_fds[0]);
  // An empty number means Xvfb failed or timed out. Its log is read before reset, because reset
  // stops it and closes the file.
  if (number.empty()) {
    const std::string log = m_process->stderr_text();
    m_process.reset();
    fail("Xvfb did not start: " + log);
  }
  // For example, "99\n" from Xvfb gives ":99".
  m_display = ":" + number;
}

// --- Session ----------------------------------------------------------------------------------

Session::Session() : Session(Options{}) {}

// Steps run in order: connect, check XTEST, start the window manager, merge the resources, run the
// hook, start the game. Each failure path closes the display itself, because the destructor does
// not run for an object whose constructor threw.
Session::Session(Options options)
    : m_server(options.screen_width, options.screen_height, options.screen_depth),
      m_poll(options.poll),
      m_reaction(options.reaction),
      m_scale(options.scale) {
  // Installed for the whole process before the connection exists, so the first request already
  // ignores errors.
  XSetErrorHandler(ignore_x_errors);
  m_display = XOpenDisplay(m_server.display().c_str());
  if (!m_display) fail("cannot connect to " + m_server.display());
  int event_base, error_base, major, minor;
  // Every click and key press is faked through XTEST.
  if (!XTestQueryExtension(m_display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(m_display);
    fail("the X server has no XTEST extension");
  }

  if (!options.window_manager.empty()) start_window_manager(options.window_manager);
  if (!options.x_resources.empty()) {
    // The resources travel in an environment variable, so the shell never parses their text;
    // printf writes them verbatim to xrdb's standard input.
    Process xrdb(
        {"/bin/sh", "-c", "printf '%s\\n' \"$KEYSTORM_E2E_RESOURCES\" | xrdb -merge"},
        {{"DISPLAY", m_server.display()}, {"KEYSTORM_E2E_RESOURCES", options.x_resources}});
    // An empty result, meaning xrdb was still running at the timeout, also compares unequal to 0
    // and fails.
    if (xrdb.wait_exit() != 0) {
      XCloseDisplay(m_display);
      fail("xrdb could not set the X resources: " + xrdb.stderr_text());
    }
  }

  // The hook gets the display name before the game starts. If it throws, what the constructor
  // built so far is undone and the exception goes on.
  if (options.before_game) {
    try {
      options.before_game(m_server.display());
    } catch (...) {
      m_window_manager.reset();
      XCloseDisplay(m_display);
      if (!m_wm_home.empty()) std::filesystem::remove_all(m_wm_home);
      throw;
    }
  }

  // No session bus: with none named, SDL's D-Bus library would start one for the game
  // (autolaunch), forking a helper while the game's font thread is busy, and that fork can hang
  // a program built with AddressSanitizer. An address that answers nothing is simply given up.
  Process::Env env = {{"DISPLAY", m_server.display()},
                      {"WAYLAND_DISPLAY", std::nullopt},
                      {"SDL_VIDEODRIVER", std::nullopt},
                      {"GDK_SCALE", std::nullopt},
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null"}};
  // The test's own entries come after the defaults, and Process keeps the last entry for a name,
  // so a test can override any default above.
  env.insert(env.end(), options.env.begin(), options.env.end());
  std::vector<std::string> argv{options.binary};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  try {
    m_game.emplace(std::move(argv), env);
  } catch (...) {
    XCloseDisplay(m_display);
    throw;
  }
}

// Order: the game, then the window manager, then the X connection, then the temporary HOME; the
// server member goes after the body.
Session::~Session() {
  m_game.reset();
  m_window_manager.reset();
  XCloseDisplay(m_display);
  if (!m_wm_home.empty()) std::filesystem::remove_all(m_wm_home);
}

void Session::start_window_manager(const std::vector<std::string>& argv) {
  std::vector<std::string> command = argv;
  // A bare program name is looked up in /usr/bin, since Process does no PATH search.
  if (command.front().find('/') == std::string::npos) command.front() = "/usr/bin/" + argv.front();
  // A fresh HOME: nothing of the user's configuration leaks in, and nothing is written to it.
  char home[] = "/tmp/keystorm-e2e-wm-XXXXXX";
  if (!mkdtemp(home)) {
    XCloseDisplay(m_display);
    fail("cannot create a HOME for the window manager: " + errno_text());
  }
  m_wm_home = home;
  if (command.front().ends_with("/icewm")) {
    // No task bar, nothing that needs a person at the screen.
    std::ofstream(m_wm_home + "/preferences")
        << "ShowTaskBar=0\nTaskBarAutoHide=0\nShowWelcome=0\n";
    // Inserted right after the program name so icewm reads the preferences written above.
    command.insert(command.begin() + 1, {"-c", m_wm_home + "/preferences"});
  }
  try {
    m_window_manager.emplace(command, Process::Env{{"DISPLAY", m_server.display()},
                                                   {"HOME", m_wm_home},
                                                   {"XDG_CONFIG_HOME", m_wm_home + "/.config"},
                                                   {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
  } catch (...) {
    XCloseDisplay(m_display);
    std::filesystem::remove_all(m_wm_home);
    throw;
  }
  // A window manager announces itself with a window named on the root: until then the game's
  // first window could open unmanaged.
  const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
  // Ends early if the window manager exits, so a crashed one fails at once instead of at the
  // timeout.
  const bool ready = wait_until([&] {
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        data && items == 1;
    if (data) XFree(data);
    return found || !m_window_manager->running();
  });
  if (!ready || !m_window_manager->running()) {
    const std::string log = m_window_manager->stderr_text();
    m_window_manager.reset();
    XCloseDisplay(m_display);
    std::filesystem::remove_all(m_wm_home);
    fail(argv.front() + " did not take the screen: " + log);
  }
  // It names itself before it has finished starting: it is ready once it manages a new window
  // (maps it in a frame and marks it with WM_STATE).
  // A window mapped while it is still starting may be missed: map a fresh one each time.
  const Atom wm_state = XInternAtom(m_display, "WM_STATE", False);
  // Each try waits about 10 × kPoll = 200 ms for WM_STATE on its probe, then destroys the probe,
  // so no test window is left behind.
  const bool managing = wait_until([&] {
    const Window probe =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(m_display, probe);
    XSync(m_display, False);
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
      std::this_thread::sleep_for(kPoll);
      int count = 0;
      Atom* atoms = XListProperties(m_display, probe, &count);
      found = atoms && std::find(atoms, atoms + count, wm_state) != atoms + count;
      if (atoms) XFree(atoms);
    }
    XDestroyWindow(m_display, probe);
    XSync(m_display, False);
    return found;
  });
  if (!managing) {
    m_window_manager.reset();
    XCloseDisplay(m_display);
    std::filesystem::remove_all(m_wm_home);
    fail(argv.front() + " manages no window");
  }
}

namespace {

// _NET_WM_NAME as UTF8_STRING is tried first, then WM_NAME as STRING. Text is returned only if
// stored with the asked type; otherwise the result is empty.
std::string caption_of(Display* display, Window window) {
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const std::pair<Atom, Atom> properties[] = {{net_wm_name, utf8}, {XA_WM_NAME, XA_STRING}};
  for (const auto& [property, type] : properties) {
    Atom actual_type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format,
                           &items, &after, &data) == Success &&
        data) {
      // In format 8, items is the length in bytes; the request allows up to 1024 four-byte units.
      std::string text(reinterpret_cast<char*>(data), items);
      XFree(data);
      if (actual_type == type) return text;
    }
  }
  return {};
}

bool has_property(Display* display, Window window, Atom property) {
  int count = 0;
  Atom* atoms = XListProperties(display, window, &count);
  const bool found = atoms && std::find(atoms, atoms + count, property) != atoms + count;
  if (atoms) XFree(atoms);
  return found;
}

// Top-level windows that show, bottom of the stack first, with their captions. With no window
// manager the program's windows are the root's own children. A window manager puts each in a
// frame of its own and marks it with WM_STATE; its own windows (menus, the window that names
// it) carry no such mark and are left out.
std::vector<std::pair<Window, std::string>> showing_windows(Display* display, bool managed) {
  std::vector<std::pair<Window, std::string>> found;
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  // Unmapped and InputOnly windows are skipped along with everything below them. A match is not
  // searched further down. The search descends at most three levels below the root's children.
  auto visit = [&](auto&& self, Window window, int depth) -> void {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root_return, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) ||
          attributes.map_state != IsViewable || attributes.c_class != InputOutput) {
        continue;
      }
      if (!managed || has_property(display, children[i], wm_state)) {
        found.emplace_back(children[i], caption_of(display, children[i]));
      } else if (depth < 3) {
        self(self, children[i], depth + 1);
      }
    }
    if (children) XFree(children);
  };
  visit(visit, DefaultRootWindow(display), 0);
  return found;
}

}  // namespace

void Session::saw(WindowId window) {
  // try_emplace keeps the earliest time, so seeing a window again never delays input to it
  // further.
  m_first_seen.try_emplace(window, std::chrono::steady_clock::now());
}

void Session::react_to(WindowId window) {
  saw(window);
  // If the reaction time has already passed, this returns at once. For a window seen at t with a
  // 300 ms reaction, a click at t + 100 ms waits 200 ms more.
  std::this_thread::sleep_until(m_first_seen[window] + m_reaction);
}

std::vector<std::string> Session::captions() {
  std::vector<std::string> result;
  for (auto& [window, caption] : showing_windows(m_display, m_window_manager.has_value())) {
    saw(window);
    result.push_back(std::move(caption));
  }
  return result;
}

std::vector<std::pair<WindowId, std::string>> Session::windows() {
  std::vector<std::pair<WindowId, std::string>> result;
  for (auto& [window, caption] : showing_windows(m_display, m_window_manager.has_value())) {
    saw(window);
    result.emplace_back(window, std::move(caption));
  }
  return result;
}

// Returns the lowest match in the stacking order. Every window checked before the match is
// recorded as seen.
std::optional<WindowId> Session::find_window(std::string_view caption) {
  for (const auto& [window, text] : showing_windows(m_display, m_window_manager.has_value())) {
    saw(window);
    if (text == caption) return window;
  }
  return std::nullopt;
}

// The condition is tried before the deadline is checked, so even a zero timeout evaluates it once.
bool Session::wait_until(const std::function<bool()>& condition, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(m_poll);
  }
}

std::optional<WindowId> Session::wait_window(std::string_view caption, Duration timeout) {
  std::optional<WindowId> found;
  wait_until(
      [&] {
        found = find_window(caption);
        // Stops early once the game has exited, returning an empty value.
        return found || !m_game->running();
      },
      timeout);
  return found;
}

bool Session::wait_gone(std::string_view caption, Duration timeout) {
  return wait_until([&] { return !find_window(caption); }, timeout);
}

// Root-relative position of the window's inside corner; its size comes from the window's
// attributes. Returns an empty value for a window that does not show.
std::optional<Geometry> Session::geometry(WindowId window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  int x = 0, y = 0;
  Window child;
  if (!XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y,
                             &child)) {
    return std::nullopt;
  }
  return Geometry{x, y, attributes.width, attributes.height};
}

Geometry Session::screen() const {
  const int s = DefaultScreen(m_display);
  return Geometry{0, 0, DisplayWidth(m_display, s), DisplayHeight(m_display, s)};
}

void Session::click_pixels(WindowId window, int x, int y) {
  react_to(window);
  const std::optional<Geometry> g = geometry(window);
  if (!g) fail("click on a window that does not show");
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), g->x + x, g->y + y, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  // XSync sends the faked events to the server before the call returns.
  XSync(m_display, False);
}

void Session::click_twips(WindowId window, double x, double y) {
  click_pixels(window, to_pixels(x, m_scale), to_pixels(y, m_scale));
}

void Session::click_middle(WindowId window, const TwipsRect& rect) {
  click_twips(window, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void Session::key(WindowId window, std::string_view keys) {
  std::vector<KeyCode> chord;
  for (std::size_t start = 0; start <= keys.size();) {
    // The search starts one past start, so "ctrl++" splits into "ctrl" and "+". An empty string
    // names no key and fails.
    std::size_t end = keys.find('+', start + 1);  // a lone "+" names the plus key
    if (end == std::string_view::npos) end = keys.size();
    std::string name(keys.substr(start, end - start));
    if (name == "shift" || name == "ctrl" || name == "alt") {
      name = name == "shift" ? "Shift_L" : name == "ctrl" ? "Control_L" : "Alt_L";
    }
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
    // All names are resolved before the reaction wait, so a bad name fails without delay.
    if (code == 0) fail("no key for \"" + name + "\"");
    chord.push_back(code);
    start = end + 1;
  }
  react_to(window);
  // Without a window manager nobody moves the focus on a click; SDL takes key events only
  // while one of its windows holds the focus.
  XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
  // Keys go down in the order given and come up in reverse, so "ctrl+a" releases a before
  // Control_L.
  for (KeyCode code : chord) XTestFakeKeyEvent(m_display, code, True, CurrentTime);
  for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
    XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
  }
  XSync(m_display, False);
}

void Session::type(WindowId window, std::string_view text) {
  for (char c : text) {
    // Each character is its own key press; a space needs the keysym name "space".
    key(window, c == ' ' ? "space" : std::string(1, c));
  }
}

// Asks the window to close the way a window manager's close button does: WM_DELETE_WINDOW sent to
// the window's own client.
void Session::close(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(m_display, window, False, NoEventMask, &event);
  XSync(m_display, False);
}

// With a window, x and y are relative to it, and nothing moves if it does not show; without one,
// they are screen coordinates.
void Session::move_pointer(std::optional<WindowId> window, int x, int y) {
  if (window) {
    const std::optional<Geometry> g = geometry(*window);
    if (!g) return;
    x += g->x;
    y += g->y;
  }
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  XSync(m_display, False);
}

// Unlike click_pixels, this has no reaction wait and no pointer move.
void Session::button(unsigned number, bool press) {
  XTestFakeButtonEvent(m_display, number, press ? True : False, CurrentTime);
  XSync(m_display, False);
}

// A single key name, with no chord, no focus change and no reaction wait.
void Session::key_event(std::string_view key, bool press) {
  const KeySym sym = XStringToKeysym(std::string(key).c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
  if (code == 0) fail("no key for \"" + std::string(key) + "\"");
  XTestFakeKeyEvent(m_display, code, press ? True : False, CurrentTime);
  XSync(m_display, False);
}

void Session::focus(WindowId window) {
  XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
  XSync(m_display, False);
}

// The two counts are passed as Xkb's repeat delay and interval, which Xkb reads in milliseconds.
void Session::key_repeat(Duration delay, Duration interval) {
  XAutoRepeatOn(m_display);
  if (!XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, static_cast<unsigned>(delay.count()),
                            static_cast<unsigned>(interval.count()))) {
    fail("the X server cannot set the key repeat rate");
  }
  XSync(m_display, False);
}

namespace {

std::optional<std::vector<Rgb>> read_pixels(Display* display, Window window, int x, int y,
                                            int width, int height) {
  XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  // Moves the mask down to its lowest set bit: with red_mask 0xFF0000 the shift is 16, so pixel
  // 0x12AB34 gives red 0x12.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
  };
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const unsigned long p = XGetPixel(image, px, py);
      pixels.push_back(Rgb{channel(p, image->red_mask), channel(p, image->green_mask),
                           channel(p, image->blue_mask)});
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace

// The whole window at its current size; empty if it does not show or the image cannot be read.
std::optional<Screenshot> Session::screenshot(WindowId window) {
  const std::optional<Geometry> g = geometry(window);
  if (!g) return std::nullopt;
  auto pixels = read_pixels(m_display, window, 0, 0, g->width, g->height);
  if (!pixels) return std::nullopt;
  return Screenshot(g->width, g->height, std::move(*pixels));
}

std::optional<Rgb> Session::pixel(WindowId window, int x, int y) {
  auto pixels = read_pixels(m_display, window, x, y, 1, 1);
  if (!pixels) return std::nullopt;
  return pixels->front();
}

std::optional<Rgb> Session::screen_pixel(int x, int y) {
  auto pixels = read_pixels(m_display, DefaultRootWindow(m_display), x, y, 1, 1);
  if (!pixels) return std::nullopt;
  return pixels->front();
}

// A pixel that cannot be read is empty and never equals the colour, so it counts as not matching
// yet.
bool Session::wait_pixel(WindowId window, int x, int y, Rgb colour, Duration timeout) {
  return wait_until([&] { return pixel(window, x, y) == colour; }, timeout);
}

// Unlike find_window, this checks every window, whatever its mapping, class or WM_STATE, depth
// first, and records no sightings.
std::optional<WindowId> Session::find_any_window(std::string_view caption) {
  auto visit = [&](auto&& self, Window window, int depth) -> std::optional<WindowId> {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root_return, &parent, &children, &count)) return {};
    std::optional<WindowId> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (caption_of(m_display, children[i]) == caption) {
        found = children[i];
      } else if (depth < 3) {
        found = self(self, children[i], depth + 1);
      }
    }
    if (children) XFree(children);
    return found;
  };
  return visit(visit, DefaultRootWindow(m_display), 0);
}

namespace {

// Requests about a window go to the root with the substructure masks, where the window manager
// listens; about names the window they concern.
void send_to_root(Display* display, Window about, const char* message, long a, long b = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = about;
  event.xclient.message_type = XInternAtom(display, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
}

}  // namespace

void Session::switch_desktop(int n) {
  send_to_root(m_display, DefaultRootWindow(m_display), "_NET_CURRENT_DESKTOP", n, CurrentTime);
}

void Session::minimise(WindowId window) {
  // Sends both the ICCCM request for the iconic state and the EWMH request to add
  // _NET_WM_STATE_HIDDEN, where 1 means add.
  send_to_root(m_display, window, "WM_CHANGE_STATE", IconicState);
  constexpr long kAdd = 1;
  send_to_root(m_display, window, "_NET_WM_STATE", kAdd,
               static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False)));
}

void Session::keep_above(WindowId window) {
  constexpr long kAdd = 1;
  send_to_root(m_display, window, "_NET_WM_STATE", kAdd,
               static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False)));
}

std::optional<Screenshot> Session::desktop_screenshot() {
  const Geometry g = screen();
  auto pixels = read_pixels(m_display, DefaultRootWindow(m_display), 0, 0, g.width, g.height);
  if (!pixels) return std::nullopt;
  return Screenshot(g.width, g.height, std::move(*pixels));
}

std::vector<std::string> Session::atom_list(WindowId window, const std::string& property) {
  std::vector<std::string> names;
  // An atom with no name is skipped.
  for (long a : cardinals(window, property)) {
    char* name = XGetAtomName(m_display, static_cast<Atom>(a));
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

std::vector<long> Session::cardinals(WindowId window, const std::string& property) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Any property type is accepted, but only format 32 is read, and at most its first 1024 values.
  // Xlib hands back format-32 data as an array of long.
  if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property.c_str(), False), 0,
                         1024, False, AnyPropertyType, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 32) {
    const long* p = reinterpret_cast<const long*>(data);
    values.assign(p, p + items);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace keystorm::e2e
