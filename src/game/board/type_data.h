// Cell codes of the level file. The names are the file format: they are written and read as
// text, so they must never be renamed or reordered.
// Pure values; must not depend on the engine.
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace whiskers {

enum class TypeData {
  NONE = 0,
  F1, F2, F3, F4, F5, F6, F7, F8, F9,
  W1, W2, W3, W4, W5, W6, W7, W8, W9,
  W1_SPECIAL, W2_SPECIAL, W3_SPECIAL, W4_SPECIAL, W5_SPECIAL, W6_SPECIAL, W7_SPECIAL, W8_SPECIAL,
  W9_SPECIAL,
  WOOL = 28,
  BONE = 29,
  FRUITSPECIAL = 30,
  ARROW = 31,
  CRAB = 32,
};

inline constexpr int kTypeDataCount = 33;

namespace detail {
inline constexpr std::array<std::string_view, kTypeDataCount> kTypeDataNames = {
    "NONE",       "F1",         "F2",         "F3",         "F4",         "F5",
    "F6",         "F7",         "F8",         "F9",         "W1",         "W2",
    "W3",         "W4",         "W5",         "W6",         "W7",         "W8",
    "W9",         "W1_SPECIAL", "W2_SPECIAL", "W3_SPECIAL", "W4_SPECIAL", "W5_SPECIAL",
    "W6_SPECIAL", "W7_SPECIAL", "W8_SPECIAL", "W9_SPECIAL", "WOOL",       "BONE",
    "FRUITSPECIAL", "ARROW",    "CRAB"};
}  // namespace detail

/// The name as the level file spells it; empty for a value outside the enum.
constexpr std::string_view ToString(TypeData t) {
  const int v = static_cast<int>(t);
  return v >= 0 && v < kTypeDataCount ? detail::kTypeDataNames[static_cast<size_t>(v)]
                                      : std::string_view{};
}

/// Exact, case-sensitive match of a level-file name ("w3" and " W3" are not names).
constexpr std::optional<TypeData> TypeDataFromString(std::string_view name) {
  for (int v = 0; v < kTypeDataCount; ++v)
    if (detail::kTypeDataNames[static_cast<size_t>(v)] == name) return static_cast<TypeData>(v);
  return std::nullopt;
}

constexpr bool IsFruitCode(TypeData t) { return t >= TypeData::F1 && t <= TypeData::F9; }
constexpr bool IsNormalCatCode(TypeData t) { return t >= TypeData::W1 && t <= TypeData::W9; }
constexpr bool IsSpecialCatCode(TypeData t) {
  return t >= TypeData::W1_SPECIAL && t <= TypeData::W9_SPECIAL;
}
constexpr bool IsCatCode(TypeData t) { return IsNormalCatCode(t) || IsSpecialCatCode(t); }

/// Colour 1-9 of a fruit or cat code; 0 for colourless codes.
constexpr int ColourOfCode(TypeData t) {
  const int v = static_cast<int>(t);
  if (IsFruitCode(t)) return v - static_cast<int>(TypeData::F1) + 1;
  if (IsNormalCatCode(t)) return v - static_cast<int>(TypeData::W1) + 1;
  if (IsSpecialCatCode(t)) return v - static_cast<int>(TypeData::W1_SPECIAL) + 1;
  return 0;
}

/// F1..F9 for colour 1..9 (colour outside 1..9: NONE).
constexpr TypeData FruitCode(int colour) {
  return colour >= 1 && colour <= 9 ? static_cast<TypeData>(static_cast<int>(TypeData::F1) + colour - 1)
                                    : TypeData::NONE;
}
/// W1..W9 or W1_SPECIAL..W9_SPECIAL for colour 1..9 (colour outside 1..9: NONE).
constexpr TypeData CatCode(int colour, bool special) {
  if (colour < 1 || colour > 9) return TypeData::NONE;
  const TypeData first = special ? TypeData::W1_SPECIAL : TypeData::W1;
  return static_cast<TypeData>(static_cast<int>(first) + colour - 1);
}

}  // namespace whiskers
