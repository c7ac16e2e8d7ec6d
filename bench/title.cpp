// Start-up and idle cost of the title screen, beside an SDL2 baseline measured in the same run.
//
//   bench_title KEYSTORM BASELINE [RUNS] [SECONDS]
//
// Each program runs RUNS times (3 unless told), each time alone on a fresh Xvfb, the programs
// taking turns so that a busy spell of the machine falls on all of them alike. Figures:
//   start-up     from the fork to the first frame on screen (the window shows and its green line
//                at y = 24 is drawn), looked at every millisecond
//   CPU          share of one core over SECONDS (20 unless told) after the first frame
//   wake-ups/s   context switches, voluntary and involuntary, over the same time
//   peak memory  VmHWM at the end
// Medians go into a Markdown table with the title's ratios to the idle baseline and their
// targets. A figure off its target is reported, never a failure: timings depend on the machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/Proc.h"
#include "tests/e2e/E2eHarness.h"

namespace {

using namespace keystorm;
using namespace std::chrono_literals;

struct Subject {
  std::string name;
  std::string binary;
  std::vector<std::string> args;
  std::string caption;
};

struct Figures {
  double startup_ms = 0, cpu_percent = 0, wakeups_per_s = 0, peak_mib = 0;
};

constexpr e2e::Rgb kGreenLine = e2e::rgb(0xC0FFC0);

std::optional<Figures> measure(const Subject& subject, int seconds) {
  e2e::Session::Options options;
  options.binary = subject.binary;
  options.args = subject.args;
  options.poll = 1ms;
  e2e::Session s(options);

  const auto window = s.wait_window(subject.caption);
  if (!window || !s.wait_pixel(*window, 10, 24, kGreenLine)) {
    std::fprintf(stderr, "%s: no first frame; stderr: %s\n", subject.name.c_str(),
                 s.game_stderr().c_str());
    return std::nullopt;
  }
  Figures f;
  f.startup_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                           s.game().started())
                     .count();

  const pid_t pid = s.game().pid();
  const auto before = bench::sample(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto after = bench::sample(pid);
  const auto peak = bench::peak_kib(pid);
  if (!before || !after || !peak) {
    std::fprintf(stderr, "%s: ended early; stderr: %s\n", subject.name.c_str(),
                 s.game_stderr().c_str());
    return std::nullopt;
  }
  const bench::Rates rates = bench::rates_between(*before, *after);
  f.cpu_percent = rates.cpu_percent;
  f.wakeups_per_s = rates.wakeups_per_s;
  f.peak_mib = static_cast<double>(*peak) / 1024;

  s.close(*window);
  if (s.wait_exit() != 0) std::fprintf(stderr, "%s: did not end cleanly\n", subject.name.c_str());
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
  return Figures{pick(&Figures::startup_ms), pick(&Figures::cpu_percent),
                 pick(&Figures::wakeups_per_s), pick(&Figures::peak_mib)};
}

std::string ratio_cell(double value, double base, double target) {
  char text[64];
  const double r = base > 0 ? value / base : 0;
  std::snprintf(text, sizeof text, "%.2f x (target <= %.1f x%s)", r, target,
                r <= target ? "" : ", MISSED");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_title KEYSTORM BASELINE [RUNS] [SECONDS]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const int seconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 20;
  const std::vector<Subject> subjects = {
      {"keystorm, title screen", argv[1], {}, "KEYSTORM ver1.0"},
      {"baseline idle", argv[2], {"idle"}, "baseline idle"},
      {"baseline busy", argv[2], {"busy"}, "baseline busy"},
  };

  std::vector<std::vector<Figures>> results(subjects.size());
  for (int run = 1; run <= runs; ++run) {
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      std::fprintf(stderr, "run %d/%d: %s...\n", run, runs, subjects[i].name.c_str());
      try {
        if (auto f = measure(subjects[i], seconds)) results[i].push_back(*f);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }
  }
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    if (results[i].empty()) {
      std::fprintf(stderr, "no figures for %s\n", subjects[i].name.c_str());
      return 1;
    }
  }

  std::printf("Title screen against an SDL2 baseline under Xvfb: median of %d runs, %d s each.\n\n",
              runs, seconds);
  std::printf(
      "| Program | Start-up to first frame | CPU (one core) | Wake-ups/s | Peak memory |\n");
  std::printf("|---|---|---|---|---|\n");
  std::vector<Figures> m;
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    m.push_back(median_of(results[i]));
    std::printf("| %s | %.1f ms | %.2f %% | %.0f | %.1f MiB |\n", subjects[i].name.c_str(),
                m[i].startup_ms, m[i].cpu_percent, m[i].wakeups_per_s, m[i].peak_mib);
  }
  const Figures& title = m[0];
  const Figures& idle = m[1];
  std::printf("| title / idle baseline | %s | %s | %.2f x | %s |\n",
              ratio_cell(title.startup_ms, idle.startup_ms, 1.5).c_str(),
              ratio_cell(title.cpu_percent, idle.cpu_percent, 1.0).c_str(),
              idle.wakeups_per_s > 0 ? title.wakeups_per_s / idle.wakeups_per_s : 0,
              ratio_cell(title.peak_mib, idle.peak_mib, 2.0).c_str());
  return 0;
}
