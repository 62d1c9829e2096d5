// The game's random numbers: one seedable source, so a run with a fixed seed repeats exactly.
// Every draw maps the generator's bits with our own arithmetic (never a std:: distribution or
// std::shuffle, whose results differ between standard libraries), so a seed gives the same game
// with every compiler. Main thread only. Must not depend on SDL or on the game.
#pragma once
#include <cstdint>
#include <random>

namespace wk {

/// A sequence of its own, for draws that must not disturb the game's (particles, painted art).
class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 1) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  /// Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform in [min, max] (both ends included); min and max may come in either order.
  float Range(float min, float max);
  /// Uniform in [0, 1], both ends included.
  float Value();
  /// Puts [first, last) in a uniformly random order.
  template <class It>
  void Shuffle(It first, It last) {
    for (auto n = last - first; n > 1; --n)
      std::swap(first[n - 1], first[Range(0, static_cast<int>(n))]);
  }

 private:
  std::mt19937 gen_;  // its output is fixed by the standard, unlike the distributions
};

class Random {
 public:
  /// Restarts the sequence; without a call the seed comes from std::random_device.
  static void Seed(uint32_t seed);
  /// Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform in [min, max] (both ends included); min and max may come in either order.
  static float Range(float min, float max);
  /// Uniform in [0, 1], both ends included.
  static float Value();
  /// The game's sequence itself.
  static RandomStream& Stream();
};

}  // namespace wk
