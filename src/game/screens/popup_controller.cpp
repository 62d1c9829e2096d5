#include "game/screens/popup_controller.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "game/play/game_controller.h"
#include "game/play/ui_game.h"
#include "game/screens/loading.h"
#include "game/progress/popup_add_energy.h"
#include "game/progress/popup_booster.h"
#include "game/progress/popup_daily.h"
#include "game/progress/popup_lose.h"
#include "game/progress/popup_out_of_energy.h"
#include "game/progress/popup_pause.h"
#include "game/progress/popup_time_up.h"
#include "game/progress/popup_win.h"
#include "game/progress/popup_wool.h"
#include "game/screens/popup.h"
#include "game/screens/popup_setting.h"
#include "game/screens/popup_story.h"
#include "game/screens/popup_warning.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_manager.h"
#include "game/services/popup_internet.h"
#include "game/services/popup_rate_us.h"

namespace whiskers {

namespace {

std::string Flag(bool b) { return b ? "true" : "false"; }

// Draw order of every node on the canvases, back to front.
void CollectDrawOrder(wk::Node* n, std::vector<wk::Node*>& out) {
  if (!n->activeSelf()) return;
  out.push_back(n);
  for (int i = 0; i < n->childCount(); ++i) CollectDrawOrder(n->GetChild(i), out);
}

// Show when true, hide with no action when false.
void Toggle(Popup* p, bool isShow) {
  if (isShow) p->Show();
  else p->Hide();
}

}  // namespace

bool PopupController::Ask(const std::string& request, bool built) {
  requests_.push_back(request);
  if (!built) wk::DeviceLog::Info("PopupController: " + request + ": no such popup in this scene");
  return built;
}

int PopupController::CountRequests(const std::string& request) const {
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), request));
}

// The counter is raised for a popup that pays and lowered by its closing path; with no popup
// nothing would lower it, and it would stand over every later popup's dim.
void PopupController::ShowPopupWin() {
  UIManager::instance()->ShowCoinUnder(true);
  if (Ask("ShowPopupWin", popupWin != nullptr)) popupWin->Show();
  else UIManager::instance()->ShowCoinUnder(false);
}

void PopupController::ShowPopupTimeUp(bool isShow) {
  if (Ask("ShowPopupTimeUp(" + Flag(isShow) + ")", popupTimeUp != nullptr)) Toggle(popupTimeUp.get(), isShow);
}

void PopupController::ShowPopupLose(bool isShow) {
  if (Ask("ShowPopupLose(" + Flag(isShow) + ")", popupLose != nullptr)) Toggle(popupLose.get(), isShow);
}

void PopupController::ShowPopupPause(bool isShow) {
  if (Ask("ShowPopupPause(" + Flag(isShow) + ")", popupPause != nullptr)) Toggle(popupPause.get(), isShow);
}

void PopupController::ShowPopupSetting(bool isShow) {
  if (Ask("ShowPopupSetting(" + Flag(isShow) + ")", popupSetting != nullptr)) Toggle(popupSetting.get(), isShow);
}

void PopupController::ShowPopupBooster(TypeBooster type) {
  if (!Ask("ShowPopupBooster(" + std::string(ToString(type)) + ")", popupBooster != nullptr)) return;
  UIManager::instance()->ShowCoinUnder(true);
  popupBooster->LoadBoosterClicked(type);
  popupBooster->Show();
}

void PopupController::ShowPopupWool() {
  const bool built = Ask("ShowPopupWool", popupWool != nullptr);
  GameController* gc = GameController::isInstanceAlive() ? GameController::instance() : nullptr;
  if (gc && gc->curState == StateGame::PLAYING) {
    OpenWoolOverLevel();
  } else if (!built) {
    return;
  } else if (popupWool->node()->activeSelf()) {
    popupWool->Show();  // a second cat while the first box holds the level: it waits its turn
  } else {
    // A cat still running while the level stands (paused, a popup up, time up): the box opens
    // when play resumes. Opened now it would hide under that popup, and its close would restart
    // the clock, or count a win for a level the player has left meanwhile.
    ++woolWaitingForPlay_;
  }
}

void PopupController::OpenWoolOverLevel() {
  // The box holds the level and gives it back when it closes.
  GameController::instance()->GamePause();
  if (!popupWool) return;
  popupWool->HoldLevel();
  popupWool->Show();
}

void PopupController::DropWoolWaitingForPlay() { woolWaitingForPlay_ = 0; }

void PopupController::ShowPopupDaily() {
  if (!Ask("ShowPopupDaily", popupDaily != nullptr)) return;
  UIManager::instance()->ShowCoinUnder(true);
  popupDaily->Show();
}

void PopupController::ShowPopupStory() {
  if (Ask("ShowPopupStory", popupStory != nullptr)) popupStory->ShowStory();
}

void PopupController::ShowPopupOutOfEnergy() {
  if (Ask("ShowPopupOutOfEnergy", popupOutOfEnergy != nullptr)) popupOutOfEnergy->Show();
}

void PopupController::ShowPopupAddEnergy(std::function<void()> action) {
  addEnergyAction_ = action;
  if (!Ask("ShowPopupAddEnergy", popupAddEnergy != nullptr)) return;
  popupAddEnergy->Show();
  if (action) popupAddEnergy->OnWatchAdsComplete = [action = std::move(action)] { action(); };
  else popupAddEnergy->OnWatchAdsComplete = nullptr;
}

void PopupController::ShowPopupWarning() {
  if (!popupWarning && PopupWarning::isInstanceAlive()) popupWarning = PopupWarning::instance();
  if (Ask("ShowPopupWarning", popupWarning != nullptr)) {
    popupWarning->Show();
    return;
  }
  // No banner to show: the level still opens as a hard level, held for the banner's length.
  PopupWarning::instance()->Show();
}

void PopupController::ShowPopUpInternet() {
  if (Ask("ShowPopUpInternet", true)) PUInternet()->Show();
}

void PopupController::ShowPopUpRateUs() {
  if (Ask("ShowPopUpRateUs", popupRateUs != nullptr)) popupRateUs->Show();
}

Popup* PopupController::TopPopup() const {
  std::vector<wk::Node*> order;
  for (wk::Canvas* c : wk::CanvasesInDrawOrder()) CollectDrawOrder(c->node(), order);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (auto* p = (*it)->GetComponent<Popup>(); p && p->isShown()) return p;
  return nullptr;
}

void PopupController::Update() {
  if (wk::Input::GetKeyDown(wk::Key::Escape)) OnBackKey();
  if (woolWaitingForPlay_ > 0 && GameController::isInstanceAlive() && GameController::instance()->LevelInPlay() &&
      popupWool) {
    --woolWaitingForPlay_;
    OpenWoolOverLevel();
  }
}

void PopupController::OnBackKey() {
  if (Loading::isInstanceAlive() && Loading::instance()->isLoading) return;
  if (popupStory && popupStory->isShown()) return;
  std::vector<wk::Node*> order;
  for (wk::Canvas* c : wk::CanvasesInDrawOrder()) CollectDrawOrder(c->node(), order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Popup* p = (*it)->GetComponent<Popup>();
    if (!p || !p->node()->activeInHierarchy()) continue;
    if (p->isShown()) p->OnBack();
    return;
  }
  if (UIGame::isInstanceAlive() && UIGame::instance()->isShown()) {
    if (GameController::isInstanceAlive() && GameController::instance()->curState == StateGame::PLAYING)
      wk::UiPaths::Press("UIGame/_btnSetting");
    return;
  }
  if (UIHome::isInstanceAlive() && UIHome::instance()->isShown()) wk::Platform::SystemBack();
}

PopupRateUs* PopupController::PURateUs() { return popupRateUs.get(); }

PopupInternet* PopupController::PUInternet() {
  if (!popupInternet) popupInternet = PopupInternet::instance();
  return popupInternet.get();
}

}  // namespace whiskers
