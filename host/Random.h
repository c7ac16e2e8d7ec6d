// The program's one pseudo-random generator.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace keystorm {

class Random {
 public:
  // Where the raw 64-bit values come from; tests put in their own to reach the edges.
  using Source = std::function<std::uint64_t()>;

  Random();
  void seed(std::uint64_t seed);
  void set_source(Source source) { m_source = std::move(source); }

  // r with 0 <= r < 1, strictly below 1: an r of 1 would draw the index past a key table's end.
  double next();

 private:
  std::mt19937_64 m_engine;
  Source m_source;
};

}  // namespace keystorm
