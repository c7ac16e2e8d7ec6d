// Steering the screens' random draws from a test.
#pragma once

#include <cstdint>

namespace keystorm::testing {

// The raw value for the random source that makes next_random() draw index k (from 1) out of n:
// the middle of the k-th of n equal slices of [0, 1), so rounding never tips it into a neighbour.
inline std::uint64_t raw_for_index(int k, int n) {
  const double r = (k - 0.5) / n;
  return static_cast<std::uint64_t>(r * 0x1p53) << 11;
}

}  // namespace keystorm::testing
