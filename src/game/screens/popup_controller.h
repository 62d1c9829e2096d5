// The owner of every popup and its show operations. Game code opens popups only through here.
//
// The scene hands each popup to its reference below. A show operation whose popup the scene has
// not built (yet) writes one device log line and does nothing else, so a flow keeps going
// without it. Every operation, shown or not, is recorded in `requests()`, so the flows and
// their tests can see what was asked.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/singleton.h"
#include "game/play/type_booster.h"

namespace whiskers {

class Popup;
class PopupAddEnergy;
class PopupBooster;
class PopupDaily;
class PopupInternet;
class PopupLose;
class PopupOutOfEnergy;
class PopupPause;
class PopupRateUs;
class PopupSetting;
class PopupStory;
class PopupTimeUp;
class PopupWarning;
class PopupWin;
class PopupWool;

class PopupController : public wk::Singleton<PopupController> {
 public:
  // --- scene: one reference per popup (null while that popup is not built) ---
  wk::Ref<PopupSetting> popupSetting;
  wk::Ref<PopupDaily> popupDaily;
  wk::Ref<PopupBooster> popupBooster;
  wk::Ref<PopupTimeUp> popupTimeUp;
  wk::Ref<PopupPause> popupPause;
  wk::Ref<PopupLose> popupLose;
  wk::Ref<PopupWin> popupWin;
  /// The wool box (its Show is its own).
  wk::Ref<PopupWool> popupWool;
  wk::Ref<PopupStory> popupStory;
  wk::Ref<PopupOutOfEnergy> popupOutOfEnergy;
  wk::Ref<PopupAddEnergy> popupAddEnergy;
  wk::Ref<PopupWarning> popupWarning;
  wk::Ref<PopupInternet> popupInternet;
  wk::Ref<PopupRateUs> popupRateUs;

  /// Coin counter to the top layer; the win popup.
  void ShowPopupWin();
  /// Show when true, hide with no action when false.
  void ShowPopupTimeUp(bool isShow);
  void ShowPopupLose(bool isShow);
  void ShowPopupPause(bool isShow);
  void ShowPopupSetting(bool isShow);
  /// Coin counter to the top layer; the offer for `type`.
  void ShowPopupBooster(TypeBooster type);
  /// A cat reached wool: in a level in play the box pauses it and opens (a second box waits
  /// for the first); while the level stands still the box opens once play resumes.
  void ShowPopupWool();
  /// The level is left: boxes waiting for play to resume are gone with it.
  void DropWoolWaitingForPlay();
  /// Coin counter to the top layer; the daily calendar.
  void ShowPopupDaily();
  /// Starts the story screen.
  void ShowPopupStory();
  void ShowPopupOutOfEnergy();
  /// Shows the add-energy popup, then keeps `action` (may be empty: then nothing) as what runs
  /// after its ad.
  void ShowPopupAddEnergy(std::function<void()> action);
  /// Starts the hard-level warning banner.
  void ShowPopupWarning();
  void ShowPopUpInternet();
  void ShowPopUpRateUs();
  /// The rating popup (null while not built).
  PopupRateUs* PURateUs();
  /// The connectivity popup (made on first use when the scene has none). Never null.
  PopupInternet* PUInternet();

  /// Escape (Android's back key) once per press: see OnBackKey.
  void Update() override;
  /// The back key: the topmost popup that is up takes it (`Popup::OnBack` once it is shown,
  /// nothing while it slides in or out or is busy, as with taps). With no popup up: a
  /// level being played pauses through the pause button, the home screen hands the key to the
  /// system (a phone goes to the background). Nothing while the curtain runs; the story takes
  /// the key itself.
  void OnBackKey();
  /// The topmost shown popup in draw order, or null.
  Popup* TopPopup() const;

  /// Show operations asked for, oldest first: "ShowPopupWin", "ShowPopupTimeUp(true)",
  /// "ShowPopupBooster(FREEZE)", ...
  const std::vector<std::string>& requests() const { return requests_; }
  /// Times `request` (exact text) was asked for.
  int CountRequests(const std::string& request) const;
  void ClearRequests() { requests_.clear(); }
  /// The action handed to the last ShowPopupAddEnergy (empty when none).
  const std::function<void()>& pendingAddEnergyAction() const { return addEnergyAction_; }

 private:
  /// Records the request; false (with a log line) when `popup` is not built.
  bool Ask(const std::string& request, bool built);
  void OpenWoolOverLevel();
  std::vector<std::string> requests_;
  std::function<void()> addEnergyAction_;
  int woolWaitingForPlay_ = 0;
};

}  // namespace whiskers
