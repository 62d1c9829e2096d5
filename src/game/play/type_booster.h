// The four boosters. Their names are part of the save data ("Booster" + name), so they
// must never be renamed or reordered.
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace whiskers {

enum class TypeBooster { ADDTIME = 0, SHRINK = 1, MAGIC = 2, FREEZE = 3 };

inline constexpr std::array<TypeBooster, 4> kAllTypeBoosters = {
    TypeBooster::ADDTIME, TypeBooster::SHRINK, TypeBooster::MAGIC, TypeBooster::FREEZE};

/// "ADDTIME", "SHRINK", "MAGIC", "FREEZE"; empty for a value outside the enum.
constexpr std::string_view ToString(TypeBooster type) {
  switch (type) {
    case TypeBooster::ADDTIME: return "ADDTIME";
    case TypeBooster::SHRINK: return "SHRINK";
    case TypeBooster::MAGIC: return "MAGIC";
    case TypeBooster::FREEZE: return "FREEZE";
  }
  return {};
}

/// Exact, case-sensitive match of a name written by ToString.
constexpr std::optional<TypeBooster> TypeBoosterFromString(std::string_view name) {
  for (TypeBooster t : kAllTypeBoosters)
    if (ToString(t) == name) return t;
  return std::nullopt;
}

}  // namespace whiskers
