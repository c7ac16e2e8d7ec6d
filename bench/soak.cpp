// The soak: does the program's memory stay flat over long play? Two runs of the real program,
// each alone on a fresh Xvfb, memory read from /proc:
//   play    random play for M minutes (10 unless told): clicks on the labels of whatever screen
//           shows and anywhere else, single keys, bursts of a drill's own row (so drills run to
//           their message, which is then answered), pauses; no window is closed until the end.
//           The game screen, once reached, keeps the rest of the run.
//   trips   N round trips (200 unless told): title -> practice menu -> a drill (the three rows
//           in turn) typed to its completion message -> message answered -> title.
// Printed: resident memory (VmRSS, split into RssAnon and RssFile) now and then, and for each
// run its peak (VmHWM) and final resident memory; for the trips, the growth from trip 10 to the
// last, against a target of no more than 64 kB. Resident memory is not what a leak grows alone:
// it also takes in pages of the program, its libraries and its fonts as they are first used
// (file-backed), and freed memory that malloc keeps. So beside it stands the heap in use, as
// malloc counts it (read through gdb; see heap_in_use_kib): its growth after trip 10 is the
// figure that says whether the program leaks. Figures only: a figure off its target is marked,
// never a failure.
//
//   bench_soak --keystorm PATH [--minutes M] [--trips N] [--seed S] [--only play|trips]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bench/Proc.h"
#include "host/Layout.h"
#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/ScreenTable.h"

namespace {

using namespace keystorm;
using keystorm::e2e::ScreenInfo;
using keystorm::e2e::screens;
using namespace std::chrono_literals;

constexpr std::string_view kMessage = "KEYSTORM";  // the message box's caption
constexpr long kTargetGrowthKiB = 64;
constexpr int kSettleTrips = 10;

const LabelSpec* find_label(const Layout& layout, std::string_view name) {
  for (const ControlSpec& c : layout.controls) {
    if (const auto* label = std::get_if<LabelSpec>(&c); label && label->name == name) return label;
  }
  return nullptr;
}

e2e::TwipsRect rect_of(const LabelSpec& l) {
  return {l.x, l.y, static_cast<double>(l.width), static_cast<double>(l.height)};
}

std::optional<long> status_kib(pid_t pid, const char* field) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return std::nullopt;
  char line[256];
  std::optional<long> value;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') value = std::atol(line + n + 1);
  }
  std::fclose(f);
  return value;
}

struct Memory {
  long rss_kib = 0, peak_kib = 0;
  long anon_kib = 0;  // the part of the resident memory that is the program's own (heap, stacks)
  long file_kib = 0;  // pages of the program's and its libraries' files (and fonts) read in
};

std::optional<Memory> memory(pid_t pid) {
  const auto rss = status_kib(pid, "VmRSS");
  const auto peak = status_kib(pid, "VmHWM");
  const auto anon = status_kib(pid, "RssAnon");
  const auto file = status_kib(pid, "RssFile");
  if (!rss || !peak) return std::nullopt;
  return Memory{*rss, *peak, anon.value_or(0), file.value_or(0)};
}

// The heap in use (bytes malloc has handed out and not had back, all arenas and mmapped blocks
// included), in kB: what a leak grows. Resident memory answers another question: it also counts
// pages of the program, its libraries and its fonts read in when first used (file-backed, given
// back under pressure) and freed memory that malloc keeps for later. gdb, when installed, stops
// the program for a moment to have it print malloc_stats() on its standard error, which is read
// from there. nullopt without gdb or when that fails.
// Measured under valgrind's massif, what the heap gains over many trips is the free lists of the
// event queues: SDL's, Xlib's and the host's list of events each keep the entries of their
// longest backlog (a burst of keys that outran the program) for reuse, so the figure steps up
// once in a while and otherwise stays flat. Nothing unreachable is left: the sanitizer build's
// leak check at exit passes.
std::optional<long> heap_in_use_kib(e2e::Session& s) {
  static const bool have_gdb = std::system("command -v gdb >/dev/null 2>&1") == 0;
  if (!have_gdb) return std::nullopt;
  const std::string before = s.game_stderr();
  const std::string command = "timeout 60 gdb -nx -batch -p " + std::to_string(s.game().pid()) +
                              " -ex 'call (void) malloc_stats()' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  const std::string text = s.game_stderr();
  if (text.size() <= before.size()) return std::nullopt;
  const std::string report = text.substr(before.size());
  const std::size_t total = report.rfind("Total (incl. mmap):");
  if (total == std::string::npos) return std::nullopt;
  const std::size_t in_use = report.find("in use bytes", total);
  const std::size_t equals = report.find('=', in_use);
  if (in_use == std::string::npos || equals == std::string::npos) return std::nullopt;
  return std::atol(report.c_str() + equals + 1) / 1024;
}

void mib(const char* what, long kib) {
  std::printf("%s %.2f MiB (%ld kB)", what, static_cast<double>(kib) / 1024, kib);
}

struct PlayFigures {
  Memory end;
  std::optional<long> heap_first, heap_end;  // heap in use after the first minute and at the end
};

// Random play on one program for the given time; returns the memory at the end, or nullopt if
// the program failed.
std::optional<PlayFigures> play(const std::string& binary, std::chrono::minutes length,
                                std::uint64_t seed) {
  std::mt19937_64 random(seed);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  e2e::Session::Options options;
  options.binary = binary;
  e2e::Session s(options);
  if (!s.wait_window(kTitleLayout.window.caption)) {
    std::fprintf(stderr, "play: no title; stderr:\n%s\n", s.game_stderr().c_str());
    return std::nullopt;
  }
  PlayFigures f;
  bool first_report = true;
  const auto start = std::chrono::steady_clock::now();
  auto next_report = start + 1min;
  long actions = 0;
  while (std::chrono::steady_clock::now() - start < length) {
    if (!s.game().running()) {
      std::fprintf(stderr, "play: the program ended; stderr:\n%s\n", s.game_stderr().c_str());
      return std::nullopt;
    }
    std::optional<e2e::WindowId> screen, message;
    std::string caption;
    for (const auto& [window, text] : s.windows()) {
      if (text == kMessage) {
        message = window;
      } else if (screens().count(text)) {
        screen = window;
        caption = text;
      }
    }
    if (message) {
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(0, 2000)));
      s.key(*message, uniform(0, 1) ? "Return" : "space");
      s.wait_gone(kMessage);
      continue;
    }
    if (!screen) {
      std::this_thread::sleep_for(20ms);
      continue;
    }
    ++actions;
    const ScreenInfo& info = screens().at(caption);
    // The window may go between the look and the click (the last burst finished a drill): then
    // the click is left out.
    auto click_if_shown = [&](const auto& click) {
      try {
        click();
      } catch (const std::runtime_error&) {
        if (s.geometry(*screen)) throw;
      }
    };
    const int kind = uniform(0, 99);
    if (kind < 30) {
      std::vector<const LabelSpec*> labels;
      for (const ControlSpec& c : info.layout->controls) {
        if (const auto* label = std::get_if<LabelSpec>(&c)) labels.push_back(label);
      }
      const LabelSpec& l =
          *labels[static_cast<std::size_t>(uniform(0, static_cast<int>(labels.size()) - 1))];
      click_if_shown([&] { s.click_middle(*screen, rect_of(l)); });
    } else if (kind < 40) {
      const auto g = s.geometry(*screen);
      const int x = g ? uniform(0, g->width - 1) : 0, y = g ? uniform(0, g->height - 1) : 0;
      if (g) click_if_shown([&] { s.click_pixels(*screen, x, y); });
    } else if (kind < 60) {
      s.key(*screen, std::string(1, static_cast<char>('a' + uniform(0, 25))));
    } else if (kind < 80) {
      const std::string letters =
          info.row.empty() ? "abcdefghijklmnopqrstuvwxyz" : std::string(info.row);
      s.focus(*screen);
      const int count = uniform(50, 300);
      for (int i = 0; i < count; ++i) {
        const std::string k(1, letters[static_cast<std::size_t>(i) % letters.size()]);
        s.key_event(k, true);
        s.key_event(k, false);
        if (i % 4 == 3) std::this_thread::sleep_for(5ms);
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(uniform(50, 1000)));
    }
    if (std::chrono::steady_clock::now() >= next_report) {
      next_report += 1min;
      if (const auto m = memory(s.game().pid())) {
        const std::optional<long> heap = heap_in_use_kib(s);
        if (first_report) f.heap_first = heap;
        first_report = false;
        std::printf("  play, %ld actions, on \"%s\": ", actions, caption.c_str());
        mib("resident", m->rss_kib);
        std::printf(" (anonymous %ld kB, file-backed %ld kB), heap in use %s\n", m->anon_kib,
                    m->file_kib, heap ? (std::to_string(*heap) + " kB").c_str() : "not read");
        std::fflush(stdout);
      }
    }
  }
  const auto m = memory(s.game().pid());
  if (!m) return std::nullopt;
  f.end = *m;
  f.heap_end = heap_in_use_kib(s);
  std::printf("  play: %ld actions\n", actions);
  for (const auto& [window, text] : s.windows()) {
    if (text == kMessage) s.key(window, "Return");
  }
  s.wait_gone(kMessage);
  for (const auto& [window, text] : s.windows()) s.close(window);
  if (s.wait_exit(30s) != 0) {
    std::fprintf(stderr, "play: did not end cleanly; stderr:\n%s\n", s.game_stderr().c_str());
  }
  return f;
}

struct TripFigures {
  Memory after_settle, end;
  long max_rss_after_settle = 0;
  std::optional<long> heap_after_settle, heap_end;  // heap in use, kB
  std::optional<long> heap_half;                    // at the last tenth trip of the first half
  long max_heap_after_settle = 0;
};

std::optional<TripFigures> trips(const std::string& binary, int count) {
  e2e::Session::Options options;
  options.binary = binary;
  e2e::Session s(options);
  const LabelSpec* practice = find_label(kTitleLayout, "Label3");
  const char* entries[] = {"Label1", "Label2", "Label3"};
  const Layout* drills[] = {&kTopRowLayout, &kHomeRowLayout, &kBottomRowLayout};
  TripFigures f;
  auto title = s.wait_window(kTitleLayout.window.caption);
  for (int trip = 1; trip <= count; ++trip) {
    auto complain = [&](const char* what) {
      std::fprintf(stderr, "trip %d: %s; windows %zu; stderr:\n%s\n", trip, what,
                   s.captions().size(), s.game_stderr().c_str());
      return std::nullopt;
    };
    if (!title) return complain("no title");
    s.click_middle(*title, rect_of(*practice));
    const auto menu = s.wait_window(kMenuLayout.window.caption);
    if (!menu) return complain("no menu");
    const int row = (trip - 1) % 3;
    s.click_middle(*menu, rect_of(*find_label(kMenuLayout, entries[row])));
    const auto drill = s.wait_window(drills[row]->window.caption);
    if (!drill) return complain("no drill");
    const std::string letters(screens().at(drills[row]->window.caption).row);
    std::optional<e2e::WindowId> message;
    s.focus(*drill);
    for (int round = 0; round < 2000 && !message; ++round) {
      for (char c : letters) {
        const std::string k(1, c);
        s.key_event(k, true);
        s.key_event(k, false);
      }
      std::this_thread::sleep_for(5ms);
      if (round % 4 == 3) message = s.find_window(kMessage);
    }
    if (!message) return complain("no completion message");
    s.key(*message, "Return");
    title = s.wait_window(kTitleLayout.window.caption);
    if (!s.wait_gone(drills[row]->window.caption)) return complain("the drill stays");

    const auto m = memory(s.game().pid());
    if (!m) return complain("the program is gone");
    if (trip == kSettleTrips) f.after_settle = *m;
    if (trip >= kSettleTrips) f.max_rss_after_settle = std::max(f.max_rss_after_settle, m->rss_kib);
    f.end = *m;
    if (trip % 10 == 0 || trip == count) {
      const std::optional<long> heap = heap_in_use_kib(s);
      if (trip == kSettleTrips) f.heap_after_settle = heap;
      if (trip >= kSettleTrips && heap) {
        f.max_heap_after_settle = std::max(f.max_heap_after_settle, *heap);
      }
      if (trip == count) f.heap_end = heap;
      if (trip <= count / 2) f.heap_half = heap;
      std::printf("  trip %d: ", trip);
      mib("resident", m->rss_kib);
      std::printf(" (anonymous %ld kB, file-backed %ld kB), peak %ld kB, heap in use ", m->anon_kib,
                  m->file_kib, m->peak_kib);
      if (heap) {
        std::printf("%ld kB\n", *heap);
      } else {
        std::printf("not read (no gdb)\n");
      }
      std::fflush(stdout);
    }
  }
  if (title) s.close(*title);
  if (s.wait_exit(30s) != 0) {
    std::fprintf(stderr, "trips: did not end cleanly; stderr:\n%s\n", s.game_stderr().c_str());
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::string binary, only;
  int minutes = 10, count = 200;
  std::uint64_t seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--keystorm") {
      binary = argv[i + 1];
    } else if (flag == "--minutes") {
      minutes = std::max(1, std::atoi(argv[i + 1]));
    } else if (flag == "--trips") {
      count = std::max(kSettleTrips, std::atoi(argv[i + 1]));
    } else if (flag == "--seed") {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (flag == "--only") {
      only = argv[i + 1];
    } else {
      binary.clear();
      break;
    }
  }
  if (binary.empty() || argc % 2 == 0 || (!only.empty() && only != "play" && only != "trips")) {
    std::fprintf(stderr,
                 "usage: bench_soak --keystorm PATH [--minutes M] [--trips N] [--seed S] "
                 "[--only play|trips]\n");
    return 2;
  }

  int failures = 0;
  if (only != "trips") {
    std::printf("Random play for %d minutes (seed %llu):\n", minutes,
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    if (const auto f = play(binary, std::chrono::minutes(minutes), seed)) {
      std::printf("| random play, %d min | ", minutes);
      mib("peak", f->end.peak_kib);
      std::printf(" | ");
      mib("final", f->end.rss_kib);
      std::printf(" |\n");
      if (f->heap_first && f->heap_end) {
        std::printf("| random play, heap in use | after 1 min: %ld kB | final %ld kB (%+ld kB) |\n",
                    *f->heap_first, *f->heap_end, *f->heap_end - *f->heap_first);
      }
    } else {
      ++failures;
    }
  }
  if (only != "play") {
    std::printf("%d round trips title -> menu -> drill completed -> title:\n", count);
    std::fflush(stdout);
    if (const auto f = trips(binary, count)) {
      const long growth = f->end.rss_kib - f->after_settle.rss_kib;
      const long max_growth = f->max_rss_after_settle - f->after_settle.rss_kib;
      std::printf("| %d round trips | ", count);
      mib("peak", f->end.peak_kib);
      std::printf(" | ");
      mib("final", f->end.rss_kib);
      std::printf(
          " | after trip %d: %ld kB; growth since: %+ld kB, at most %+ld kB (target <= %ld "
          "kB%s) |\n",
          kSettleTrips, f->after_settle.rss_kib, growth, max_growth, kTargetGrowthKiB,
          growth <= kTargetGrowthKiB ? "" : ", MISSED");
      if (f->heap_after_settle && f->heap_end) {
        const long heap_growth = *f->heap_end - *f->heap_after_settle;
        std::printf(
            "| %d round trips, heap in use | after trip %d: %ld kB | final %ld kB | growth "
            "since trip %d: %+ld kB, at most %+ld kB (target <= %ld kB%s) |\n",
            count, kSettleTrips, *f->heap_after_settle, *f->heap_end, kSettleTrips, heap_growth,
            f->max_heap_after_settle - *f->heap_after_settle, kTargetGrowthKiB,
            heap_growth <= kTargetGrowthKiB ? "" : ", MISSED");
        if (f->heap_half) {
          // A step from a backlog shows in one half; a leak in both.
          std::printf("  heap in use over the second half of the trips: %+ld kB\n",
                      *f->heap_end - *f->heap_half);
        }
      } else {
        std::printf("  heap in use not read: install gdb to see it\n");
      }
      std::printf(
          "  resident since trip %d: anonymous %+ld kB (heap pages, freed memory that malloc "
          "keeps, stacks), file-backed %+ld kB (pages of the program, its libraries and fonts "
          "read in when first used)\n"
          "  Does it leak? The heap in use says so: resident memory grows also as pages are "
          "first touched and levels off.\n"
          "  The heap in use may step up now and then without a leak: when a burst of keys "
          "outruns the program (a busy machine), the event queues (SDL's, Xlib's and the host's) "
          "keep the entries of their longest backlog for reuse.\n",
          kSettleTrips, f->end.anon_kib - f->after_settle.anon_kib,
          f->end.file_kib - f->after_settle.file_kib);
    } else {
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
