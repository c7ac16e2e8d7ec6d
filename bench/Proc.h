// What the kernel counts for a running process, read from /proc: CPU time, wake-ups, peak memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace keystorm::bench {

struct ProcSample {
  std::chrono::steady_clock::time_point when;
  double cpu_seconds = 0;  // user + system, all threads
  long long switches = 0;  // voluntary + involuntary context switches, all threads
};

// nullopt once the process is gone.
std::optional<ProcSample> sample(pid_t pid);

// The peak resident set (VmHWM) in KiB, or nullopt once the process is gone.
std::optional<long> peak_kib(pid_t pid);

struct Rates {
  double cpu_percent = 0;  // of one core
  double wakeups_per_s = 0;
};
Rates rates_between(const ProcSample& a, const ProcSample& b);

// A Windows program under wine runs beside wine's own processes (its server, services,
// explorer), started apart from it: all have the wine prefix in their environment, and each a
// name of a Windows program or of wine's. The programs that only started them are left out.
std::vector<pid_t> wine_processes(const std::string& wineprefix);
// The process among these that runs the program ("keystorm.exe").
std::optional<pid_t> process_named(const std::vector<pid_t>& among, const std::string& name);
// The share of one core that the processes took together between two looks at them; a process
// that started or ended in between counts for nothing.
double cpu_percent_of_all(const std::vector<pid_t>& pids, std::chrono::seconds over);

}  // namespace keystorm::bench
