// The game's random numbers.
#include "engine/random.h"


namespace wk {
namespace {

std::mt19937& Gen() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}

}  // namespace

void Random::Seed(uint32_t seed) { Gen().seed(seed); }

std::mt19937& Random::Engine() { return Gen(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own mapping instead of std::uniform_int_distribution, whose output differs between
  // standard libraries: a fixed seed must give the same game everywhere. Lemire's method, unbiased.
  // span is at most 2^32 - 1 (INT_MIN to INT_MAX).
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  auto& g = Gen();
  uint64_t m = static_cast<uint64_t>(g()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    const auto threshold = static_cast<uint32_t>((0x1'0000'0000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(g()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: every value exact in a float, both ends reachable.
  return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Rounding must not step outside the ends.
  float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace wk
