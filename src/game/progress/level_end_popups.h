// Builds the popups that close or interrupt a level, sell energy, guard the network and ask for
// a rating, plus the coin fly-in, and hands them to the popup owner. Also the two steps the
// level-end flows share.
#pragma once
#include <string>

namespace wk {
class Node;
}

namespace whiskers {

/// Values a designer tunes, read once from assets/config/popups.json; missing entries keep these.
struct PopupSceneValues {
  float timeUpCountDown = 5;  ///< seconds of the time-up popup's revive offer
  int coinAmount = 10;        ///< coins of the fly-in
  float coinDuration = 1;     ///< seconds of one coin's flight
  float coinMinX = -160, coinMaxX = 160, coinMinY = -130, coinMaxY = 130;
  /// Where four or five stars send the player.
  std::string androidStoreURL = "https://play.google.com/store/apps/details?id=com.whiskers.catpuzzle";
  std::string iosStoreURL = "https://apps.apple.com/app/whiskers-cat-puzzle/id6470000000";
  static const PopupSceneValues& Get();
};

/// Makes the time-up, lose, win, pause, add-energy, out-of-energy, connectivity and rating
/// popups and the coin fly-in layer under `canvas`, all hidden, and sets PopupController's
/// references to them. Popups that already exist (a reload of "Main" keeps the canvas) are
/// handed over again rather than made twice.
void BuildLevelEndPopups(wk::Node* canvas);

/// A free-energy period is running now. The stored flag alone is not enough: the energy display
/// ends a period only while it is shown, and a player can go from level to level past its end.
bool FreeEnergyRunning();

/// A lost or abandoned level: one energy less, never below 0, nothing during a free period.
/// True when one was actually taken.
bool SpendOneEnergy();

/// Asks for a reload of "Main" (done at the start of the next frame), then starts the level
/// CurLevel at once.
void ReloadAndStart();

/// The first popup of type T anywhere in the world, hidden ones included; null if none.
template <class T>
T* FindPopup();

}  // namespace whiskers

#include "engine/object.h"

namespace whiskers {
template <class T>
T* FindPopup() {
  for (T* p : wk::World::Get().FindComponents<T>(true)) return p;
  return nullptr;
}
}  // namespace whiskers
