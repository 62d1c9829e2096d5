// Numbers that come from outside (flags, files, the save) and counts that only grow: conversions
// that check the range before they convert, and sums that stop at the limit instead of wrapping.
// Must not depend on SDL or on the game.
#pragma once
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace wk {

/// a + b, held at the int limits instead of overflowing (a coin balance at the limit stays there).
constexpr int SatAdd(int a, int b) {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}

/// `v` as a T when it is a whole number inside T's range; NaN, infinities, fractions and values
/// outside the range give nothing (and are never converted).
template <std::integral T>
std::optional<T> WholeNumberAs(double v) {
  if (!(v == v) || v != std::trunc(v)) return std::nullopt;  // NaN, infinity (trunc keeps it), fraction
  // Both ends exactly as doubles: min is a power of two, max + 1 is one.
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hiExclusive = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
  if (v < lo || v >= hiExclusive) return std::nullopt;
  return static_cast<T>(v);
}

/// True when `v` is finite and inside the range of float, so converting it is defined.
constexpr bool FitsFloat(double v) {
  return v == v && v >= -static_cast<double>(std::numeric_limits<float>::max()) &&
         v <= static_cast<double>(std::numeric_limits<float>::max());
}

/// The shortest decimal that reads back as the same number, plain or in exponent form, whichever
/// is shorter (0.1f gives "0.1", 100.0 "100", 1e20 "1e+20"), as std::to_chars writes it.
std::string ShortestText(double v);
std::string ShortestText(float v);

}  // namespace wk
