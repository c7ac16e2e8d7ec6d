// The machine's own floor for timer lateness: a bare loop that sleeps until a 10 ms deadline on a
// steady rhythm, with nothing else to do, and prints how late it woke. A game whose ticks come
// about as late as this is limited by the machine (its scheduler, a virtual machine's clock), not
// by its own wait.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const auto interval = std::chrono::milliseconds(10);
  std::vector<double> late;
  late.reserve(static_cast<std::size_t>(seconds) * 100);
  auto next = Clock::now();
  for (int i = 0; i < seconds * 100; ++i) {
    next += interval;
    for (auto left = next - Clock::now(); left > Clock::duration::zero();
         left = next - Clock::now()) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                             static_cast<long>(ns % 1'000'000'000)};
      ppoll(nullptr, 0, &timeout, nullptr);
    }
    late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - next).count());
  }
  std::sort(late.begin(), late.end());
  auto at = [&](double q) { return late[static_cast<std::size_t>(q * (late.size() - 1))]; };
  std::printf(
      "\nA bare 10 ms sleep loop on this machine, %d s: lateness p50 %.2f ms, p99 %.2f ms, "
      "max %.2f ms.\n",
      seconds, at(0.5), at(0.99), late.back());
  return 0;
}
