// Runs the programs to measure, each alone on a fresh Xvfb, and prints Markdown tables of the
// medians beside an SDL2 baseline measured in the same run.
//
//   bench_measure --keystorm PATH --baseline PATH [--game PATH] [--runs N] [--seconds S]
//                 [--startups K] [--only title|game]
//                 [--run-wine SCRIPT --wineprefix DIR [--windows-keystorm EXE] [--windows-game
//                 EXE]]
//
// Every program runs N times (3 unless told), the programs taking turns so that a busy spell of
// the machine falls on all of them alike. Figures, read from /proc over S seconds (20 unless
// told) once the program is in the state to measure:
//   start-up     from the fork to the first frame on screen: the green line at y = 24 of a
//                513 x 390 window centred on the desktop shows, looked at every millisecond
//                with one small request (finding windows by name would load the X server the
//                program is starting on); title and baselines only
//   CPU          share of one core
//   wake-ups/s   context switches, voluntary and involuntary
//   peak memory  VmHWM at the end
// and for the game (bench_game), what it reports of its 10 ms timers. Start-ups vary most from one
// to the next and cost little, so K more of them (11 unless told) come before the long runs, and
// the start-up median is taken over all. A figure off its target is marked, never a failure:
// timings depend on the machine.
//
// The Linux programs run in the C locale. The title's and the idle baseline's start-ups are also
// taken in ja_JP.UTF-8, the players' locale, as many times (K + N), in a table of their own: there
// Xlib's input method reads the locale's compose table unless a program opts out, as the game
// does. Without that locale generated (scripts/setup bench) the table is left out.
//
// Given the Windows build (bench/run --windows), its keystorm.exe and bench_game.exe at level 1
// run under wine the same way, started by SCRIPT (tests/e2e/wine/run-wine) in the wine prefix
// DIR, and a third table puts them beside the Linux build's rows. Wine places a window by its
// frame, so the first frame is looked for in the window, found by name every 5 ms: a start-up
// of seconds. The figures are the program's own process; wine's server and services run apart
// from it, and their CPU is added in a column of its own.
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/Proc.h"
#include "tests/e2e/E2eHarness.h"

namespace {

using namespace keystorm;
using namespace std::chrono_literals;

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::string caption;
  bool times_startup = false;   // probes the first frame for the title's green line
  bool says_measuring = false;  // bench_game: figures count from its "measuring" line
  std::string wineprefix;       // a Windows program, run by argv's script under wine
  std::string locale = "C";     // LC_ALL of a Linux program; its start-up only unless "C"
};

constexpr char kPlayersLocale[] = "ja_JP.UTF-8";

struct Figures {
  double startup_ms = 0, cpu_percent = 0, wakeups_per_s = 0, peak_mib = 0;
  double slowest_ticks_per_s = 0, p99_lateness_ms = 0;  // bench_game only
  double wine_cpu_percent = 0;  // under wine: the program and all of wine's processes
};

constexpr e2e::Rgb kGreenLine = e2e::rgb(0xC0FFC0);
constexpr int kTitleWidth = 513, kTitleHeight = 390;  // the baseline's window too
constexpr auto kSettleTimeout = 60s;  // the game's intro and the typing up to "鉄人"

// bench_game's closing lines: "timer NAME ticks_per_s N" and "lateness_ms p50 A p99 B max C".
void read_tick_report(const std::string& text, Figures& f) {
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word, name;
    words >> word;
    if (word == "timer") {
      double rate = 0;
      words >> name >> word >> rate;
      f.slowest_ticks_per_s = first ? rate : std::min(f.slowest_ticks_per_s, rate);
      first = false;
    } else if (word == "lateness_ms") {
      double p50 = 0;
      words >> word >> p50 >> word >> f.p99_lateness_ms;
    }
  }
}

// seconds = 0: the start-up only, then the window is closed at once.
std::optional<Figures> measure(const Subject& subject, int seconds) {
  e2e::Session::Options options;
  options.binary = subject.argv.front();
  options.args.assign(subject.argv.begin() + 1, subject.argv.end());
  options.poll = 1ms;
  const bool wine = !subject.wineprefix.empty();
  if (!wine) {
    options.env = {{"LC_ALL", subject.locale}};
  } else {
    options.env = {{"WINEPREFIX", subject.wineprefix}};
    // Wine starts in seconds: the window is looked for by name, which costs the X server more.
    options.poll = 5ms;
  }
  e2e::Session s(options);
  auto complain = [&](const char* what) {
    std::fprintf(stderr, "%s: %s; its stderr:\n%s\n", subject.name.c_str(), what,
                 s.game_stderr().c_str());
    return std::nullopt;
  };

  Figures f;
  if (subject.times_startup && wine) {
    // Wine places the window by its own frame: the first frame is looked for in the window.
    const auto window = s.wait_window(subject.caption, kSettleTimeout);
    if (!window || !s.wait_pixel(*window, 10, 24, kGreenLine, kSettleTimeout)) {
      return complain("no first frame");
    }
    f.startup_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             s.game().started())
                       .count();
  } else if (subject.times_startup) {
    const e2e::Geometry screen = s.screen();
    const int x = (screen.width - kTitleWidth) / 2 + 10;
    const int y = (screen.height - kTitleHeight) / 2 + 24;
    if (!s.wait_until([&] { return s.screen_pixel(x, y) == kGreenLine; })) {
      return complain("no first frame");
    }
    f.startup_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             s.game().started())
                       .count();
  }
  const auto window = s.wait_window(subject.caption, wine ? kSettleTimeout : e2e::kTimeout);
  if (!window) return complain("no window");
  if (seconds == 0) {
    s.close(*window);
    if (s.wait_exit(wine ? kSettleTimeout : e2e::kTimeout) != 0) {
      return complain("did not end cleanly");
    }
    return f;
  }
  // A Windows program ends its lines with "\r\n".
  if (subject.says_measuring &&
      !s.wait_until(
          [&] {
            return s.game_stderr().find("measuring\r\n") != std::string::npos ||
                   s.game_stderr().find("measuring\n") != std::string::npos;
          },
          kSettleTimeout)) {
    return complain("never settled");
  }

  pid_t pid = s.game().pid();
  std::vector<pid_t> wine_processes;
  if (wine) {
    wine_processes = bench::wine_processes(subject.wineprefix);
    const std::string exe = subject.argv[1].substr(subject.argv[1].rfind('/') + 1);
    const auto program = bench::process_named(wine_processes, exe);
    if (!program) return complain("no process runs the program");
    pid = *program;
  }
  const auto before = bench::sample(pid);
  if (wine) {
    f.wine_cpu_percent = bench::cpu_percent_of_all(wine_processes, std::chrono::seconds(seconds));
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
  const auto after = bench::sample(pid);
  const auto peak = bench::peak_kib(pid);
  if (!before || !after || !peak) return complain("ended early");
  const bench::Rates rates = bench::rates_between(*before, *after);
  f.cpu_percent = rates.cpu_percent;
  f.wakeups_per_s = rates.wakeups_per_s;
  f.peak_mib = static_cast<double>(*peak) / 1024;

  s.close(*window);
  if (s.wait_exit(wine ? kSettleTimeout : e2e::kTimeout) != 0) {
    return complain("did not end cleanly");
  }
  if (subject.says_measuring) read_tick_report(s.game_stderr(), f);
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Figures median_of(const std::vector<Figures>& runs) {
  auto pick = [&](double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : runs) values.push_back(f.*field);
    return median(values);
  };
  return Figures{pick(&Figures::startup_ms),          pick(&Figures::cpu_percent),
                 pick(&Figures::wakeups_per_s),       pick(&Figures::peak_mib),
                 pick(&Figures::slowest_ticks_per_s), pick(&Figures::p99_lateness_ms),
                 pick(&Figures::wine_cpu_percent)};
}

// "0.83 x (target <= 1.5 x)", marked when missed.
std::string ratio(double value, double base, double target) {
  char text[80];
  const double r = base > 0 ? value / base : 0;
  std::snprintf(text, sizeof text, "%.2f x (target <= %.1f x%s)", r, target,
                r <= target ? "" : ", MISSED");
  return text;
}

std::string at_least(double value, double target, const char* unit) {
  char text[80];
  std::snprintf(text, sizeof text, "%.1f%s (target >= %.0f%s)", value, unit, target,
                value >= target ? "" : ", MISSED");
  return text;
}

std::string below(double value, double target, const char* unit) {
  char text[80];
  std::snprintf(text, sizeof text, "%.2f%s (target < %.0f%s)", value, unit, target,
                value < target ? "" : ", MISSED");
  return text;
}

struct Args {
  std::string keystorm, baseline, game, only;
  std::string run_wine, wineprefix, windows_keystorm, windows_game;  // the Windows build
  int runs = 3, seconds = 20, startups = 11;
};

// The flags, each with the field it sets; a number is kept at or above its least value.
struct TextFlag {
  std::string_view flag;
  std::string Args::*field;
};
struct NumberFlag {
  std::string_view flag;
  int Args::*field;
  int least;
};
constexpr TextFlag kTextFlags[] = {
    {"--keystorm", &Args::keystorm},
    {"--baseline", &Args::baseline},
    {"--game", &Args::game},
    {"--only", &Args::only},
    {"--run-wine", &Args::run_wine},
    {"--wineprefix", &Args::wineprefix},
    {"--windows-keystorm", &Args::windows_keystorm},
    {"--windows-game", &Args::windows_game},
};
constexpr NumberFlag kNumberFlags[] = {{"--runs", &Args::runs, 1},
                                       {"--seconds", &Args::seconds, 1},
                                       {"--startups", &Args::startups, 0}};

// Sets the field the flag names; false for a flag nobody knows.
bool set_flag(Args& a, std::string_view flag, const char* value) {
  for (const TextFlag& f : kTextFlags) {
    if (f.flag == flag) {
      a.*f.field = value;
      return true;
    }
  }
  for (const NumberFlag& f : kNumberFlags) {
    if (f.flag == flag) {
      a.*f.field = std::max(f.least, std::atoi(value));
      return true;
    }
  }
  return false;
}

std::optional<Args> parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!set_flag(a, argv[i], argv[i + 1])) return std::nullopt;
  }
  if (argc % 2 == 0 || a.keystorm.empty() || a.baseline.empty()) return std::nullopt;
  if (!a.only.empty() && a.only != "title" && a.only != "game") return std::nullopt;
  if (a.only == "game" && a.game.empty()) return std::nullopt;
  const bool windows = !a.windows_keystorm.empty() || !a.windows_game.empty();
  if (windows && (a.run_wine.empty() || a.wineprefix.empty())) return std::nullopt;
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Args> args = parse(argc, argv);
  if (!args) {
    std::fprintf(stderr,
                 "usage: bench_measure --keystorm PATH --baseline PATH [--game PATH] [--runs N] "
                 "[--seconds S] [--startups K] [--only title|game]\n"
                 "       [--run-wine SCRIPT --wineprefix DIR [--windows-keystorm EXE] "
                 "[--windows-game EXE]]\n");
    return 2;
  }
  const bool title = args->only != "game";
  const bool game = args->only != "title" && !args->game.empty();

  // The Windows build under wine, when given: its title and its game screen at level 1.
  const bool wine_title = title && !args->windows_keystorm.empty();
  const bool wine_game = args->only != "title" && !args->windows_game.empty();

  // The players' locale, when it is generated.
  locale_t players = newlocale(LC_ALL_MASK, kPlayersLocale, nullptr);
  if (players) freelocale(players);
  const bool in_players_locale = title && players;
  if (title && !players) {
    std::fprintf(stderr, "no start-ups in %s: the locale is not generated (scripts/setup bench)\n",
                 kPlayersLocale);
  }

  enum { kIdle, kBusy, kTitle, kLevel1, kTetsujin, kWineTitle, kWineLevel1, kJaIdle, kJaTitle };
  // Name, command, caption, times the start-up, says "measuring", wine prefix, locale.
  std::vector<Subject> subjects = {
      {"baseline idle", {args->baseline, "idle"}, "baseline idle", true, false, ""},
      {"baseline busy", {args->baseline, "busy"}, "baseline busy", true, false, ""},
      {"keystorm, title screen", {args->keystorm}, "KEYSTORM ver1.0", true, false, ""},
      {"game screen, level 1", {args->game, "level1"}, "GAME SCREEN", false, true, ""},
      {"game screen, 鉄人", {args->game, "tetsujin"}, "GAME SCREEN", false, true, ""},
      {"keystorm.exe, title screen",
       {args->run_wine, args->windows_keystorm},
       "KEYSTORM ver1.0",
       true,
       false,
       args->wineprefix},
      {"bench_game.exe, level 1",
       {args->run_wine, args->windows_game, "level1"},
       "GAME SCREEN",
       false,
       true,
       args->wineprefix},
      {"baseline idle, ja_JP.UTF-8",
       {args->baseline, "idle"},
       "baseline idle",
       true,
       false,
       "",
       kPlayersLocale},
      {"keystorm, title screen, ja_JP.UTF-8",
       {args->keystorm},
       "KEYSTORM ver1.0",
       true,
       false,
       "",
       kPlayersLocale},
  };
  auto wanted = [&](int i) {
    switch (i) {
      case kTitle:
        return title;
      case kLevel1:
      case kTetsujin:
        return game;
      case kWineTitle:
        return wine_title;
      case kWineLevel1:
        return wine_game;
      case kJaIdle:
      case kJaTitle:
        return in_players_locale;
      default:
        return true;
    }
  };
  // Subjects measured for their start-up alone, as many times as the others in all.
  auto startup_only = [&](int i) { return subjects[i].locale != "C"; };

  std::vector<std::vector<double>> startups(subjects.size());
  for (int k = 1; title && k <= args->startups + args->runs; ++k) {
    for (int i : {kIdle, kBusy, kTitle, kJaIdle, kJaTitle, kWineTitle}) {
      if (!wanted(i) || (k > args->startups && !startup_only(i))) continue;
      try {
        if (auto f = measure(subjects[i], 0)) startups[i].push_back(f->startup_ms);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
  }
  for (int i : {kIdle, kBusy, kTitle, kJaIdle, kJaTitle, kWineTitle}) {
    if (startups[i].empty()) continue;
    std::fprintf(stderr, "start-ups of %s (ms):", subjects[i].name.c_str());
    for (double ms : startups[i]) std::fprintf(stderr, " %.1f", ms);
    std::fprintf(stderr, "\n");
  }

  std::vector<std::vector<Figures>> results(subjects.size());
  for (int run = 1; run <= args->runs; ++run) {
    for (int i = 0; i < static_cast<int>(subjects.size()); ++i) {
      if (!wanted(i) || startup_only(i)) continue;
      std::fprintf(stderr, "run %d/%d: %s\n", run, args->runs, subjects[i].name.c_str());
      try {
        if (auto f = measure(subjects[i], args->seconds)) {
          results[i].push_back(*f);
          std::fprintf(stderr,
                       "  start-up %.1f ms, CPU %.2f %%, %.0f wake-ups/s, peak %.1f MiB, "
                       "slowest timer %.1f ticks/s, p99 lateness %.2f ms\n",
                       f->startup_ms, f->cpu_percent, f->wakeups_per_s, f->peak_mib,
                       f->slowest_ticks_per_s, f->p99_lateness_ms);
          if (!subjects[i].wineprefix.empty()) {
            std::fprintf(stderr, "  CPU with all of wine's processes %.2f %%\n",
                         f->wine_cpu_percent);
          }
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
  }
  std::vector<Figures> m(subjects.size());
  for (int i = 0; i < static_cast<int>(subjects.size()); ++i) {
    if (!wanted(i)) continue;
    if (startup_only(i)) {
      if (startups[i].empty()) {
        std::fprintf(stderr, "no start-ups of %s\n", subjects[i].name.c_str());
        return 1;
      }
      m[i].startup_ms = median(startups[i]);
      continue;
    }
    if (results[i].empty()) {
      std::fprintf(stderr, "no figures for %s\n", subjects[i].name.c_str());
      return 1;
    }
    m[i] = median_of(results[i]);
    if (subjects[i].times_startup) {
      for (const Figures& f : results[i]) startups[i].push_back(f.startup_ms);
      m[i].startup_ms = median(startups[i]);
    }
  }

  std::printf("Under Xvfb, drawn in software; median of %d runs, %d s each", args->runs,
              args->seconds);
  if (title) std::printf(" (start-up: of %d)", args->runs + args->startups);
  std::printf(".\n");
  if (title) {
    std::printf(
        "\n| Program | Start-up to first frame | CPU (one core) | Wake-ups/s | Peak memory |\n");
    std::printf("|---|---|---|---|---|\n");
    for (int i : {kTitle, kIdle, kBusy}) {
      std::printf("| %s | %.1f ms | %.2f %% | %.0f | %.1f MiB |\n", subjects[i].name.c_str(),
                  m[i].startup_ms, m[i].cpu_percent, m[i].wakeups_per_s, m[i].peak_mib);
    }
    std::printf("| title / idle baseline | %s | %s | %.2f x | %s |\n",
                ratio(m[kTitle].startup_ms, m[kIdle].startup_ms, 1.2).c_str(),
                ratio(m[kTitle].cpu_percent, m[kIdle].cpu_percent, 1.0).c_str(),
                m[kIdle].wakeups_per_s > 0 ? m[kTitle].wakeups_per_s / m[kIdle].wakeups_per_s : 0,
                ratio(m[kTitle].peak_mib, m[kIdle].peak_mib, 1.4).c_str());
  }
  if (in_players_locale) {
    // In the players' locale a bare SDL window reads the compose table the game leaves alone.
    std::printf(
        "\nStart-up by locale, the same programs in the same run (C: as above):\n\n"
        "| Locale | keystorm, title screen | baseline idle | title / idle baseline |\n"
        "|---|---|---|---|\n");
    std::printf("| C | %.1f ms | %.1f ms | %s |\n", m[kTitle].startup_ms, m[kIdle].startup_ms,
                ratio(m[kTitle].startup_ms, m[kIdle].startup_ms, 1.2).c_str());
    std::printf("| %s | %.1f ms | %.1f ms | %s |\n", kPlayersLocale, m[kJaTitle].startup_ms,
                m[kJaIdle].startup_ms,
                ratio(m[kJaTitle].startup_ms, m[kJaIdle].startup_ms, 0.9).c_str());
  }
  if (game) {
    std::printf(
        "\n| Program | CPU (one core) | Wake-ups/s | Peak memory | Ticks/s, slowest 10 ms timer "
        "| p99 tick lateness |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int i : {kLevel1, kTetsujin}) {
      std::printf("| %s | %.2f %% | %.0f | %.1f MiB | %s | %s |\n", subjects[i].name.c_str(),
                  m[i].cpu_percent, m[i].wakeups_per_s, m[i].peak_mib,
                  at_least(m[i].slowest_ticks_per_s, 99, "").c_str(),
                  below(m[i].p99_lateness_ms, 2, " ms").c_str());
    }
    for (int i : {kIdle, kBusy}) {
      std::printf("| %s | %.2f %% | %.0f | %.1f MiB | | |\n", subjects[i].name.c_str(),
                  m[i].cpu_percent, m[i].wakeups_per_s, m[i].peak_mib);
    }
    std::printf("| level 1 / idle baseline | %s | | %s | | |\n",
                ratio(m[kLevel1].cpu_percent, m[kIdle].cpu_percent, 1.5).c_str(),
                ratio(m[kLevel1].peak_mib, m[kIdle].peak_mib, 2.5).c_str());
    std::printf("| 鉄人 / busy baseline (memory: / idle) | %s | | %s | | |\n",
                ratio(m[kTetsujin].cpu_percent, m[kBusy].cpu_percent, 1.0).c_str(),
                ratio(m[kTetsujin].peak_mib, m[kIdle].peak_mib, 2.5).c_str());
  }
  if (wine_title || wine_game) {
    // The Linux build's rows of this run beside the Windows build's, with the same targets.
    std::printf(
        "\nThe Windows build under wine beside the Linux build's rows above (start-up: from "
        "starting wine, with a fresh wine server, to the first frame; CPU and wake-ups: the "
        "program's process, whose every call to the wine server is a switch; then CPU with all of "
        "wine's processes):\n\n"
        "| Program | Start-up to first frame | CPU (one core) | CPU with wine's processes | "
        "Wake-ups/s | Peak memory | Ticks/s, slowest 10 ms timer | p99 tick lateness |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    auto row = [&](int i, bool startup, bool ticks) {
      char startup_text[32] = "", wine_text[32] = "";
      if (startup) std::snprintf(startup_text, sizeof startup_text, "%.1f ms", m[i].startup_ms);
      if (i >= kWineTitle) {
        std::snprintf(wine_text, sizeof wine_text, "%.2f %%", m[i].wine_cpu_percent);
      }
      std::printf("| %s | %s | %.2f %% | %s | %.0f | %.1f MiB | %s | %s |\n",
                  subjects[i].name.c_str(), startup_text, m[i].cpu_percent, wine_text,
                  m[i].wakeups_per_s, m[i].peak_mib,
                  ticks ? at_least(m[i].slowest_ticks_per_s, 99, "").c_str() : "",
                  ticks ? below(m[i].p99_lateness_ms, 2, " ms").c_str() : "");
    };
    if (wine_title) row(kWineTitle, true, false);
    if (title) row(kTitle, true, false);
    if (wine_game) row(kWineLevel1, false, true);
    if (game) row(kLevel1, false, true);
  }
  return 0;
}
