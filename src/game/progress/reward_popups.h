// Builds the daily calendar, the wool box and the booster offer and hands them to the popup
// owner; and the gifts a designer tunes for the first two.
#pragma once
#include <vector>

#include "game/progress/reward.h"

namespace wk {
class Node;
}

namespace whiskers {

/// Read once from assets/config/rewards.json; a missing or unreadable entry keeps these.
///   {"daily": [{"type": "COIN", "quantity": 100}, ...seven...],
///    "wool": [...], "woolProbabilities": [0.55, ...]}
struct RewardSceneValues {
  /// The seven days of the calendar.
  std::vector<Reward> daily;
  /// The wool box's gifts and their weights, by index.
  std::vector<Reward> wool;
  std::vector<float> woolProbabilities;

  /// The built-in values (what the shipped file also holds).
  static RewardSceneValues Defaults();
  static const RewardSceneValues& Get();
};

/// The picture of a gift: coin piles that grow with the amount, free lives, a booster, a combo.
wk::TexturePtr RewardSprite(TypeReward type, int quantity);

/// Makes the three popups under `canvas` (hidden) unless they exist (a reload of "Main" keeps
/// the canvas), and sets PopupController's references to them.
void BuildRewardPopups(wk::Node* canvas);

}  // namespace whiskers
