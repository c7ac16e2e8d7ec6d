#include "host/Random.h"

namespace keystorm {

Random::Random() : m_engine(0) {}

void Random::seed(std::uint64_t seed) {
  m_engine.seed(seed);
}

double Random::next() {
  const std::uint64_t raw = m_source ? m_source() : m_engine();
  // The top 53 bits fill a double's mantissa exactly, so the largest value is 1 - 2^-53.
  return static_cast<double>(raw >> 11) * 0x1.0p-53;
}

}  // namespace keystorm
