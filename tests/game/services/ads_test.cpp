// The ad call contract and its policy on the simulated SDKs: what each request shows and when
// its caller goes on, the interval, the fallbacks, the back-off, the app-open decision, banners
// and the ads modes.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../progress/progress_fixture.h"
#include "ads_rig.h"
#include "engine/app.h"
#include "engine/font.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/time.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/ads_utils.h"
#include "game/services/remote_config_control.h"
#include "sdk/analytics_client.h"
#include "sdk/mediation_sdk.h"

namespace whiskers::testing {
namespace {

using sdk::AdFormat;

// Drives the ad services on simulated SDKs and checks which ad a request puts on screen and when
// its caller goes on. SetUp applies the instant ad settings; a test then adjusts formats, calls
// Start and steps frames with Run. `ads` and `net` are null until Start fills them. Inter and
// Reward hand back a shared result that the callback writes, so a test can tell an answered caller
// from a waiting one. Table tests that need a clean state for each case reset the world, apply the
// settings and call Start again.
class AdsTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    wk::Platform::Reset();
    sdk::AnalyticsClient::Clear();
    AdsRig::Instant();
  }

  /// The services, run until both SDKs have started and loaded what they load.
  void Start() {
    AdsRig::Start();
    // One second is ample, since the rig sets the start and load delays to 0 and the answers come
    // within a few frames.
    Run(1.0f);
    ads = AdsManager::instance.get();
    net = GoogleMobileAdsManager::instance.get();
    ASSERT_TRUE(ads && net);
  }
  void Frame(float dt = 1.0f / 60) { wk::World::Get().Frame(dt); }
  // Adding 0.5f rounds to the nearest whole number of frames, so float error cannot drop one:
  // Run(0.1f) steps 6 frames and Run(0.25f) steps 15. Less than half a frame, or a negative time,
  // steps none.
  void Run(float seconds, float dt = 1.0f / 60) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) Frame(dt);
  }
  template <class F>
  bool RunUntil(F pred, float limit = 5) {
    // The predicate is tested before each frame, so one that already holds costs no frame. The
    // default limit allows 300 frames, with a last test after the final one.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  /// One interstitial request; true once its caller has gone on.
  std::shared_ptr<bool> Inter() {
    // The callback keeps its own reference to the flag, so a late answer still has somewhere to
    // write after the test has dropped the returned pointer.
    auto done = std::make_shared<bool>(false);
    AdsManager::ShowInterAds([done] { *done = true; });
    return done;
  }
  /// One rewarded request; holds the result once its caller has gone on.
  std::shared_ptr<std::optional<int>> Reward() {
    // An empty optional means that the caller has not been answered, which is not the same as an
    // answer of ADS_RESULT_FAIL.
    auto got = std::make_shared<std::optional<int>>();
    AdsManager::ShowRewardVideo([got](int r) { *got = r; });
    return got;
  }
  /// Placements of the ad events named `event`, in order.
  static std::vector<std::string> Placements(const std::string& event) {
    std::vector<std::string> out;
    for (const auto& e : sdk::AnalyticsClient::events())
      if (e.name == event) out.push_back(e.Param("placement"));
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  AdsManager* ads = nullptr;
  GoogleMobileAdsManager* net = nullptr;
};

TEST_F(AdsTest, FirstInterstitialOfTheRunGoesOnAtOnceTheSecondShowsUntilClosed) {
  Start();
  auto first = Inter();
  EXPECT_TRUE(*first) << "at once";
  EXPECT_EQ(AdsRig::Showing(), "");
  auto second = Inter();
  ASSERT_EQ(AdsRig::Showing(), "inter");
  EXPECT_TRUE(wk::DeviceLog::Contains("AppQorinLog ad ready, show ad"));
  Run(2);
  EXPECT_FALSE(*second) << "the caller waits for the ad";
  ASSERT_TRUE(AdsRig::Close());
  Run(0.1f);
  EXPECT_TRUE(*second);
  EXPECT_TRUE(Has(Placements("inter_ad"), "InterstitialAdClosedEvent"));
  EXPECT_TRUE(Has(Placements("inter_ad"), "InterstitialAdClosedEvent_")) << "every caller passes an empty position";
  // The first request is counted too, although it showed nothing. That is why other tests set the
  // count to 1 when they want their first request to show an ad.
  EXPECT_EQ(AdsManager::countAdsInter, 2);
}

TEST_F(AdsTest, IntervalAfterAnInterstitialHoldsTheNextOneForCappingSeconds) {
  struct Case {
    float after;
    bool shows;
  };
  // The two waits lie on either side of the default interval: after 10 s the request goes on
  // without an ad, after 16 s it shows one.
  for (Case c : {Case{10, false}, Case{16, true}}) {
    SCOPED_TRACE(c.after);
    wk::World::Reset();
    AdsRig::Instant();
    Start();
    AdsManager::countAdsInter = 1;
    Inter();
    ASSERT_EQ(AdsRig::Showing(), "inter");
    ASSERT_TRUE(AdsRig::Close());
    Run(c.after);
    // Drops what this case has logged so far, so that "miss time" can come only from the next
    // request.
    wk::DeviceLog::ClearCaptured();
    auto next = Inter();
    EXPECT_EQ(AdsRig::Showing() == "inter", c.shows);
    EXPECT_EQ(*next, !c.shows);
    EXPECT_EQ(wk::DeviceLog::Contains("miss time"), !c.shows);
    if (c.shows) AdsRig::Close();
  }
}

TEST_F(AdsTest, RemoteCappingSetsTheIntervalLength) {
  Start();
  // The default interval is over after 16 s, so a flag that is still false at 20 s shows that the
  // 30 is in use. The second wait brings the total to 30.5 s, just past the new length.
  RemoteConfigControl::I->capping_ads.value = 30;
  AdsManager::countAdsInter = 1;
  Inter();
  AdsRig::Close();
  Run(20);
  EXPECT_FALSE(ads->doneAdsInterval);
  Run(10.5f);
  EXPECT_TRUE(ads->doneAdsInterval);
}

TEST_F(AdsTest, RewardedWithNothingLoadedAnywhereAnswersZeroAtOnce) {
  // All three formats have to be empty, because a rewarded request falls back to the mediation
  // interstitial and then to the one from the ad network. They are emptied before Start so that
  // the first loads already find nothing.
  for (auto f : {AdFormat::rewarded, AdFormat::inter, AdFormat::backfill}) AdsRig::Format(f).fill = 0;
  Start();
  auto got = Reward();
  EXPECT_EQ(*got, AdsManager::ADS_RESULT_FAIL);
  EXPECT_EQ(AdsRig::Showing(), "");
  const auto placements = Placements("reward_ad");
  ASSERT_GE(placements.size(), 2u);
  // Read from the end of the list, which may also hold earlier placements. The event that names
  // the connection comes just before the plain one.
  EXPECT_EQ(placements[placements.size() - 2], "RewardedVideoAdNotReady_InternetReady");
  EXPECT_EQ(placements.back(), "RewardedVideoAdNotReady");

  wk::Platform::SetReachable(false);
  Reward();
  EXPECT_TRUE(Has(Placements("reward_ad"), "RewardedVideoAdNotReady_InternetNotReady"));
}

TEST_F(AdsTest, RewardedPaysOnlyWhenWatchedToItsRewardAndNeverTwice) {
  // With the reward at 15 s, the first viewing stops one second short at 14 s and the second goes
  // just past it at 15.1 s.
  AdsRig::Instant(/*rewardedSeconds=*/15);
  Start();
  // Closed early: no reward, and the caller never hears back.
  auto early = Reward();
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  Run(14);
  ASSERT_TRUE(AdsRig::Close());
  Run(2);
  EXPECT_FALSE(*early);

  auto watched = Reward();
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  Run(15.1f);
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinAppLog Reward Received"));
  EXPECT_FALSE(*watched) << "not before the close";
  ASSERT_TRUE(AdsRig::Close());
  Run(0.1f);
  EXPECT_FALSE(*watched) << "0.2 s of real time after the close";
  // Brings the time since the close to 0.25 s. The check at 0.1 s came before the 0.2 s wait was
  // over, and this one comes after it.
  Run(0.15f);
  EXPECT_EQ(*watched, AdsManager::ADS_RESULT_SUCCESS);

  // A stray reward and close from the SDK later pay nobody again.
  *watched = std::nullopt;
  sdk::Mediation().OnRewardedAdReceivedRewardEvent.Invoke("x", {}, {});
  // Both events are sent, since the real payment above also needed a reward followed by a close.
  // With no request waiting, the result must stay empty.
  sdk::Mediation().Rewarded.OnAdHiddenEvent.Invoke("x", {});
  Run(0.5f);
  EXPECT_FALSE(*watched);
}

TEST_F(AdsTest, RewardedThatFailsToDisplayNeverCallsBack) {
  // Only the display fails. The ad still loads, so the request gets as far as showing it and does
  // not turn to a fallback.
  AdsRig::Format(AdFormat::rewarded).failDisplay = 1;
  Start();
  auto got = Reward();
  Run(1);
  EXPECT_FALSE(*got);
  EXPECT_TRUE(Has(Placements("reward_ad"), "RewardedVideoAdShowFailedEvent"));
  // A show that failed must not leave app-open ads held back, even though the caller is never
  // answered.
  EXPECT_TRUE(ads->canShowAppOpenAds);
}

TEST_F(AdsTest, RewardedFallsBackToAnInterstitialAndPaysOne) {
  struct Case {
    const char* name;
    AdFormat offFirst;  // also empty: the rewarded ad itself
    const char* shown;
  };
  // The first case names the rewarded format again, so only that one is empty and the mediation
  // interstitial shows. In the second, rewarded and inter are both empty, which leaves the one
  // from the network.
  for (Case c : {Case{"mediation interstitial", AdFormat::rewarded, "inter"},
                 Case{"network interstitial", AdFormat::inter, "backfill"}}) {
    SCOPED_TRACE(c.name);
    wk::World::Reset();
    AdsRig::Instant();
    AdsRig::Format(AdFormat::rewarded).fill = 0;
    AdsRig::Format(c.offFirst).fill = 0;
    Start();
    auto got = Reward();
    ASSERT_EQ(AdsRig::Showing(), c.shown);
    EXPECT_TRUE(Has(Placements("reward_ad"), "RewardedVideoAdNotReady"));
    ASSERT_TRUE(AdsRig::Close());
    // A tenth of a second is enough here, as a fallback ad answers sooner after its close than a
    // rewarded ad, which waits 0.2 s.
    Run(0.1f);
    EXPECT_EQ(*got, AdsManager::ADS_RESULT_SUCCESS);
  }
}

TEST_F(AdsTest, InterstitialFallsBackToTheNetworkThenToNothing) {
  AdsRig::Format(AdFormat::inter).fill = 0;
  Start();
  AdsManager::countAdsInter = 1;
  auto backfill = Inter();
  ASSERT_EQ(AdsRig::Showing(), "backfill");
  EXPECT_TRUE(Has(Placements("inter_ad"), "InterstitialNotReady_InternetReady"));
  EXPECT_TRUE(wk::DeviceLog::Contains("GoogleMobileAdsManager Show Backfill Inter"));
  EXPECT_FALSE(*backfill);
  ASSERT_TRUE(AdsRig::Close());
  Run(0.1f);
  EXPECT_TRUE(*backfill);
  EXPECT_FALSE(ads->doneAdsInterval) << "a network close starts the interval too";

  // Nothing left to show once the interval is over: the caller goes on at once.
  AdsRig::Format(AdFormat::backfill).fill = 0;
  // Gets past the interval that the network close started. Without this wait the interval alone
  // would let the caller go on, and the test would say nothing about empty formats.
  Run(16);
  auto none = Inter();
  EXPECT_TRUE(*none);
  EXPECT_EQ(AdsRig::Showing(), "");
}

TEST_F(AdsTest, AnExceptionInTheRequestCompletesTheCallerOnce) {
  AdsRig::Format(AdFormat::inter).raise = 1;
  Start();
  AdsManager::countAdsInter = 1;
  int calls = 0;
  AdsManager::ShowInterAds([&] { ++calls; });
  // No frame is run before this check, so the caller has to be completed inside ShowInterAds
  // itself.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(AdsManager::actionFullAds) << "no later close can complete it again";
}

TEST_F(AdsTest, DisplayFailureOfAnInterstitialCompletesItsCaller) {
  AdsRig::Format(AdFormat::inter).failDisplay = 1;
  Start();
  AdsManager::countAdsInter = 1;
  auto done = Inter();
  // The failure is not known within the call. It arrives in a later frame, and the caller waits
  // until then.
  EXPECT_FALSE(*done);
  Run(0.1f);
  EXPECT_TRUE(*done);
  EXPECT_TRUE(Has(Placements("inter_ad"), "InterstitialAdShowFailedEvent"));
}

TEST_F(AdsTest, LoadFailuresBackOffTwoFourEightUpToSixtyFourSeconds) {
  AdsRig::Format(AdFormat::inter).failLoad = 1;
  std::vector<double> failedAt;
  // The listener is added before Start so that it catches the very first failure, from which the
  // first gap is measured.
  sdk::Mediation().Interstitial.OnAdLoadFailedEvent.Add(
      [&](const std::string&, const sdk::MediationErrorInfo&) { failedAt.push_back(wk::Time::time); });
  Start();
  // Steps of 0.05 s keep this long run to 4000 frames, and the 0.2 s tolerance below leaves room
  // for a few such steps.
  Run(200, 1.0f / 20);
  ASSERT_GE(failedAt.size(), 8u);
  // Seven gaps need eight failures, and they add up to 190 s, which fits in the 200 s run. The
  // wait doubles from 2 s and stays at 64 s from the sixth retry on.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NEAR(failedAt[i + 1] - failedAt[i], expected[i], 0.2) << "retry " << i + 1;
  EXPECT_TRUE(Has(Placements("inter_ad"), "InterstitialAdLoadFailedEvent"));
  // A load that works again starts the count over.
  AdsRig::Format(AdFormat::inter).failLoad = 0;
  // Longer than the longest wait of 64 s, so the next retry falls inside this run whenever the
  // last failure was.
  Run(70, 1.0f / 20);
  EXPECT_EQ(ads->interstitialRetryAttempt, 0);
}

TEST_F(AdsTest, AppOpenAdOnReturnUnlessAnInterstitialCausedTheLeave) {
  Start();
  wk::App::BroadcastPause(true);
  // The decision is made in the call that reports the return: the ad is already up on the next
  // line, with no frame between.
  wk::App::BroadcastPause(false);
  ASSERT_EQ(AdsRig::Showing(), "appopen") << "the scene lets app-open ads show from the start";
  EXPECT_TRUE(wk::DeviceLog::Contains("Qorin Log: Pause False __ True, False, False"));
  ASSERT_TRUE(AdsRig::Close());
  Run(0.2f);

  // An interstitial was tapped through: the way back shows no app-open ad.
  AdsManager::countAdsInter = 1;
  Inter();
  ASSERT_EQ(AdsRig::Showing(), "inter");
  Run(0.1f);
  ASSERT_TRUE(wk::UiPaths::Press("AdOverlay/btnAction"));
  AdsRig::Close();
  Run(0.2f);
  // The general permission is back on by now, so it is not what holds back the ad on the return
  // below.
  EXPECT_TRUE(ads->canShowAppOpenAds);
  wk::App::BroadcastPause(true);
  wk::App::BroadcastPause(false);
  EXPECT_EQ(AdsRig::Showing(), "");
  EXPECT_FALSE(AppOpenAdManager::Instance().pauseByShowingInter) << "cleared on that return";
  // The next return does.
  wk::App::BroadcastPause(true);
  wk::App::BroadcastPause(false);
  EXPECT_EQ(AdsRig::Showing(), "appopen");
}

TEST_F(AdsTest, AfterANetworkEndedRequestNoAppOpenUntilTheMediationSideEndsOne) {
  AdsRig::Format(AdFormat::inter).fill = 0;
  AdsRig::Format(AdFormat::backfill).fill = 0;
  Start();
  AdsManager::countAdsInter = 1;
  Inter();  // ends on the network side with nothing shown
  // With this flag false, the end of a request on the network side leaves canShowAppOpenAds off,
  // and the return below shows nothing.
  ASSERT_FALSE(net->affectedToAOA);
  EXPECT_FALSE(ads->canShowAppOpenAds);
  wk::App::BroadcastPause(true);
  wk::App::BroadcastPause(false);
  EXPECT_EQ(AdsRig::Showing(), "");
  EXPECT_TRUE(wk::DeviceLog::Contains("Qorin Log: Pause False __ False"));

  // A rewarded request that ends on the mediation side allows them again.
  auto got = Reward();
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  // The rig's reward takes 1 s, so 1.1 s earns it. The 0.3 s after the close covers the 0.2 s wait
  // before the caller is answered.
  Run(1.1f);
  AdsRig::Close();
  Run(0.3f);
  ASSERT_TRUE(*got);
  wk::App::BroadcastPause(true);
  wk::App::BroadcastPause(false);
  EXPECT_EQ(AdsRig::Showing(), "appopen");
}

TEST_F(AdsTest, AppOpenSwitchedOffRemotelyCallsBackAtOnce) {
  Start();
  RemoteConfigControl::I->appOpenAds.value = 0;
  bool done = false;
  AppOpenAdManager::Instance().ShowAdIfAvailable([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(wk::DeviceLog::Contains("Qorin AOA Log Not Show AppOpen Ads"));
  EXPECT_FALSE(RemoteConfigControl::I->isStart);
  EXPECT_EQ(AdsRig::Showing(), "");
}

TEST_F(AdsTest, WhatTheAdsModesAndNoAdsSwitchOff) {
  struct Case {
    const char* name;
    AdsMode mode;
    bool noAds;
    std::optional<int> rewarded;  // the answer; nullopt: an ad is up
    bool interShows;
    bool banners;
  };
  // Test mode: the ad network keeps its sample units once the remote configuration (offline here)
  // has emptied its ids.
  const Case cases[] = {
      {"enabled", AdsMode::TestMode, false, std::nullopt, true, true},
      {"disabled", AdsMode::Disable, false, AdsManager::ADS_RESULT_SUCCESS, false, false},
      {"no ads bought", AdsMode::TestMode, true, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wk::World::Reset();
    AdsRig::Instant();
    // The purchase and the ads mode are both set before Start, so that the services come up under
    // them.
    store().SetInt("NoAds", c.noAds ? 1 : 0);
    // Keys() makes the key manager if there is none yet, which lets the mode be changed before the
    // other services exist.
    AdsRig::Keys()->adsMode = c.mode;
    Start();
    int stateEvents = 0;
    net->OnBannerStateChanged.Add([&](bool) { ++stateEvents; });
    BaseService::AdsUtils::LoadAndShowBannerCollapsible(true);
    Run(0.2f);
    EXPECT_EQ(sdk::AdBannerViews::OnScreen() == "collapsible", c.banners);
    EXPECT_EQ(stateEvents > 0, c.banners) << "no state event when no banner may be shown";

    auto got = Reward();
    // Where an ad is expected, both sides are empty: the ad is up and the caller is unanswered. In
    // Disable mode the request is answered with ADS_RESULT_SUCCESS at once and no ad shows.
    EXPECT_EQ(*got, c.rewarded);
    if (!c.rewarded) AdsRig::Close();
    // Waits out the default interval, so that an interstitial held back below is due to the mode
    // or the purchase.
    Run(16);
    AdsManager::countAdsInter = 1;
    auto done = Inter();
    EXPECT_EQ(AdsRig::Showing() == "inter", c.interShows);
    EXPECT_EQ(*done, !c.interShows);
    if (c.noAds) {
      EXPECT_TRUE(wk::DeviceLog::Contains("AppQorinLog: check_noads_True"));
    }
    // Harmless in the cases that show no interstitial, as Close only returns false when there is
    // nothing to press.
    AdsRig::Close();
  }
}

TEST_F(AdsTest, NetworkBannersShowOneAtATimeAndReportTheirState) {
  Start();
  std::vector<bool> states;
  net->OnBannerStateChanged.Add([&](bool visible) { states.push_back(visible); });
  net->LoadBanner();
  Run(0.2f);
  EXPECT_EQ(sdk::AdBannerViews::OnScreen(), "");
  // Forgets the events from loading, so the checks below see only those caused by showing and
  // hiding.
  states.clear();

  net->ShowBannerCollapsible();
  Run(0.1f);
  EXPECT_EQ(sdk::AdBannerViews::OnScreen(), "collapsible");
  net->ShowBannerNormal();
  Run(0.1f);
  EXPECT_EQ(sdk::AdBannerViews::OnScreen(), "normal") << "showing one hides the other";
  EXPECT_FALSE(net->isBannerCollapseShow);
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states.back());

  // The mediation banner takes the place without touching the network flags.
  ads->ShowBanner();
  Run(0.1f);
  EXPECT_EQ(sdk::AdBannerViews::OnScreen(), "mediation");
  EXPECT_TRUE(net->isBannerNormalShow);

  ads->HideAllBanner();
  Run(0.1f);
  EXPECT_EQ(sdk::AdBannerViews::OnScreen(), "");
  // Hiding is reported through the event as well, so a listener that keeps only the last value
  // ends on false.
  EXPECT_FALSE(states.back());
  EXPECT_FALSE(ads->IsAdmobBannerVisible());
}

TEST_F(AdsTest, CollapsibleBannerThatFailsHandsOverToTheMediationBanner) {
  Start();  // the mediation banner is made, loaded and hidden
  // Set after Start so that only loads from here on fail, and the fallback banner is already there
  // to take over.
  AdsRig::Format(AdFormat::banner).failLoad = 1;
  BaseService::AdsUtils::LoadAndShowBannerCollapsible(true);
  Run(0.2f);
  EXPECT_TRUE(wk::DeviceLog::Contains("GoogleMobileAdsManager LoadBannerCollapsible Fail: "));
  EXPECT_EQ(sdk::AdBannerViews::OnScreen(), "mediation");
}

TEST_F(AdsTest, WhileAnAdIsUpGameTimeStandsStill) {
  Start();
  auto got = Reward();
  ASSERT_EQ(AdsRig::Showing(), "rewarded");
  Frame();  // game time holds from the frame after the ad went up
  const double before = wk::Time::time;
  // Run counts frames and not game time, so the overlay gets its half second while Time::time must
  // not move at all.
  Run(0.5f);
  EXPECT_DOUBLE_EQ(wk::Time::time, before);
  AdsRig::Close();
  Run(0.5f);
  EXPECT_GT(wk::Time::time, before);
}

// Every line of the card stays inside its box, through each countdown: a wrapped line spills
// over the progress bar below it.
TEST_F(AdsTest, EveryCardLineFitsItsBoxThroughTheCountdown) {
  Start();
  ASSERT_TRUE(wk::Font::Available());
  for (AdFormat f : {AdFormat::inter, AdFormat::rewarded, AdFormat::appopen, AdFormat::backfill}) {
    SCOPED_TRACE(sdk::FormatName(f));
    sdk::FullScreenAdSpec spec;
    spec.format = f;
    spec.kind = f == AdFormat::rewarded ? "Rewarded video" : f == AdFormat::appopen ? "App open" : "Interstitial";
    spec.network = f == AdFormat::backfill ? "ad network" : "mediation";
    // The rewarded card can be closed from the start and counts down to a reward at 15 s. The
    // others count down 5 s to their close button and have no reward, which is passed as -1.
    spec.closableAfter = f == AdFormat::rewarded ? 0 : 5;
    spec.rewardAfter = f == AdFormat::rewarded ? 15 : -1;
    ASSERT_TRUE(sdk::AdOverlay::Present(spec));
    // The times sample the card at the start, during the countdowns, and just after each ends: 5.5
    // s is past the 5 s close delay and 15.5 s is past the reward.
    for (float t : {0.0f, 1.0f, 5.5f, 15.5f}) {
      // Runs only what is left, because the card keeps its age between samples: going from 1 s to
      // 5.5 s takes about 4.5 s more.
      Run(t - sdk::AdOverlay::ShownFor());
      std::vector<wk::Text*> texts;
      wk::World::Get().FindNode("AdOverlay")->GetComponentsInChildren(texts);
      for (wk::Text* text : texts) {
        auto* rect = text->node()->GetComponent<wk::UIRect>();
        if (!rect || text->text.empty()) continue;
        // Comparing heights is enough, since a line too wide for its box wraps and so needs more
        // height.
        EXPECT_LE(text->PreferredSize().y, rect->size.y + 1) << t << " s: \"" << text->text << "\"";
      }
    }
    // The card has to be gone before the next format is presented, or FindNode could return the
    // old one.
    sdk::AdOverlay::Dismiss();
    Run(0.1f);
  }
}

TEST_F(AdsTest, AdUnitIdsAndModes) {
  Start();
  AdsKeysManager* keys = AdsKeysManager::instance();
  EXPECT_EQ(keys->MaxSdkKey().size(), 86u) << "the key comes from the config file";
  keys->adsMode = AdsMode::TestMode;
  EXPECT_EQ(keys->GetBannerAdMobId(), "ca-app-pub-3940256099942544/2435281174");
  EXPECT_EQ(keys->GetBannerCollapsibleAdMobId(), "ca-app-pub-3940256099942544/2435281174");
  EXPECT_EQ(keys->GetInterstitialAdMobId(), "/6499/example/interstitial");
  EXPECT_EQ(keys->GetAOAAdMobId(), "/6499/example/app-open");
  EXPECT_EQ(keys->GetNativeAdmobAdMobId(), "ca-app-pub-3940256099942544/2247696110");
  keys->adsMode = AdsMode::Enable;
  EXPECT_EQ(keys->GetBannerAdMobId(), keys->BANNER_ID_ADMOB);

  RemoteConfigControl* rc = RemoteConfigControl::I.get();
  // Only the value 1 switches the rewarded ad on. Trying 2 as well catches a check that accepts
  // any nonzero value.
  for (int v : {0, 1, 2}) {
    rc->reward_enable.value = v;
    EXPECT_EQ(keys->IsRewardMaxEnable(), v == 1) << v;
  }
  keys->rewardedMaxId.clear();
  EXPECT_FALSE(keys->IsRewardMaxEnable());

  // Empty ids are written through and not skipped, to the plain and the _IOS fields alike.
  keys->SetIdAdmob(AdmobId{});
  for (const std::string* id : {&keys->AOA_ID_ADMOB, &keys->INTER_ID_ADMOB, &keys->BANNER_ID_ADMOB,
                                &keys->BANNER_ID_ADMOB_COLLAPSIBLE, &keys->NATIVE_ID_ADMOB, &keys->AOA_ID_ADMOB_IOS,
                                &keys->INTER_ID_ADMOB_IOS, &keys->BANNER_ID_ADMOB_IOS,
                                &keys->BANNER_ID_ADMOB_COLLAPSIBLE_IOS, &keys->NATIVE_ID_ADMOB_IOS})
    EXPECT_TRUE(id->empty());
  keys->SetIdAdmob(AdmobId{"i", "b", "a", "n"});
  // The letters go in as interstitial, banner, app open and native, so the fields joined in that
  // order spell "iban". Reading the collapsible banner and the _IOS native id shows that one value
  // fills several fields.
  EXPECT_EQ(keys->INTER_ID_ADMOB + keys->BANNER_ID_ADMOB_COLLAPSIBLE + keys->AOA_ID_ADMOB + keys->NATIVE_ID_ADMOB_IOS,
            "iban");
}

TEST_F(AdsTest, ASecondAdsManagerDestroysItself) {
  Start();
  wk::Node* extra = wk::World::Get().CreateNode("Scene copy");
  extra->AddComponent<AdsManager>();
  // The extra manager gets a frame in which to find the first one and remove itself. `instance`
  // must still point to the manager that Start found.
  Frame();
  EXPECT_EQ(AdsManager::instance.get(), ads);
  EXPECT_EQ(wk::World::Get().FindComponents<AdsManager>().size(), 1u);
}

}  // namespace
}  // namespace whiskers::testing
