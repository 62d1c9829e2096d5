// The game's random numbers: one seedable source, so a run with a fixed seed repeats exactly.
// Main thread only. Must not depend on SDL or on the game.
#pragma once
#include <cstdint>
#include <random>

namespace wk {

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
  /// The engine itself, for std::shuffle and the like.
  static std::mt19937& Engine();
};

}  // namespace wk
