// The owner of every popup and its show operations. Game code opens popups only through here.
//
// This is the first, thin form: the popups that exist so far (hard-level warning, no-connection)
// are opened for real; every other show operation writes one device log line and is recorded in
// `requests()` so the flows and their tests can see what was asked. The popups of the level end,
// the booster offer, the daily reward and the other screens complete it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/singleton.h"
#include "game/play/type_booster.h"

namespace whiskers {

class PopupInternet;
class PopupWarning;

class PopupController : public wk::Singleton<PopupController> {
 public:
  // --- scene: one reference per popup (null while that popup does not exist yet) ---
  PopupWarning* popupWarning = nullptr;
  PopupInternet* popupInternet = nullptr;

  /// Coin counter to the top layer; the win popup.
  void ShowPopupWin();
  /// Show when true, hide with no action when false.
  void ShowPopupTimeUp(bool isShow);
  void ShowPopupLose(bool isShow);
  void ShowPopupPause(bool isShow);
  void ShowPopupSetting(bool isShow);
  /// Coin counter to the top layer; the offer for `type`.
  void ShowPopupBooster(TypeBooster type);
  void ShowPopupWool();
  void ShowPopupDaily();
  void ShowPopupStory();
  void ShowPopupOutOfEnergy();
  /// The add-energy popup; `action` (may be empty) runs after its ad.
  void ShowPopupAddEnergy(std::function<void()> action);
  /// The hard-level warning banner.
  void ShowPopupWarning();
  void ShowPopUpInternet();
  void ShowPopUpRateUs();
  /// The connectivity popup (made on first use when the scene has none). Never null.
  PopupInternet* PUInternet();

  /// Show operations asked for, oldest first: "ShowPopupWin", "ShowPopupTimeUp(true)",
  /// "ShowPopupBooster(FREEZE)", ...
  const std::vector<std::string>& requests() const { return requests_; }
  /// Times `request` (exact text) was asked for.
  int CountRequests(const std::string& request) const;
  void ClearRequests() { requests_.clear(); }
  /// The action handed to the last ShowPopupAddEnergy (empty when none).
  const std::function<void()>& pendingAddEnergyAction() const { return addEnergyAction_; }

 private:
  void Record(const std::string& request);
  std::vector<std::string> requests_;
  std::function<void()> addEnergyAction_;
};

}  // namespace whiskers
