// Thin screen switcher: the in-game display is switched for real; the home screen is recorded.
#include "game/screens/ui_manager.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/play/ui_game.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

void UIManager::Init() {
  ++initCount_;
  if (PreData::IsFirstPlayGame()) {
    PreData::SetIsFirstPlayGame();
    PopupController::instance()->ShowPopupStory();
  }
  SoundManager::instance()->PlayMusic(TypeSound::HOME, 0.7f);
  UpdateTextCoin();
  ShowUIHome(true);
  ShowUIGame(false);
}

void UIManager::ShowUIHome(bool show) { homeShown_ = show; }

void UIManager::ShowUIGame(bool show) {
  if (UIGame::isInstanceAlive()) UIGame::instance()->Show(show);
}

void UIManager::UpdateTextCoin() {}

void UIManager::FadeMask(std::function<void()> action1, std::function<void()> action2) {
  Loading::instance()->StartLoading(std::move(action1), std::move(action2));
}

void UIManager::FadeImage(wk::Image* img, float alphaStart, float alphaTarget, float timeFade,
                          std::function<void()> action) {
  if (!img) {
    if (action) action();
    return;
  }
  wk::DOKill(img);
  img->color = wk::Color(0, 0, 0, alphaStart);
  img->node()->SetActive(true);
  wk::DOFade(img, alphaTarget, timeFade)->SetEase(wk::Ease::Linear)->OnComplete([action] {
    if (action) action();
  });
}

void UIManager::ShowCoinUnder(bool isUnder) { coinOnTop_ = isUnder; }

}  // namespace whiskers
