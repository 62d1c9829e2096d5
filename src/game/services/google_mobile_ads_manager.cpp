/*
 * Runs the ad network side: starts the SDK, loads an interstitial and an app-open ad ahead of
 * need, and swaps two bottom banners. A loaded ad gets its handlers at once; a show call parks the
 * caller's action in a static actionFullAds, and the closed or failed handler takes it out, runs
 * it and loads the next ad. Two flags track the banners, and their combination goes out through
 * OnBannerStateChanged. Callbacks that touch their owner hold a wk::Ref or a weak_ptr and test it
 * first, since the owner may be gone.
 */
#include "game/services/google_mobile_ads_manager.h"

#include <exception>
#include <utility>

#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/store.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_instance.h"
#include "sdk/logcat_utils.h"

namespace whiskers {
namespace {

sdk::AdNetworkSdk& Net() { return sdk::AdNetwork(); }
AdsKeysManager* Keys() { return AdsKeysManager::instance(); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// "12345 USD": the value in micros, as the network reports it.
std::string Paid(const sdk::AdValue& v) { return std::to_string(v.Value) + " " + v.CurrencyCode; }

// Show and hide calls on banner views may throw; they are swallowed.
template <class F>
bool Quietly(F&& f) {
  // Stops only std::exception and its subclasses; anything else goes on to the caller. After a
  // throw the rest of `f` has not run, which the banner show methods use to leave their flag down.
  try {
    f();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void GoogleMobileAdsManager::Awake() {
  // A component that fails to claim the instance must not start the SDK a second time.
  if (!ClaimInstance(instance, this)) return;
  if (AutoInitializeWhenStart) InitializeEngineAds();
}

void GoogleMobileAdsManager::Later(float seconds, std::function<void()> fn) {
  // The link ties the pending call to this component, and the delay follows the game's time scale.
  wk::DelayedCall(seconds, std::move(fn), /*ignoreTimeScale=*/false)->SetLink(this);
}

void GoogleMobileAdsManager::SetAppOpenAllowed() {
  // Without this option, ending an interstitial leaves canShowAppOpenAds as it was.
  if (!affectedToAOA) return;
  if (AdsManager* ads = AdsManager::instance.get()) ads->canShowAppOpenAds = true;
}

// ---------------------------------------------------------------- start-up

void GoogleMobileAdsManager::InitializeEngineAds() {
  // The handlers below change flags and call components without a lock, so they need to run on the
  // main thread.
  Net().SetRaiseAdEventsOnMainThread(true);
  wk::Ref<GoogleMobileAdsManager> self(this);
  Net().Initialize([self] {
    GoogleMobileAdsManager* m = self.get();
    if (!m) return;
    if (m->enableAdmobBanner && m->loadBannerWhenStart) {
      m->LoadBannerCollapsible(false);
      m->LoadBannerNormal();
    }
    m->RequestAndLoadInterstitialAd();
    if (AdsManager::IsAdsEnable()) {
      try {
        AppOpenAdManager::Instance().LoadAd();
      } catch (const std::exception& e) {
        wk::DeviceLog::Error(std::string("Qorin AOA INit error: ") + e.what());
      }
    }
  });
  RequestAndLoadInterstitialAd();
}

// ---------------------------------------------------------------- backfill interstitial

void GoogleMobileAdsManager::RequestAndLoadInterstitialAd() {
  const std::string id = Keys()->GetInterstitialAdMobId();
  // The held ad goes before the new one arrives. Until a load succeeds there is nothing to show,
  // and the show methods take their no-ad path.
  DestroyInterstitialAd();
  wk::Ref<GoogleMobileAdsManager> self(this);
  Net().LoadInterstitial(id, sdk::AdRequest{}, [self](std::shared_ptr<sdk::InterstitialAd> ad,
                                                      std::optional<sdk::LoadAdError> error) {
    GoogleMobileAdsManager* m = self.get();
    if (!m) return;
    if (error || !ad) {
      wk::DeviceLog::Info("interstitial ad failed to load an ad with error : " +
                          (error ? error->ToString() : std::string("none")));
      return;
    }
    wk::DeviceLog::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
    m->interstitialRetryAttempt = 0;
    m->_interstitialAd = ad;
    ad->OnAdPaid.Add([](sdk::AdValue v) {
      wk::DeviceLog::Info("Interstitial ad paid " + Paid(v) + ".");
      BaseService::LogcatUtils::TrackPaidAdEventAdmob(v, "", "", "inter");
    });
    ad->OnAdImpressionRecorded.Add([] {});
    ad->OnAdClicked.Add([] { wk::DeviceLog::Info("Interstitial ad was clicked."); });
    // Tells the app-open side that the coming pause comes from this ad, not from the player
    // leaving.
    ad->OnAdFullScreenContentOpened.Add([] { AppOpenAdManager::Instance().pauseByShowingInter = true; });
    ad->OnAdFullScreenContentClosed.Add([self] {
      GoogleMobileAdsManager* g = self.get();
      if (!g) return;
      g->SetAppOpenAllowed();
      // The slot is emptied before the action runs. The action can then start another show and
      // store a new callback without having it wiped, and it cannot run twice.
      if (auto action = std::exchange(actionFullAds, nullptr)) {
        action();
        // Both sides' intervals restart after the action, and only when a caller was waiting on
        // this ad.
        if (AdsManager* ads = AdsManager::instance.get()) ads->SetAdsInterval();
        g->SetAdsInterval();
      }
      g->Later(0.5f, [self] {
        if (self) self->RequestAndLoadInterstitialAd();
      });
    });
    ad->OnAdFullScreenContentFailed.Add([self](sdk::AdError) {
      GoogleMobileAdsManager* g = self.get();
      if (!g) return;
      g->SetAppOpenAllowed();
      if (auto action = std::exchange(actionFullAds, nullptr)) {
        action();
        // A normal show cleared doneAdsInterval, so the interval must run for the flag to come
        // back. A backfill show left it true and needs no restart.
        if (!g->lastTimeShowAsBackFill) g->SetAdsInterval();
      }
      g->Later(0.5f, [self] {
        if (self) self->RequestAndLoadInterstitialAd();
      });
    });
  });
}

void GoogleMobileAdsManager::DestroyInterstitialAd() {
  if (!_interstitialAd) return;
  _interstitialAd->Destroy();
  _interstitialAd.reset();
}

// Closes this side to normal interstitials for capping_ads seconds: at 30, a non-backfill request
// within the next 30 seconds runs its action without an ad.
void GoogleMobileAdsManager::SetAdsInterval() {
  doneAdsInterval = false;
  wk::StartRoutine(this, WaitEndAdsInterval(static_cast<float>(
                             RemoteConfigControl::Read(&RemoteConfigControl::capping_ads).value)));
}

wk::Routine GoogleMobileAdsManager::WaitEndAdsInterval(float seconds) {
  // Real time, so a paused or slowed game does not stretch the interval.
  co_await wk::WaitRealtime{seconds};
  doneAdsInterval = true;
}

// Takes one of three ways: a ready ad is shown and the action waits for its end; no ready ad, or
// an interval still running, runs the action at once. `done` holds the parameter by reference, so
// it may be used only before this method returns.
void GoogleMobileAdsManager::ShowInterstitialAd(std::function<void()> actionDone, bool showAsBackfill) {
  auto done = [&actionDone] {
    if (actionDone) actionDone();
  };
  lastTimeShowAsBackFill = showAsBackfill;
  if (showAsBackfill) {
    // A backfill request passes the interval by marking it elapsed, so the test below succeeds.
    doneAdsInterval = true;
    wk::DeviceLog::Info("GoogleMobileAdsManager Show Backfill Inter");
  }
  if (doneAdsInterval) {
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
      if (!showAsBackfill) doneAdsInterval = false;
      // Stored before Show, so the end handlers find it however soon they fire.
      actionFullAds = actionDone;
      _interstitialAd->Show();
      return;
    }
    SetAppOpenAllowed();
    done();
    return;
  }
  wk::DeviceLog::Info(std::string("GoogleMobileAdsManager Show Backfill Inter, Backfill: ") + TrueFalse(showAsBackfill));
  SetAppOpenAllowed();
  done();
}

void GoogleMobileAdsManager::ShowInterAdsWithChecking(std::function<void(int)> action) {
  // Looks only at whether an ad is ready: this side's interval neither blocks the show nor is
  // closed by it.
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    actionFullAds = [action] {
      if (action) action(AdsManager::ADS_RESULT_SUCCESS);
    };
    _interstitialAd->Show();
    return;
  }
  SetAppOpenAllowed();
  if (action) action(AdsManager::ADS_RESULT_FAIL);
}

void GoogleMobileAdsManager::PrintStatus(const std::string& message) { wk::DeviceLog::Error(message); }

// ---------------------------------------------------------------- banners

void GoogleMobileAdsManager::LoadBanner() {
  LoadBannerCollapsible(false);
  LoadBannerNormal();
}

void GoogleMobileAdsManager::LoadBannerCollapsible(bool showAfterLoadSuccess) {
  if (Keys()->IsNoAds()) return;
  wk::DeviceLog::Info("GoogleMobileAdsManager Start LoadBannerCollapsible: " + Keys()->GetBannerAdMobId());
  const std::string id = Keys()->GetBannerCollapsibleAdMobId();
  sdk::AdRequest request;
  request.extras["collapsible"] = "bottom";
  // The old view must go before the pointer is replaced, or it could stay on screen with nothing
  // here able to hide it.
  if (bannerView && !bannerView->IsDestroyed()) HideAndDestroyBannerCollapse();
  bannerView = Net().CreateBannerView(id, Net().AnchoredAdaptiveFullWidth(), sdk::AdPosition::Bottom, false);
  bannerView->LoadAd(request);
  bannerView->OnAdPaid.Add([](sdk::AdValue v) {
    BaseService::LogcatUtils::TrackPaidAdEventAdmob(v, "", "", "collapsible");
  });
  // A failed load asks AdsManager for a banner, but only if the caller wanted one on screen.
  bannerView->OnBannerAdLoadFailed.Add([showAfterLoadSuccess](sdk::LoadAdError error) {
    wk::DeviceLog::Info("GoogleMobileAdsManager LoadBannerCollapsible Fail: " + error.ToString());
    if (showAfterLoadSuccess)
      if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner();
  });
  bannerView->OnBannerAdLoaded.Add([] {});
  if (showAfterLoadSuccess) {
    // Counts as visible from the request on, not from the load, so listeners can fill the banner's
    // place while it loads.
    isBannerCollapseShow = true;
    CheckBannerStateChanged();
  } else {
    // Keeps the new view off screen until ShowBannerCollapsible is called.
    HideBannerCollapsible(nullptr);
  }
}

void GoogleMobileAdsManager::LoadBannerNormal() {
  if (Keys()->IsNoAds()) return;
  if (bannerViewNormal) Quietly([&] { bannerViewNormal->Destroy(); });
  bannerViewNormal =
      Net().CreateBannerView(Keys()->GetBannerAdMobId(), Net().AnchoredAdaptiveFullWidth(), sdk::AdPosition::Bottom, true);
  bannerViewNormal->LoadAd(sdk::AdRequest{true, {}});
  // Also lowers the flag, so a reload while the normal banner is showing ends with it hidden until
  // the next show call.
  HideBannerNormal();
}

void GoogleMobileAdsManager::ShowBannerCollapsible() {
  if (Keys()->IsNoAds()) return;
  // The other banner goes first, which keeps the two flags from being up together. Listeners may
  // therefore hear two states: going from normal to collapsible reports false here, then true at
  // the end.
  HideBannerNormal();
  Quietly([&] {
    // A missing view is treated like a Show that throws: the flag stays as it was and the state is
    // still reported.
    if (!bannerView) throw std::runtime_error("no collapsible banner");
    bannerView->Show();
    isBannerCollapseShow = true;
  });
  CheckBannerStateChanged();
}

void GoogleMobileAdsManager::ShowBannerNormal() {
  if (Keys()->IsNoAds()) return;
  HideBannerCollapsible(nullptr);
  Quietly([&] {
    if (!bannerViewNormal) throw std::runtime_error("no normal banner");
    bannerViewNormal->Show();
    isBannerNormalShow = true;
  });
  CheckBannerStateChanged();
}

void GoogleMobileAdsManager::HideBannerCollapsible(const std::shared_ptr<sdk::BannerView>& b) {
  // Lowered before the no-ads check, so the flag is right even when the view is left alone. With
  // no ads, the state event is not sent.
  isBannerCollapseShow = false;
  if (Keys()->IsNoAds()) return;
  const std::shared_ptr<sdk::BannerView>& view = b ? b : bannerView;
  if (view) Quietly([&] { view->Hide(); });
  CheckBannerStateChanged();
}

void GoogleMobileAdsManager::HideBannerNormal() {
  isBannerNormalShow = false;
  if (Keys()->IsNoAds()) return;
  if (bannerViewNormal) Quietly([&] { bannerViewNormal->Hide(); });
  CheckBannerStateChanged();
}

void GoogleMobileAdsManager::HideAllBanner() {
  HideBannerNormal();
  HideBannerCollapsible(nullptr);
}

void GoogleMobileAdsManager::HideAndDestroyBannerCollapse() {
  if (Keys()->IsNoAds()) return;
  HideBannerCollapsible(nullptr);
  if (bannerView && !bannerView->IsDestroyed()) {
    Quietly([&] { bannerView->Hide(); });
    // The pointer stays set after this, which is why LoadBannerCollapsible asks IsDestroyed and
    // not just for null.
    bannerView->Destroy();
  }
}

// Since the flags keep their values and no event is sent, IsBannerVisible still gives its earlier
// answer and a listener such as the banner strip stays as it is.
void GoogleMobileAdsManager::OnlyHideDisplayOfBannerForShowBannerMax() {
  if (bannerView) Quietly([&] { bannerView->Hide(); });
  if (bannerViewNormal) Quietly([&] { bannerViewNormal->Hide(); });
}

// Sent even when the state is unchanged, so listeners must accept repeats of the same value.
void GoogleMobileAdsManager::CheckBannerStateChanged() { OnBannerStateChanged.Invoke(IsBannerVisible()); }

// ---------------------------------------------------------------- app-open ad

namespace {
std::unique_ptr<AppOpenAdManager>& AoaSlot() {
  // The slot itself is never freed, so no destructor runs for it at exit while other static
  // objects are going away. The manager inside can still be replaced through Reset.
  static auto* slot = new std::unique_ptr<AppOpenAdManager>();
  return *slot;
}
}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
  auto& s = AoaSlot();
  // Also makes the new manager after a Reset, so a reference kept from before a Reset must not be
  // used.
  if (!s) s = std::make_unique<AppOpenAdManager>();
  return *s;
}

void AppOpenAdManager::Reset() {
  // Destroying the manager expires alive_, which turns its outstanding callbacks into no-ops.
  // actionFullAds is static and has to be cleared separately.
  AoaSlot().reset();
  actionFullAds = nullptr;
}

void AppOpenAdManager::LoadAd() {
  // This is a plain object that wk::Ref cannot track, so the callbacks carry a weak_ptr to alive_
  // and test it before using `this`.
  std::weak_ptr<char> alive = alive_;
  Net().LoadAppOpen(Keys()->GetAOAAdMobId(), sdk::AdRequest{true, {}},
                    [this, alive](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::LoadAdError> error) {
                      if (alive.expired()) return;
                      // A failed load leaves the ad held so far in place and does not schedule
                      // another try.
                      if (error || !ad) {
                        wk::DeviceLog::Info("Qorin Log App open ad failed to load an ad with error : " +
                                            (error ? error->ToString() : std::string("none")));
                        return;
                      }
                      wk::DeviceLog::Info("Qorin Log App open ad loaded with response : " +
                                          ad->GetResponseInfo().ToString());
                      appOpenAd = ad;
                      ad->OnAdPaid.Add([](sdk::AdValue v) {
                        wk::DeviceLog::Info("Qorin AOA App open ad paid " + Paid(v) + ".");
                        BaseService::LogcatUtils::TrackPaidAdEventAdmob(v, "", "", "app_open");
                      });
                      ad->OnAdImpressionRecorded.Add(
                          [] { wk::DeviceLog::Info("Qorin AOA App open ad recorded an impression."); });
                      ad->OnAdClicked.Add([] { wk::DeviceLog::Info("Qorin AOA App open ad was clicked."); });
                      ad->OnAdFullScreenContentOpened.Add([this, alive] {
                        if (alive.expired()) return;
                        isShowingAd = true;
                        wk::DeviceLog::Info("Qorin AOA App open ad full screen content opened.");
                      });
                      ad->OnAdFullScreenContentClosed.Add([this, alive] {
                        if (alive.expired()) return;
                        // Lowered before the action runs, so an action that asks for an app-open
                        // ad again is not turned down by this flag.
                        isShowingAd = false;
                        LoadAd();
                        if (auto action = std::exchange(actionFullAds, nullptr)) action();
                        wk::DeviceLog::Info("Qorin AOA App open ad full screen content closed.");
                      });
                      ad->OnAdFullScreenContentFailed.Add([this, alive](sdk::AdError e) {
                        if (alive.expired()) return;
                        wk::DeviceLog::Info("Qorin AOA App open ad failed to open full screen content with error : " +
                                            e.ToString());
                        LoadAd();
                        if (auto action = std::exchange(actionFullAds, nullptr)) action();
                      });
                    });
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> actionDone) {
  std::weak_ptr<char> alive = alive_;
  // The whole decision is packed into one callable, so the flags, the settings and the ad are read
  // on the main thread whichever thread asked.
  auto decide = [this, alive, actionDone = std::move(actionDone)] {
    auto done = [&actionDone] {
      if (actionDone) actionDone();
    };
    // The manager may be replaced while the callable waits in the queue; the caller's action still
    // runs.
    if (alive.expired()) return done();
    const int aoa = RemoteConfigControl::Read(&RemoteConfigControl::appOpenAds).value;
    wk::DeviceLog::Info("+===============ShowAdIfAvailable: " + std::to_string(aoa));
    AdsManager* ads = AdsManager::instance.get();
    if (aoa == 0 || !ads || !ads->canShowAppOpenAds || !AdsManager::IsAdsEnable()) {
      wk::DeviceLog::Info("Qorin AOA Log Not Show AppOpen Ads");
      if (RemoteConfigControl* rc = RemoteConfigControl::I.get()) rc->isStart = false;
      return done();
    }
    // IsAdAvailable is asked again below, so an ad delivered within the LoadAd call can still be
    // shown. Otherwise the action runs at once and the ad is kept for a later call.
    if (!IsAdAvailable()) {
      LoadAd();
      wk::DeviceLog::Info("Qorin AOA not available");
    }
    // A stored NoAds value other than 0 blocks the show even when an ad is held.
    if (IsAdAvailable() && !isShowingAd && wk::KeyValueStore::Get().GetInt("NoAds", 0) == 0) {
      if (appOpenAd->CanShowAd()) {
        actionFullAds = actionDone;
        appOpenAd->Show();
      } else {
        done();
      }
      // From here the action belongs to the ad's end handlers or has already run; going on would
      // run it a second time.
      return;
    }
    wk::DeviceLog::Info("Qorin AOA not show");
    done();
  };
  if (wk::MainThreadDispatcher::IsMainThread()) decide();
  else wk::MainThreadDispatcher::Post(std::move(decide));
}

}  // namespace whiskers
