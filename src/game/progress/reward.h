// A gift record shared by the daily calendar and the wool box: its picture, what kind of gift it
// is and how much of it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics.h"

namespace whiskers {

enum class TypeReward { COIN = 0, HEART = 1, ADDTIME = 2, SHRINK = 3, MAGIC = 4, FREEZE = 5, COMBO = 6 };

inline constexpr std::array<std::string_view, 7> kTypeRewardNames = {"COIN",  "HEART",  "ADDTIME", "SHRINK",
                                                                      "MAGIC", "FREEZE", "COMBO"};

/// "COIN" ... "COMBO"; empty for a value outside the enum.
constexpr std::string_view ToString(TypeReward t) {
  const auto i = static_cast<size_t>(t);
  return i < kTypeRewardNames.size() ? kTypeRewardNames[i] : std::string_view{};
}

struct Reward {
  /// The gift's picture, shown at its natural size when the gift pops up.
  wk::TexturePtr sprite;
  TypeReward typeReward = TypeReward::COIN;
  /// Coins, minutes of free lives (HEART in the calendar), lives (HEART in the wool box) or turns.
  int quantity = 0;
};

}  // namespace whiskers
