// The game's random numbers.
#include "engine/random.h"

namespace wk {

int RandomStream::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Lemire's method, unbiased. span is at most 2^32 - 1 (INT_MIN to INT_MAX).
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t m = static_cast<uint64_t>(gen_()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    const auto threshold = static_cast<uint32_t>((0x1'0000'0000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(gen_()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float RandomStream::Value() {
  // 24 random bits over 2^24 - 1 steps: every value exact in a float, both ends reachable.
  return static_cast<float>(gen_() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomStream::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Rounding must not step outside the ends.
  float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

RandomStream& Random::Stream() {
  static RandomStream s{std::random_device{}()};
  return s;
}

void Random::Seed(uint32_t seed) { Stream().Seed(seed); }
int Random::Range(int minInclusive, int maxExclusive) { return Stream().Range(minInclusive, maxExclusive); }
float Random::Range(float min, float max) { return Stream().Range(min, max); }
float Random::Value() { return Stream().Value(); }

}  // namespace wk
