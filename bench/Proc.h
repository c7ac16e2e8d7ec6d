// What the kernel counts for a running process, read from /proc: CPU time, wake-ups, peak memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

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

}  // namespace keystorm::bench
