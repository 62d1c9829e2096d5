/*
 * Turns the game's ad requests into a mediation ad, a Google Mobile Ads fallback or an immediate
 * completion. Between show and close the caller's action waits in actionFullAds or actionRewarded,
 * and the close handlers take it out before running it. InitializeEngineAds comes first: its
 * SDK-started handler subscribes to the ad events and begins the loads, and failed loads are tried
 * again with a growing wait. Closed ads restart the interval behind doneAdsInterval, which holds
 * back the next interstitial. canShowAppOpenAds and pauseByShowingInter keep an app-open ad from
 * appearing when the player merely returns from another ad.
 */
#include "game/services/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/dispatcher.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/google_mobile_ads_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_instance.h"
#include "sdk/analytics_client.h"
#include "sdk/logcat_utils.h"

namespace whiskers {
namespace {

sdk::MediationSdk& Max() { return sdk::Mediation(); }
AdsKeysManager* Keys() { return AdsKeysManager::instance(); }
// May be null when no such manager exists; callers test it and fall back or do nothing.
GoogleMobileAdsManager* Network() { return GoogleMobileAdsManager::instance.get(); }
// Read anew each time, so a changed remote value applies from the next interval or countdown.
int CappingAds() { return RemoteConfigControl::Read(&RemoteConfigControl::capping_ads).value; }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void AdsManager::Awake() { ClaimInstance(instance, this); }

// ---------------------------------------------------------------- the call contract

bool AdsManager::IsAdsEnable() {
  // Two independent switches: the configured mode, and the stored flag RemoveAds sets to 1. A flag
  // that was never stored reads as 0, which leaves ads on.
  return Keys()->GetMode() != AdsMode::Disable && wk::KeyValueStore::Get().GetInt("NoAds", 0) == 0;
}

bool AdsManager::CheckInternet() { return wk::Platform::IsReachable(); }

void AdsManager::ShowInterAds(std::function<void()> actionDone, const std::string& position, bool ignore_ads_interval) {
  ++interRequests_;
  ++countAdsInter;
  // Requests are completed without an ad until the counter reaches 2: counting from 0, the first
  // one passes straight through and the second may show an ad.
  if (countAdsInter < 2) {
    if (actionDone) actionDone();
    return;
  }
  // A missing manager and an exception from showing both end in the catch, which completes the
  // caller so that the game flow goes on without the ad.
  try {
    AdsManager* self = instance.get();
    if (!self) throw std::runtime_error("no AdsManager");
    self->ShowAdUnit(actionDone, position, ignore_ads_interval);
  } catch (const std::exception&) {
    if (actionDone) actionDone();
  }
}

// Tries the outcomes in order: ads off, interval still running, mediation ad ready, then the other
// network. Exceptions from the mediation call are passed on to the caller.
void AdsManager::ShowAdUnit(std::function<void()> actionDone, const std::string& position, bool ignore_ads_interval) {
  // Captures by reference, so it may only run before this method returns. Whatever outlives the
  // call stores a copy of actionDone instead.
  auto done = [&actionDone] {
    if (actionDone) actionDone();
  };
  // Blocked before anything is shown, since a full-screen ad can send the app through pause and
  // resume. The two early returns below lift the block themselves because no ad will close to do
  // it.
  canShowAppOpenAds = false;
  forceAdsPosition = position;
  if (!IsAdsEnable()) {
    wk::DeviceLog::Info(std::string("AppQorinLog: check_noads_") + TrueFalse(!IsAdsEnable()));
    done();
    canShowAppOpenAds = true;
    return;
  }
  // An interval still running completes the caller at once, without an ad, unless the caller asked
  // to ignore it.
  if (!doneAdsInterval && !ignore_ads_interval) {
    canShowAppOpenAds = true;
    wk::DeviceLog::Info("miss time");
    done();
    return;
  }
  const std::string id = Keys()->GetMaxInterId();
  if (Max().IsInterstitialReady(id)) {
    wk::DeviceLog::Info("AppQorinLog ad ready, show ad");
    // State and action are set before the show call, so a close reported during that call already
    // finds them.
    doneAdsInterval = false;
    actionFullAds = actionDone;
    isAdsShowing = true;
    try {
      Max().ShowInterstitial(id, position);
    } catch (...) {
      // The caller is completed by ShowInterAds; a later close must not complete it again.
      actionFullAds = nullptr;
      isAdsShowing = false;
      throw;
    }
    return;
  }
  wk::DeviceLog::Info("AppQorinLog ad not ready");
  LogAdEvent("inter_ad", CheckInternet() ? "InterstitialNotReady_InternetReady" : "InterstitialNotReady_InternetNotReady");
  LogAdEvent("inter_ad", "InterstitialNotReady");
  // Prepares an ad for a later request; the present one goes to the other network, or completes at
  // once when there is none.
  LoadInterstitial();
  if (GoogleMobileAdsManager* net = Network()) net->ShowInterstitialAd(actionDone, true);
  else done();
}

// Prefers a rewarded ad, then a mediation interstitial, then the other network. The callback
// receives a result code.
void AdsManager::ShowRewardVideo(std::function<void(int)> actionDone, const std::string& position) {
  ++rewardRequests_;
  auto done = [&actionDone](int r) {
    if (actionDone) actionDone(r);
  };
  // In this mode the reward is granted without an ad. The stored NoAds flag is not consulted, so
  // rewarded ads stay on offer after RemoveAds.
  if (Keys()->GetMode() == AdsMode::Disable) return done(ADS_RESULT_SUCCESS);
  AdsManager* self = instance.get();
  if (!self) return done(ADS_RESULT_FAIL);
  self->canShowAppOpenAds = false;
  rewardAdsPosition = position;
  const std::string rewardedId = Keys()->GetMaxRewardId();
  if (Max().IsRewardedAdReady(rewardedId)) {
    // This path returns early, so the not-ready events at the end are logged only when something
    // else stands in for the rewarded ad.
    actionRewarded = actionDone;
    self->isAdsShowing = true;
    Max().ShowRewardedAd(rewardedId, position);
    return;
  }
  const std::string interId = Keys()->GetMaxInterId();
  if (Max().IsInterstitialReady(interId)) {
    self->doneAdsInterval = false;
    // The interstitial's close handler calls an action without arguments, so this wrapper supplies
    // the success code. It copies actionDone because it runs after this method has returned.
    actionFullAds = [actionDone] {
      if (actionDone) actionDone(ADS_RESULT_SUCCESS);
    };
    self->isAdsShowing = true;
    Max().ShowInterstitial(interId, position);
  } else {
    self->isAdsShowing = true;
    wk::Ref<AdsManager> ref(self);
    // The mediation close events do not fire for this route, so the fallback clears the showing
    // flag and allows app-open ads again. It holds a Ref because the answer can come after the
    // manager is gone, and the caller is still told the result then.
    auto fallback = [ref, actionDone](int r) {
      if (AdsManager* m = ref.get()) {
        m->isAdsShowing = false;
        m->canShowAppOpenAds = true;
      }
      if (actionDone) actionDone(r);
    };
    if (GoogleMobileAdsManager* net = Network()) net->ShowInterAdsWithChecking(fallback);
    else fallback(ADS_RESULT_FAIL);
  }
  LogAdEvent("reward_ad",
             CheckInternet() ? "RewardedVideoAdNotReady_InternetReady" : "RewardedVideoAdNotReady_InternetNotReady");
  LogAdEvent("reward_ad", "RewardedVideoAdNotReady");
}

// ---------------------------------------------------------------- initialisation

void AdsManager::InitializeEngineAds() {
  // Seconds between the close of a rewarded ad and the payout in CallRewardedAfterWait.
  waitRewarded = 0.2f;
  if (!sdkSubscribed_) {
    sdkSubscribed_ = true;
    wk::Ref<AdsManager> self(this);
    // Subscribed before InitializeSdk is scheduled, so the start notification finds its listener.
    Max().OnSdkInitializedEvent.Add([self] {
      AdsManager* m = self.get();
      if (!m) return;
      wk::DeviceLog::Info("MAX SDK Initialized");
      // Tested when the SDK reports its start, not when set-up was requested. Rewarded, banner and
      // MREC each have a further switch of their own; interstitials need only this one.
      if (IsAdsEnable()) {
        wk::DeviceLog::Info("Ads Manager Start Init Inter");
        m->InitializeInterstitialAds();
        wk::DeviceLog::Info("Ads Manager Start Init Rewarded");
        if (Keys()->IsRewardMaxEnable()) m->InitializeRewardedAds();
        wk::DeviceLog::Info("Ads Manager Start Init Banner");
        if (m->bannerMaxEnable) m->InitializeBannerAds();
        wk::DeviceLog::Info("Ads Manager End Init Banner");
        if (Keys()->IsMrecMaxEnable()) m->InitializeMRecAds();
      }
      if (m->isDebugAds) Max().ShowMediationDebugger();
    });
  }
  Max().SetSdkKey(Keys()->MaxSdkKey());
  // Starts on real time, so a changed game time scale does not hold it back. The key has to be set
  // before this runs.
  Later(0.01f, [] { Max().InitializeSdk(); }, /*realTime=*/true);
}

// Each group of notifications is listened to once, however often the set-up runs again (a
// second listener would run every handler twice).
void AdsManager::InitializeInterstitialAds() {
  if (!interSubscribed_) {
    interSubscribed_ = true;
    wk::Ref<AdsManager> self(this);
    auto& ev = Max().Interstitial;
    ev.OnAdLoadedEvent.Add([self](const std::string&, const sdk::MediationAdInfo&) {
      AdsManager* m = self.get();
      if (!m) return;
      m->interstitialRetryAttempt = 0;
      LogAdEvent("inter_ad", "InterstitialAdLoadedEvent");
      // Whole seconds since LoadInterstitial sent the request: a request at 12.9 is kept as 12,
      // and a load at 15.2 counts as 15, so 3 is logged.
      const int took = static_cast<int>(wk::Time::time) - m->tracking_timeLoadAds;
      LogAdEvent("inter_ad", "InterstitialAdLoadedEvent_TimeLoad_" + std::to_string(took));
    });
    ev.OnAdLoadFailedEvent.Add([self](const std::string&, const sdk::MediationErrorInfo&) {
      AdsManager* m = self.get();
      if (!m) return;
      // Raised before the wait is computed, so the first failure waits 2 seconds, the next 4. A
      // successful load sets it back to 0.
      ++m->interstitialRetryAttempt;
      m->Later(BackOff(m->interstitialRetryAttempt), [self] {
        if (self) self->LoadInterstitial();
      });
      LogAdEvent("inter_ad", "InterstitialAdLoadFailedEvent");
    });
    ev.OnAdDisplayedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {
      // OnApplicationPause reads this on the next return to the foreground, skips the app-open ad
      // once and clears it.
      AppOpenAdManager::Instance().pauseByShowingInter = true;
    });
    ev.OnAdClickedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {
      LogAdEvent("inter_ad", "InterstitialAdClickEvent");
      LogAdEvent("inter_ad", "InterstitialAdClickEvent_" + forceAdsPosition);
    });
    ev.OnAdHiddenEvent.Add([self](const std::string&, const sdk::MediationAdInfo&) {
      // The handler runs the game's own action, so it is moved to the main thread if the SDK
      // reports from another one.
      RunInMainThread([self] {
        if (self) self->OnInterstitialEnded(false);
      });
    });
    ev.OnAdDisplayFailedEvent.Add(
        [self](const std::string&, const sdk::MediationErrorInfo&, const sdk::MediationAdInfo&) {
          RunInMainThread([self] {
            if (self) self->OnInterstitialEnded(true);
          });
        });
    ev.OnAdRevenuePaidEvent.Add([](const std::string&, const sdk::MediationAdInfo& info) {
      BaseService::LogcatUtils::TrackPaidAdEventApplovinMax(info);
    });
  }
  LoadInterstitial();
}

// Shared by a normal close and a failed display: the caller is completed in both cases, and the
// flag only changes which events are logged.
void AdsManager::OnInterstitialEnded(bool failed) {
  // Taken out before the call: the caller may well ask for the next ad at once.
  if (auto action = std::exchange(actionFullAds, nullptr)) {
    action();
    doneAdsInterval = false;
    // The interval counts from the close of the ad, not from its opening, so time spent watching
    // does not shorten it.
    StartAdsInterval();
  }
  canShowAppOpenAds = true;
  wk::Ref<AdsManager> self(this);
  Later(0.5f, [self] {
    if (self) self->LoadInterstitial();
  });
  if (failed) {
    LogAdEvent("inter_ad", "InterstitialAdShowFailedEvent");
  } else {
    LogAdEvent("inter_ad", "InterstitialAdClosedEvent");
    LogAdEvent("inter_ad", "InterstitialAdClosedEvent_" + forceAdsPosition);
  }
}

void AdsManager::InitializeRewardedAds() {
  if (!rewardedSubscribed_) {
    rewardedSubscribed_ = true;
    wk::Ref<AdsManager> self(this);
    // Shared by the displayed, display-failed and hidden handlers. The inner callback tests the
    // Ref again because half a second passes before it runs.
    auto reload = [self] {
      if (self) self->Later(0.5f, [self] {
        if (self) self->LoadRewardedAd();
      });
    };
    auto& ev = Max().Rewarded;
    ev.OnAdLoadedEvent.Add([self](const std::string&, const sdk::MediationAdInfo&) {
      wk::DeviceLog::Info("Rewarded ad loaded");
      if (self) self->rewardedRetryAttempt = 0;
      LogAdEvent("reward_ad", "RewardedVideoAdLoadSuccessEvent");
    });
    ev.OnAdLoadFailedEvent.Add([self](const std::string&, const sdk::MediationErrorInfo&) {
      AdsManager* m = self.get();
      if (!m) return;
      ++m->rewardedRetryAttempt;
      m->Later(BackOff(m->rewardedRetryAttempt), [self] {
        if (self) self->LoadRewardedAd();
      });
      LogAdEvent("reward_ad", "RewardedVideoAdLoadFailedEvent");
    });
    ev.OnAdDisplayedEvent.Add([reload](const std::string&, const sdk::MediationAdInfo&) {
      // The next ad is requested while this one is still on screen.
      reload();
      LogAdEvent("reward_ad", "RewardedVideoAdDisplayedEvent");
    });
    ev.OnAdDisplayFailedEvent.Add(
        [self, reload](const std::string&, const sdk::MediationErrorInfo&, const sdk::MediationAdInfo&) {
          reload();
          if (self) self->canShowAppOpenAds = true;
          LogAdEvent("reward_ad", "RewardedVideoAdShowFailedEvent");
        });
    ev.OnAdClickedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {
      wk::DeviceLog::Info("Rewarded ad clicked");
    });
    Max().OnRewardedAdReceivedRewardEvent.Add(
        [self](const std::string&, const sdk::MediationReward&, const sdk::MediationAdInfo&) {
          wk::DeviceLog::Info("QorinAppLog Reward Received");
          if (AdsManager* m = self.get()) {
            // Only marks the reward as earned. The payout waits for the hidden event, so the game
            // reacts once the ad has left the screen.
            m->IsReceivedRewarded = true;
            m->canShowAppOpenAds = true;
          }
          LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent");
          LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent_" + rewardAdsPosition);
        });
    ev.OnAdHiddenEvent.Add([self, reload](const std::string&, const sdk::MediationAdInfo&) {
      AdsManager* m = self.get();
      if (!m) return;
      // The mark is cleared as soon as it is used, so one reward event leads to one payout at
      // most.
      if (m->IsReceivedRewarded) {
        m->IsReceivedRewarded = false;
        // Taken out now: this ad pays its own caller once, and no later close pays it again.
        if (auto action = std::exchange(actionRewarded, nullptr))
          wk::StartRoutine(m, m->CallRewardedAfterWait(std::move(action)));
      }
      reload();
      // A rewarded ad restarts the interstitial interval too, so an ordinary interstitial does not
      // follow right behind it.
      m->doneAdsInterval = false;
      m->StartAdsInterval();
      m->canShowAppOpenAds = true;
      LogAdEvent("reward_ad", "RewardedVideoAdDismissedEvent");
    });
    ev.OnAdRevenuePaidEvent.Add([](const std::string&, const sdk::MediationAdInfo& info) {
      BaseService::LogcatUtils::TrackPaidAdEventApplovinMax(info);
    });
  }
  // Outside the subscription guard: repeated set-up asks for a load again without adding
  // listeners.
  wk::Ref<AdsManager> self(this);
  Later(0.3f, [self] {
    if (self) self->LoadRewardedAd();
  });
}

wk::Routine AdsManager::CallRewardedAfterWait(std::function<void(int)> action) {
  // The action belongs to this routine as a parameter, so a new ShowRewardVideo during the wait
  // cannot replace it. The wait runs on real time.
  co_await wk::WaitRealtime{waitRewarded};
  if (action) action(ADS_RESULT_SUCCESS);
}

void AdsManager::InitializeBannerAds() {
  if (!bannerSubscribed_) {
    bannerSubscribed_ = true;
    wk::Ref<AdsManager> self(this);
    auto& ev = Max().Banner;
    ev.OnAdLoadedEvent.Add([self](const std::string& id, const sdk::MediationAdInfo&) {
      if (self) self->bannerRetryAttempt = 0;
      wk::DeviceLog::Info("Banner Loaded:" + id);
      LogAdEvent("banner_ad", "banner_loaded");
    });
    ev.OnAdLoadFailedEvent.Add([self](const std::string&, const sdk::MediationErrorInfo& error) {
      AdsManager* m = self.get();
      if (!m) return;
      ++m->bannerRetryAttempt;
      // A failed banner is created and configured again through DelayInitBanner instead of only
      // being loaded again.
      m->Later(BackOff(m->bannerRetryAttempt), [self] {
        if (self) self->DelayInitBanner();
      });
      LogAdEvent("banner_ad", "banner_load_fail", error.message);
    });
    ev.OnAdRevenuePaidEvent.Add([](const std::string&, const sdk::MediationAdInfo& info) {
      BaseService::LogcatUtils::TrackPaidAdEventApplovinMax(info);
    });
  }
  wk::Ref<AdsManager> self(this);
  Later(0.5f, [self] {
    if (self) self->DelayInitBanner();
  });
}

void AdsManager::InitializeMRecAds() {
  const std::string id = Keys()->GetMaxMrecId();
  // Without an id no MREC is created and no listener is added.
  if (id.empty()) return;
  Max().CreateMRec(id, sdk::MediationPosition::BottomCenter);
  if (mrecSubscribed_) return;
  mrecSubscribed_ = true;
  wk::Ref<AdsManager> self(this);
  auto& ev = Max().MRec;
  ev.OnAdLoadedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {
    wk::DeviceLog::Info("Qorin Log Mrec Loaded");
  });
  ev.OnAdLoadFailedEvent.Add([self](const std::string&, const sdk::MediationErrorInfo&) {
    wk::DeviceLog::Info("Qorin Log Mrec Loaded Failed");
    if (self) self->LoadMrec();
  });
  // Clicked, revenue paid, expanded and collapsed: listened to, nothing to do.
  ev.OnAdClickedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {});
  ev.OnAdRevenuePaidEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {});
  ev.OnAdExpandedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {});
  ev.OnAdCollapsedEvent.Add([](const std::string&, const sdk::MediationAdInfo&) {});
}

// ---------------------------------------------------------------- loading

float AdsManager::BackOff(int attempts) {
  // Doubles with each attempt: 0 gives 1 second, 1 gives 2, 3 gives 8, and from 6 on it stays at
  // 64. The clamp also covers negative counts.
  return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, attempts))));
}

void AdsManager::LoadInterstitial() {
  wk::DeviceLog::Info("Load Full Ads");
  if (!Max().IsInitialized()) {
    // Counting the attempt lengthens the next wait while the SDK is not started; a loaded ad
    // resets the count.
    ++interstitialRetryAttempt;
    wk::DeviceLog::Info("ReLoad Full Ads - Max Not Ready");
    // One retry waits at a time: every request that finds the SDK not started would otherwise
    // start a retry chain of its own that never ends.
    if (notReadyRetry_ && notReadyRetry_->IsActive()) return;
    wk::Ref<AdsManager> self(this);
    notReadyRetry_ = Later(BackOff(interstitialRetryAttempt), [self] {
      if (self) self->LoadInterstitial();
    });
    return;
  }
  const std::string id = Keys()->GetMaxInterId();
  // Several paths ask for a load, among them closes, retries and the in-game countdown, so an ad
  // already waiting is kept rather than requested again.
  if (Max().IsInterstitialReady(id)) {
    wk::DeviceLog::Info("Load Full Ads - AdsIsReady - Not Load");
    return;
  }
  Max().LoadInterstitial(id);
  tracking_timeLoadAds = static_cast<int>(wk::Time::time);
}

void AdsManager::LoadRewardedAd() {
  // Does nothing while the SDK is not started or rewarded ads are off. Unlike LoadInterstitial it
  // schedules no retry for that case.
  if (Max().IsInitialized() && Keys()->IsRewardMaxEnable()) Max().LoadRewardedAd(Keys()->GetMaxRewardId());
}

void AdsManager::DelayInitBanner() {
  const std::string id = Keys()->GetMaxBannerId();
  Max().CreateBanner(id, sdk::MediationPosition::BottomCenter);
  Max().SetBannerExtraParameter(id, "adaptive_banner", "false");
  Max().SetBannerBackgroundColor(id, wk::Color::Black());
  Max().SetBannerWidth(id, wk::kCanvasWidth);
  // Created hidden: the banner appears when ShowBanner asks for it, not as soon as it has loaded.
  Max().HideBanner(id);
}

void AdsManager::LoadMrec() { Max().LoadMRec(Keys()->GetMaxMrecId()); }

// ---------------------------------------------------------------- interval and loop ads

void AdsManager::SetAdsInterval() {
  doneAdsInterval = false;
  StartAdsInterval();
}

void AdsManager::StartAdsInterval() {
  doneAdsInterval = false;
  // With a capping value of 30, doneAdsInterval turns true 30 real seconds later. Until then
  // ShowAdUnit skips requests that do not ignore the interval.
  wk::StartRoutine(this, WaitEndAdsInterval(static_cast<float>(CappingAds())));
}

wk::Routine AdsManager::WaitEndAdsInterval(float seconds) {
  co_await wk::WaitRealtime{seconds};
  doneAdsInterval = true;
}

void AdsManager::CheckResetAdsInterval() {
  // Clearing the flag below means a second call for the same ad does nothing and does not restart
  // the interval.
  if (!isAdsShowing) return;
  wk::DeviceLog::Info("Reset AdsShowing");
  isAdsShowing = false;
  StartAdsInterval();
}

void AdsManager::CooldownAdsIngame() {
  // Stops the running countdown first, so two loops do not decrement cooldown_interval together.
  StopCooldownAdsIngame();
  coroutine_IngameAds = wk::StartRoutine(this, CooldownRoutine());
}

void AdsManager::StopCooldownAdsIngame() { wk::StopRoutine(coroutine_IngameAds); }

wk::Routine AdsManager::CooldownRoutine() {
  cooldown_interval = CappingAds();
  wk::Ref<AdsManager> self(this);
  for (;;) {
    co_await wk::WaitSeconds{1};
    --cooldown_interval;
    // Five steps before the end, listeners get true as advance notice if an ad is ready; otherwise
    // those steps are used to load one. With a capping value of 30 this happens at step 25. A
    // starting value of 5 or less skips it, because the count is lowered before the test.
    if (cooldown_interval == 5) {
      if (Max().IsInterstitialReady(Keys()->GetMaxInterId())) {
        if (actionIngameAnoyingAds) actionIngameAnoyingAds(true);
      } else {
        LoadInterstitial();
      }
    }
    if (cooldown_interval == 0) {
      // Its completion, with or without an ad, tells listeners false and begins a new countdown
      // with a freshly read length. The ordinary interval still applies here, so a recent ad
      // elsewhere means this round passes without one.
      ShowAdUnit(
          [self] {
            if (actionIngameAnoyingAds) actionIngameAnoyingAds(false);
            if (self) self->CooldownAdsIngame();
          },
          "loop_ads", false);
    }
  }
}

// ---------------------------------------------------------------- banners

void AdsManager::ShowBanner() {
  if (!IsAdsEnable()) return;
  Max().ShowBanner(Keys()->GetMaxBannerId());
  // Banner kinds take turns: the other network's banner and the MREC are hidden when the mediation
  // banner is shown.
  if (GoogleMobileAdsManager* net = Network()) net->OnlyHideDisplayOfBannerForShowBannerMax();
  HideMRec();
}

void AdsManager::HideBanner() { Max().HideBanner(Keys()->GetMaxBannerId()); }

void AdsManager::ToggleBannerVisibility() {
  if (isBannerShowing) HideBanner();
  else ShowBanner();
  isBannerShowing = !isBannerShowing;
}

void AdsManager::ShowMRec() {
  const std::string id = Keys()->GetMaxMrecId();
  if (id.empty()) return;
  // The other network's banners are hidden before the MREC appears. An empty id returns earlier
  // and leaves them as they are.
  if (GoogleMobileAdsManager* net = Network()) net->HideAllBanner();
  Max().ShowMRec(id);
}

void AdsManager::HideMRec() {
  const std::string id = Keys()->GetMaxMrecId();
  if (!id.empty()) Max().HideMRec(id);
}

void AdsManager::HideAllBanner() {
  if (GoogleMobileAdsManager* net = Network()) net->HideAllBanner();
  HideBanner();
}

void AdsManager::ShowBannerCollapsible(bool show) {
  GoogleMobileAdsManager* net = Network();
  if (!net) return;
  // A request to show while ads are off takes the hide branch, so a banner left over from before
  // is removed.
  if (show && IsAdsEnable()) net->ShowBannerCollapsible();
  else net->HideBannerCollapsible(nullptr);
}

void AdsManager::ShowBannerNormal(bool show) {
  GoogleMobileAdsManager* net = Network();
  if (!net) return;
  if (show && IsAdsEnable()) net->ShowBannerNormal();
  else net->HideBannerNormal();
}

void AdsManager::LoadBannerCollapsible(bool showAfterLoadSuccess) {
  if (!IsAdsEnable()) return;
  if (GoogleMobileAdsManager* net = Network()) net->LoadBannerCollapsible(showAfterLoadSuccess);
}

void AdsManager::HideAndDestroyBannerCollapsible() {
  if (GoogleMobileAdsManager* net = Network()) net->HideAndDestroyBannerCollapse();
}

bool AdsManager::IsAdmobBannerVisible() {
  if (!IsAdsEnable()) return false;
  // An exception while asking the network counts as no visible banner, so callers need no handling
  // of their own.
  try {
    GoogleMobileAdsManager* net = Network();
    return net && net->IsBannerVisible();
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------- the return to the foreground

void AdsManager::OnApplicationPause(bool paused) {
  AppOpenAdManager& aoa = AppOpenAdManager::Instance();
  wk::DeviceLog::Info(std::string("Qorin Log: Pause ") + TrueFalse(paused) + " __ " + TrueFalse(canShowAppOpenAds) +
                      ", " + TrueFalse(OpenNativeAds) + ", " + TrueFalse(aoa.pauseByShowingInter));
  // Going to the background only writes the log line; the rest is for the return.
  if (paused) return;
  // An app-open ad needs all three: no other ad has blocked it, the player is not back from a
  // native ad, and no interstitial caused this pause.
  if (canShowAppOpenAds && !OpenNativeAds && !aoa.pauseByShowingInter) aoa.ShowAdIfAvailable([] {});
  // Both marks excuse a single return, so they are cleared after the test above; clearing them
  // earlier would let the app-open ad follow the very ad that set them.
  if (aoa.pauseByShowingInter) aoa.pauseByShowingInter = false;
  OpenNativeAds = false;
}

// ---------------------------------------------------------------- others

void AdsManager::RemoveAds() {
  // Stored first, so IsAdsEnable is already false and later show requests are refused while the
  // visible banners and the in-game countdown are being shut down.
  wk::KeyValueStore::Get().SetInt("NoAds", 1);
  HideAllBanner();
  StopCooldownAdsIngame();
}

void AdsManager::ShowMessage(const std::string& msg) { wk::Platform::ShowToast(msg); }

void AdsManager::ReinitAdSdk() {
  if (CheckInternet() && !Max().IsInitialized()) {
    Max().SetSdkKey(Keys()->MaxSdkKey());
    Max().InitializeSdk();
  }
}

void AdsManager::TryInitAndRequestAd() {
  ReinitAdSdk();
  LoadRewardedAd();
  // If the SDK is still starting, this call sets up its own retry. The two set-up calls below can
  // be repeated because their listeners are guarded by flags.
  LoadInterstitial();
  InitializeBannerAds();
  InitializeMRecAds();
}

void AdsManager::LogAdEvent(const std::string& evName, const std::string& placement, const std::string& error) {
  // Without an analytics manager the event is dropped and the ad flow continues.
  if (AnalyticsManager* a = AnalyticsManager::instance.get()) a->LogAdsEvent(evName, placement, error);
}

void AdsManager::FirebaseLog(const std::string& name) {
  // Analytics errors are logged and go no further, so a failed event cannot interrupt the game
  // code that sent it.
  try {
    sdk::AnalyticsClient::LogEvent(name);
  } catch (const std::exception& e) {
    wk::DeviceLog::Error(std::string("QorinAdsManager: Firebase Error - ") + e.what());
  }
}

void AdsManager::FirebaseLogInt(const std::string& name, int value) {
  try {
    // The number travels as text under the key "level", whatever the event is.
    sdk::AnalyticsClient::LogEvent(name, {{"level", std::to_string(value)}});
  } catch (const std::exception& e) {
    wk::DeviceLog::Error(std::string("QorinAdsManager: Firebase Error - ") + e.what());
  }
}

wk::TweenPtr AdsManager::Later(float seconds, std::function<void()> fn, bool realTime) {
  wk::TweenPtr t = wk::DelayedCall(seconds, std::move(fn), realTime);
  // Ties the delayed call to this component. The returned handle lets LoadInterstitial check
  // whether its retry is still waiting.
  t->SetLink(this);
  return t;
}

void AdsManager::RunInMainThread(std::function<void()> action) {
  // The exception handling is part of the wrapped action, so errors are logged the same way
  // whether it runs at once or is posted to the main thread.
  auto run = [action = std::move(action)] {
    try {
      if (action) action();
    } catch (const std::exception& e) {
      wk::DeviceLog::Error(std::string("AdsManager: ") + e.what());
    }
  };
  if (wk::MainThreadDispatcher::IsMainThread()) run();
  else wk::MainThreadDispatcher::Post(std::move(run));
}

}  // namespace whiskers
