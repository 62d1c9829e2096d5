// The coin fly-in: a burst of coins appears around a point, jiggles, then the coins fly one
// after another into the coin counter's icon, which pulses at each arrival. Decoration only:
// how many coins fly has nothing to do with the amount granted.
#pragma once
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/singleton.h"

namespace whiskers {

class CollectCoin : public wk::Singleton<CollectCoin> {
 public:
  // --- scene ---
  /// Makes one coin under the given parent (the default makes a coin image).
  std::function<wk::Node*(wk::Node* parent)> coinTemplate;
  /// Where coins are placed (a canvas layer above the popups).
  wk::Ref<wk::Node> cointParent;
  /// The counter's coin icon, where coins fly to. When unset, the icon registered as
  /// "UIManager/coinIcon" is used.
  wk::Ref<wk::Node> targetPos;
  /// Seconds of one coin's flight.
  float duration = 1;
  /// Coins the first fly-in makes.
  int cointAmount = 10;
  /// Spread of the burst around the start point, canvas units.
  float minX = -160, maxX = 160, minY = -130, maxY = 130;
  /// Runs when a fly-in has finished (stays set for later fly-ins).
  std::function<void()> OnCoinsComplete;

  // --- state ---
  std::vector<wk::Ref<wk::Node>> listCoin;

  /// Makes the fly-in under `layer` (its own layer node is made there).
  static CollectCoin* Create(wk::Node* layer);

  /// Starts a fly-in at a point of the coins' canvas (canvas units; the centre is (0, 0)).
  void SpawnCoin(wk::Vec2 spawnLocation);
  void OnCoinCompleteAction(std::function<void()> action);
  /// Sends the coins, last first, 0.05 s apart; 1 s after the last one is sent, DeActiveCoins.
  wk::Routine MoveCoinsToTarget();
  /// The counter icon's pulse: scale 0.5, then a punch of 0.2 over 0.2 s.
  void ReactToCollectionCoin();
  /// Hides every coin, then runs OnCoinsComplete.
  void DeActiveCoins();

  /// The icon coins fly to (targetPos, or the registered counter icon); may be null.
  wk::Node* Target();
  /// Makes `icon` the target. Each pulse leaves the icon at half scale, so the icon is redrawn
  /// at twice its size and rests at half scale: it looks the same before and after.
  void UseCounterIcon(wk::Node* icon);
};

}  // namespace whiskers
