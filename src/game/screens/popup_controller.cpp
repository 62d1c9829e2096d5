// Thin popup owner: opens the popups that exist, records and logs the rest.
#include "game/screens/popup_controller.h"

#include <algorithm>

#include "engine/log.h"
#include "game/screens/popup_warning.h"
#include "game/screens/ui_manager.h"
#include "game/services/popup_internet.h"

namespace whiskers {

namespace {
std::string Flag(bool b) { return b ? "true" : "false"; }
}  // namespace

void PopupController::Record(const std::string& request) {
  requests_.push_back(request);
  wk::DeviceLog::Info("PopupController: " + request);
}

int PopupController::CountRequests(const std::string& request) const {
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), request));
}

void PopupController::ShowPopupWin() {
  UIManager::instance()->ShowCoinUnder(true);
  Record("ShowPopupWin");
}

void PopupController::ShowPopupTimeUp(bool isShow) { Record("ShowPopupTimeUp(" + Flag(isShow) + ")"); }
void PopupController::ShowPopupLose(bool isShow) { Record("ShowPopupLose(" + Flag(isShow) + ")"); }
void PopupController::ShowPopupPause(bool isShow) { Record("ShowPopupPause(" + Flag(isShow) + ")"); }
void PopupController::ShowPopupSetting(bool isShow) { Record("ShowPopupSetting(" + Flag(isShow) + ")"); }

void PopupController::ShowPopupBooster(TypeBooster type) {
  UIManager::instance()->ShowCoinUnder(true);
  Record("ShowPopupBooster(" + std::string(ToString(type)) + ")");
}

void PopupController::ShowPopupWool() { Record("ShowPopupWool"); }

void PopupController::ShowPopupDaily() {
  UIManager::instance()->ShowCoinUnder(true);
  Record("ShowPopupDaily");
}

void PopupController::ShowPopupStory() { Record("ShowPopupStory"); }
void PopupController::ShowPopupOutOfEnergy() { Record("ShowPopupOutOfEnergy"); }

void PopupController::ShowPopupAddEnergy(std::function<void()> action) {
  addEnergyAction_ = std::move(action);
  Record("ShowPopupAddEnergy");
}

void PopupController::ShowPopupWarning() {
  Record("ShowPopupWarning");
  PopupWarning* w = popupWarning;
  if (!w) w = PopupWarning::isInstanceAlive() ? PopupWarning::instance() : PopupWarning::Create(nullptr);
  popupWarning = w;
  w->Show();
}

void PopupController::ShowPopUpInternet() { Record("ShowPopUpInternet"); }
void PopupController::ShowPopUpRateUs() { Record("ShowPopUpRateUs"); }

PopupInternet* PopupController::PUInternet() {
  if (!popupInternet) popupInternet = PopupInternet::instance();
  return popupInternet;
}

}  // namespace whiskers
