// The ad services on simulated SDKs that answer at once: every format fills, consent is given at
// once (no form outside the European area), every SDK starts and every load ends in a frame or two. A rewarded ad earns its reward after one second and an
// interstitial can be closed at once, unless a test asks for the real lengths.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/assets.h"
#include "engine/ui.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/bootstrap.h"
#include "game/services/google_mobile_ads_manager.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_simulator.h"
#include "sdk/analytics_platform.h"
#include "sdk/consent.h"

namespace whiskers::testing {

struct AdsRig {
  /// Fresh stand-ins with instant settings (call before the services are made).
  static sdk::AdSimSettings& Instant(float rewardedSeconds = 1, float interCloseAfter = 0) {
    Bootstrap::ResetRun();
    sdk::AdSimSettings s = sdk::AdSimulator::Settings();
    s.initDelay = 0;
    s.rewardedDuration = rewardedSeconds;
    s.interCloseAfter = interCloseAfter;
    s.appOpenCloseAfter = 0;
    for (auto& f : s.formats) {
      f.fill = 1;
      f.loadDelay = 0;
      f.failLoad = f.failDisplay = f.raise = 0;
    }
    sdk::AdSimulator::Use(s);
    // Consent and the analytics platform answer in the next frame too.
    sdk::ConsentInformation::Settings().updateDelay = 0;
    sdk::AnalyticsPlatform::Settings().checkDelay = 0;
    return sdk::AdSimulator::Settings();
  }
  static sdk::AdFormatSettings& Format(sdk::AdFormat f) { return sdk::AdSimulator::Settings()[f]; }
  /// The ad keys read from the shipped config (made now if there are none yet).
  static AdsKeysManager* Keys() {
    wk::Assets::SetRoot(WHISKERS_ASSETS);
    AdsKeysManager* keys = AdsKeysManager::instance();
    wk::Assets::ResetRoot();
    return keys;
  }
  /// The services object with the shipped scene values and ad keys (read from the source tree's
  /// assets, wherever the test runs).
  static wk::Node* Start() {
    wk::Assets::SetRoot(WHISKERS_ASSETS);
    wk::Node* services = Bootstrap::GenerateServices();
    wk::Assets::ResetRoot();
    return services;
  }

  /// The full-screen ad on screen, by its script name ("" when none).
  static std::string Showing() {
    auto f = sdk::AdOverlay::Showing();
    return f ? sdk::FormatName(*f) : "";
  }
  /// Presses the overlay's close button; false when it cannot be pressed.
  static bool Close() { return wk::UiPaths::Press("AdOverlay/btnClose"); }
};

}  // namespace whiskers::testing
