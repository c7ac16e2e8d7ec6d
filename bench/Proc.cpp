/*
 * Reads a process's counters from /proc. sample sums context switches over all threads, and CPU
 * time from each thread's schedstat nanoseconds; if any thread lacks schedstat, it uses utime plus
 * stime from stat instead. rates_between turns two samples into a percentage of one core and
 * switches per second. wine_processes picks out the wine or .exe processes whose environment holds
 * the prefix, and process_named and cpu_percent_of_all work on that list.
 */
#include "bench/Proc.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace keystorm::bench {
namespace {

std::filesystem::path proc_dir(pid_t pid) {
  return std::filesystem::path("/proc") / std::to_string(pid);
}

// A "Name:  value" line of a status file, as a number.
std::optional<long long> status_field(const std::filesystem::path& status, std::string_view name) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
        line[name.size()] == ':') {
      // The name must be followed directly by ':', so a shorter name never matches a longer field.
      // stoll skips the spaces and stops at a unit: "VmHWM:    5120 kB" gives 5120.
      return std::stoll(line.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

// utime + stime of the whole process, for a kernel without scheduler statistics.
std::optional<double> stat_cpu_seconds(pid_t pid) {
  std::ifstream in(proc_dir(pid) / "stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The command name may hold spaces; the fields after it are plain.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // The text after ") " starts at field 3, so counting from 3 puts utime at 14 and stime at 15,
  // both in clock ticks. For example, 250 + 50 ticks at 100 a second is 3.0 s.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

std::optional<ProcSample> sample(pid_t pid) {
  ProcSample s;
  s.when = std::chrono::steady_clock::now();
  // Nanoseconds on the CPU per thread (schedstat) rather than utime + stime, whose 10 ms ticks
  // are too coarse for a program that idles at a fraction of a percent.
  bool have_schedstat = true;
  std::error_code error;
  // The error_code form reports a process that has gone as an error instead of throwing, and
  // sample then returns nullopt.
  for (const auto& task : std::filesystem::directory_iterator(proc_dir(pid) / "task", error)) {
    if (auto n = status_field(task.path() / "status", "voluntary_ctxt_switches")) s.switches += *n;
    if (auto n = status_field(task.path() / "status", "nonvoluntary_ctxt_switches")) {
      s.switches += *n;
    }
    std::ifstream schedstat(task.path() / "schedstat");
    double ns = 0;
    if (schedstat >> ns) {
      s.cpu_seconds += ns / 1e9;
    } else {
      // A single thread without schedstat sends the whole sample to stat, which replaces the
      // partial sum, so one sample never mixes the two sources.
      have_schedstat = false;
    }
  }
  if (error) return std::nullopt;
  if (!have_schedstat) {
    const auto cpu = stat_cpu_seconds(pid);
    if (!cpu) return std::nullopt;
    s.cpu_seconds = *cpu;
  }
  return s;
}

std::optional<long> peak_kib(pid_t pid) {
  const auto kib = status_field(proc_dir(pid) / "status", "VmHWM");
  if (!kib) return std::nullopt;
  return static_cast<long>(*kib);
}

Rates rates_between(const ProcSample& a, const ProcSample& b) {
  const double seconds = std::chrono::duration<double>(b.when - a.when).count();
  // Zero or negative elapsed time gives zero rates instead of a division by zero.
  if (seconds <= 0) return {};
  // For example, 0.05 CPU seconds over 10 s is 0.5 percent of one core.
  return Rates{100.0 * (b.cpu_seconds - a.cpu_seconds) / seconds,
               static_cast<double>(b.switches - a.switches) / seconds};
}

namespace {

std::string command_name(pid_t pid) {
  std::ifstream in(proc_dir(pid) / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

std::vector<pid_t> wine_processes(const std::string& wineprefix) {
  const std::string assignment = "WINEPREFIX=" + wineprefix;
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries are processes, so entries such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(name));
    const std::string command = command_name(pid);
    const bool windows_program =
        command.size() > 4 && command.compare(command.size() - 4, 4, ".exe") == 0;
    if (!windows_program && command.rfind("wine", 0) != 0) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    std::string item;
    // environ holds NUL-separated assignments, and the match is exact, so a prefix path that
    // merely starts the same does not count.
    while (std::getline(in, item, '\0')) {
      if (item == assignment) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

std::optional<pid_t> process_named(const std::vector<pid_t>& among, const std::string& name) {
  // The kernel keeps the first 15 characters of a process's name.
  for (pid_t pid : among) {
    if (command_name(pid) == name.substr(0, 15)) return pid;
  }
  return std::nullopt;
}

double cpu_percent_of_all(const std::vector<pid_t>& pids, std::chrono::seconds over) {
  std::vector<std::optional<ProcSample>> before;
  // Every process is sampled before the single sleep. A process missing from either look adds
  // nothing.
  for (pid_t pid : pids) before.push_back(sample(pid));
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(over);
  double cpu_seconds = 0;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const auto after = sample(pids[i]);
    if (before[i] && after) cpu_seconds += after->cpu_seconds - before[i]->cpu_seconds;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The sum covers all processes, so with several cores it can exceed 100.
  return seconds > 0 ? 100.0 * cpu_seconds / seconds : 0;
}

}  // namespace keystorm::bench
