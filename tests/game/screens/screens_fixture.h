// The whole main scene built headless on a clean save, as the game builds it: home screen,
// in-game display, popups, curtain, story and the level controller, over the built-in levels.
// Fixed 1/60 s frames; ads and analytics stand-ins reset; a fixed seed. The story has been
// seen unless a test says otherwise (firstStart).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../progress/progress_fixture.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/main_scene.h"
#include "game/play/game_controller.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_utils.h"
#include "game/services/bootstrap.h"
#include "../services/ads_rig.h"
#include "sdk/analytics_client.h"
#include "sdk/logcat_utils.h"

namespace whiskers::testing {

class ScreensFixture : public SaveFixture {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    SaveFixture::SetUp();
    wk::Platform::Reset();
    wk::Input::Reset();
    wk::Input::Install();
    Bootstrap::ResetRun();
    BaseService::LogcatUtils::Reset();
    sdk::AnalyticsClient::Clear();
    wk::Random::Seed(20240310);
    if (!firstStart) PreData::SetIsFirstPlayGame();
    Build();
  }

  /// The main scene, run until the start-up fade has cleared and the home screen takes taps.
  void Build() {
    BuildMainScene(GameSetup{});
    Frame();
    if (waitForFadeIn)
      RunUntil([this] { return !screens()->mask || !screens()->mask->node()->activeInHierarchy(); }, 3);
  }
  /// The app closed and opened again on the same save.
  void Restart() {
    wk::World::Reset();
    wk::Input::Install();
    Build();
  }

  void Frame() {
    wk::World::Get().Frame(kDt);
    now += kDt;
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }
  template <class F>
  bool RunUntil(F pred, float limit = 20) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  /// The ad services on instant simulated SDKs, every ad loaded; a rewarded ad earns its reward
  /// after `rewardedSeconds`.
  void StartAds(float rewardedSeconds = 1) {
    AdsRig::Instant(rewardedSeconds);
    AdsRig::Start();
    Run(1.0f);
  }

  bool Press(const std::string& path) {
    std::string why;
    const bool ok = wk::UiPaths::Press(path, &why);
    if (!ok) ADD_FAILURE() << path << ": " << why;
    return ok;
  }
  bool Shown(const std::string& path) const {
    wk::Node* n = wk::UiPaths::Find(path);
    return n && n->activeInHierarchy();
  }

  PopupController* popups() const { return PopupController::instance(); }
  UIManager* screens() const { return UIManager::instance(); }
  UIHome* home() const { return UIHome::instance(); }
  Loading* curtain() const { return Loading::instance(); }
  GameController* game() const { return GameController::instance(); }

  bool firstStart = false;
  bool waitForFadeIn = true;
  /// Seconds of game time run by this fixture.
  double now = 0;
};

}  // namespace whiskers::testing
