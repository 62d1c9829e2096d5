/*
 * Checks a simulated ad layer in which a test chooses how rewarded and interstitial requests end,
 * then looks at whether the caller's callback ran and with what. Most outcomes settle inside the
 * request; Pending keeps the callback until FinishPendingAd runs it. AdsUtils passes its requests
 * on to AdsManager, so both share the interstitial count, and the first break of a run shows no ad
 * whatever the outcome set. The NoAds key in the store turns interstitials and banners off but
 * leaves rewarded ads working.
 */
#include <gtest/gtest.h>

#include <optional>

#include "sdk/ads_manager.h"
#include "sdk/ads_utils.h"
#include "sdk_fixture.h"

namespace whiskers {
namespace {

using BaseService::AdsUtils;
using testing::SdkFixture;

class AdsStandInTest : public SdkFixture {
 protected:
  // Result of one rewarded request: the code, or nullopt when the callback did not run.
  std::optional<int> Reward() {
    // The callback holds a reference to this local, so the helper suits requests that settle
    // before it returns. Tests that leave an ad pending keep the variable in their own scope.
    std::optional<int> got;
    AdsManager::ShowRewardVideo([&](int r) { got = r; });
    return got;
  }
  // True means that the callback ran during the call, so the game may go on; it does not mean that
  // an ad was shown.
  bool Inter() {
    bool done = false;
    AdsManager::ShowInterAds([&] { done = true; });
    return done;
  }
};

TEST_F(AdsStandInTest, NothingAvailableByDefault) {
  EXPECT_TRUE(Inter()) << "first break of the run";
  EXPECT_TRUE(Inter());
  EXPECT_TRUE(wk::DeviceLog::Contains("AppQorinLog ad not ready"));
  EXPECT_EQ(Reward(), AdsManager::ADS_RESULT_FAIL);
  // The first break counts as a request although it shows nothing.
  EXPECT_EQ(AdsManager::interRequests(), 2);
  EXPECT_EQ(AdsManager::rewardRequests(), 1);
  EXPECT_FALSE(AdsManager::HasPendingAd());
}

TEST_F(AdsStandInTest, RewardedOutcomes) {
  struct Case {
    AdsOutcome outcome;
    std::optional<int> result;
  };
  // An ad closed early gives no callback at all, which differs from the failure code sent when
  // nothing is available.
  for (Case c : {Case{AdsOutcome::NothingAvailable, AdsManager::ADS_RESULT_FAIL},
                 Case{AdsOutcome::Shown, AdsManager::ADS_RESULT_SUCCESS},
                 Case{AdsOutcome::ClosedEarly, std::nullopt}}) {
    AdsManager::SetRewardOutcome(c.outcome);
    EXPECT_EQ(Reward(), c.result) << static_cast<int>(c.outcome);
  }
}

TEST_F(AdsStandInTest, PendingAdHoldsItsCallerUntilClosed) {
  AdsManager::SetRewardOutcome(AdsOutcome::Pending);
  std::optional<int> got;
  AdsManager::ShowRewardVideo([&](int r) { got = r; });
  EXPECT_FALSE(got);
  ASSERT_TRUE(AdsManager::HasPendingAd());
  // A second request while the ad is up finds nothing ready.
  EXPECT_EQ(Reward(), AdsManager::ADS_RESULT_FAIL);
  AdsManager::FinishPendingAd();
  EXPECT_EQ(got, AdsManager::ADS_RESULT_SUCCESS);
  EXPECT_FALSE(AdsManager::HasPendingAd());

  AdsManager::SetInterOutcome(AdsOutcome::Pending);
  EXPECT_TRUE(Inter()) << "the first break never shows";
  bool done = false;
  AdsManager::ShowInterAds([&] { done = true; });
  EXPECT_FALSE(done);
  AdsManager::FinishPendingAd();
  EXPECT_TRUE(done);
}

TEST_F(AdsStandInTest, CallbackMayAskForTheNextAd) {
  AdsManager::SetRewardOutcome(AdsOutcome::Pending);
  int calls = 0;
  AdsManager::ShowRewardVideo([&](int) {
    ++calls;
    AdsManager::ShowRewardVideo([&](int) { ++calls; });
  });
  // The finished ad has to be released before its callback runs. Otherwise the chained request
  // would be refused, or cleared together with the old one.
  AdsManager::FinishPendingAd();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(AdsManager::HasPendingAd()) << "the chained request is on screen now";
  AdsManager::FinishPendingAd();
  EXPECT_EQ(calls, 2);
}

TEST_F(AdsStandInTest, NoAdsStopsInterstitialsButNotRewarded) {
  wk::KeyValueStore::Get().SetInt("NoAds", 1);
  EXPECT_FALSE(AdsManager::IsAdsEnable());
  AdsManager::SetInterOutcome(AdsOutcome::Pending);
  AdsManager::SetRewardOutcome(AdsOutcome::Shown);
  // Uses up the first break. The next one would stay pending if NoAds did not stop it.
  Inter();
  EXPECT_TRUE(Inter());
  EXPECT_TRUE(wk::DeviceLog::Contains("AppQorinLog: check_noads_True"));
  EXPECT_FALSE(AdsManager::HasPendingAd());
  EXPECT_EQ(Reward(), AdsManager::ADS_RESULT_SUCCESS);
}

TEST_F(AdsStandInTest, FacadeForwardsAndLogsBanners) {
  AdsManager::SetRewardOutcome(AdsOutcome::Shown);
  std::optional<int> got;
  AdsUtils::ShowRewardWithBackFill([&](int r) { got = r; });
  EXPECT_EQ(got, AdsManager::ADS_RESULT_SUCCESS);
  bool done = false;
  AdsUtils::ShowInterstitialAdsWithBackFill([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(AdsManager::countAdsInter, 1);

  AdsUtils::LoadAndShowBannerCollapsible(true);
  EXPECT_TRUE(AdsUtils::isBannerCollapseShow());
  AdsUtils::HideAndDestroyBannerCollapsible();
  EXPECT_FALSE(AdsUtils::isBannerCollapseShow());
  ASSERT_EQ(AdsUtils::bannerLog().size(), 2u);
  EXPECT_EQ(AdsUtils::bannerLog()[0], "LoadAndShowBannerCollapsible(True)");
  EXPECT_TRUE(wk::DeviceLog::Contains("LoadAndShowBannerCollapsible(True)"));

  wk::KeyValueStore::Get().SetInt("NoAds", 1);
  AdsUtils::LoadAndShowBannerCollapsible(true);
  EXPECT_FALSE(AdsUtils::isBannerCollapseShow()) << "no banner once ads are removed";
}

}  // namespace
}  // namespace whiskers
