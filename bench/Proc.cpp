#include "bench/Proc.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  if (seconds <= 0) return {};
  return Rates{100.0 * (b.cpu_seconds - a.cpu_seconds) / seconds,
               static_cast<double>(b.switches - a.switches) / seconds};
}

}  // namespace keystorm::bench
