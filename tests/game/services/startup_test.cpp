// Start-up of the services: the analytics platform's check, consent gathering and what each
// lets start, and the analytics records read back from their JSON-lines files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/app.h"
#include "services_fixture.h"

namespace whiskers::testing {
namespace {

using sdk::AnalyticsClient;

class ServicesStartUpTest : public ServicesFixture {};

// One second is 60 frames. The first check succeeds, so no second one is started and the ready
// line appears once.
TEST_F(ServicesStartUpTest, APlatformReadyAtOnceStartsTheRemoteConfigurationWithinTheFirstSecond) {
  Start(1.0f);
  EXPECT_EQ(sdk::AnalyticsPlatform::checksStarted(), 1);
  EXPECT_TRUE(FirebaseManager::instance->isInitialized);
  EXPECT_EQ(wk::DeviceLog::Count("QorinFirebase is ready!"), 1);
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF RemoteConfig Initializing!"));
  EXPECT_TRUE(sdk::CrashReporter::reportsUncaughtExceptionsAsFatal());
}

TEST_F(ServicesStartUpTest, APlatformNeverReadyIsAskedSixtyTimesAndAdsStillWork) {
  // Zero means that no check ever finds the platform available. SetUp has already applied the
  // member's earlier value, so Fresh must run again to pass on the change.
  availableFromCheck = 0;
  Fresh();
  Start(0.5f);
  // Steps of a tenth of a second cover the 70 seconds in 700 frames instead of 4200. The time
  // reaches beyond the sixtieth check, so the count of 60 is the limit on attempts and not the end
  // of the run.
  Run(70, 1.0f / 10);
  EXPECT_EQ(sdk::AnalyticsPlatform::checksStarted(), 60);
  EXPECT_EQ(wk::DeviceLog::Count("QorinFirebase Could not resolve all Firebase dependencies: UnavailableOther"), 60);
  EXPECT_FALSE(wk::DeviceLog::Contains("QorinRemoteCF RemoteConfig Initializing!"));
  // The remote configuration did not start, so nothing replaced the ids. An offline fetch, by
  // contrast, empties them.
  EXPECT_FALSE(AdsKeysManager::instance()->INTER_ID_ADMOB.empty()) << "the scene ids stay";
  AdsManager::countAdsInter = 1;
  AdsManager::ShowInterAds([] {});
  EXPECT_EQ(AdsRig::Showing(), "inter");
}

TEST_F(ServicesStartUpTest, TwoChecksInFlightThatBothSucceedStartTheRemoteConfigurationOnce) {
  // Each check takes longer than the pause between two.
  checkDelay = 1.5f;
  Fresh();
  // The second check starts while the first is still waiting out its 1.5 seconds. When the first
  // succeeds no third is started, but the second still reports success, and that late answer must
  // not initialize or fetch again.
  Start(3);
  EXPECT_EQ(sdk::AnalyticsPlatform::checksStarted(), 2);
  EXPECT_EQ(wk::DeviceLog::Count("QorinRemoteCF RemoteConfig Initializing!"), 1);
  EXPECT_EQ(wk::DeviceLog::Count("QorinRemoteCF Fetching data..."), 1);
}

TEST_F(ServicesStartUpTest, TheServicesObjectHoldsEveryComponentOnceAndSurvivesScenes) {
  // AdsRig::Start is called directly because the test needs the node it returns, which the
  // fixture's Start does not pass on.
  wk::Node* services = AdsRig::Start();
  for (bool present : {services->GetComponent<AdsManager>() != nullptr, services->GetComponent<GoogleMobileAdsManager>() != nullptr,
                       services->GetComponent<AdsKeysManager>() != nullptr, services->GetComponent<AdmobPrivacy>() != nullptr,
                       services->GetComponent<RemoteConfigControl>() != nullptr,
                       services->GetComponent<AnalyticsManager>() != nullptr,
                       services->GetComponent<FirebaseManager>() != nullptr, services->GetComponent<AdjustPlatform>() != nullptr,
                       services->GetComponent<sdk::AttributionTrackerComponent>() != nullptr})
    EXPECT_TRUE(present);
  EXPECT_TRUE(services->keepAlive());
  EXPECT_TRUE(sdk::AttributionTracker::started());
  // A scene with a copy of a service component: the copy destroys its own object.
  wk::Node* copy = wk::World::Get().CreateNode("SceneServices");
  // The static instances must go on pointing at the first services node. If a copy took them over,
  // they would refer to an object about to be destroyed.
  copy->AddComponent<FirebaseManager>();
  copy->AddComponent<AnalyticsManager>();
  // The copies are counted after a few frames, which give the destruction time to take effect.
  Run(0.1f);
  EXPECT_EQ(wk::World::Get().FindComponents<FirebaseManager>().size(), 1u);
  EXPECT_EQ(FirebaseManager::instance->node(), services);
  EXPECT_EQ(AnalyticsManager::instance->node(), services);
}

// --- consent ---

class ConsentTest : public ServicesFixture {
 protected:
  // Reads the captured log, which keeps its lines until cleared. A test that starts the app twice
  // must clear it in between, or the first run's line answers for the second.
  bool AdsStarted() const { return wk::DeviceLog::Contains("MAX SDK Initialized"); }
};

TEST_F(ConsentTest, OutsideTheEuropeanAreaNoFormAndTheAdsStart) {
  Start();
  EXPECT_FALSE(sdk::ConsentForm::IsShowing());
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinDebugLog: LoadAndShowConsentFormIfRequired gather, Ads Available: True"));
  EXPECT_TRUE(AdsStarted());
}

TEST_F(ConsentTest, TheEuropeanFormIsShownAnsweredAndRemembered) {
  // Setting the member changes nothing by itself: Fresh copies it into the consent settings, and
  // it must do so before Start.
  region = "EEA";
  Fresh();
  Start();
  ASSERT_TRUE(sdk::ConsentForm::IsShowing());
  EXPECT_FALSE(AdsStarted()) << "nothing before the answer";
  ASSERT_TRUE(wk::UiPaths::Press("ConsentForm/btnConsent"));
  Run(0.5f);
  EXPECT_FALSE(sdk::ConsentForm::IsShowing());
  EXPECT_TRUE(AdsStarted());

  // Next start: the answer is kept in the save folder, no form.
  wk::DeviceLog::ClearCaptured();
  // The region is still EEA, as Restart applies the members again. The form stays away because of
  // the remembered answer, and the log was cleared, so AdsStarted speaks for this run.
  Restart();
  EXPECT_FALSE(sdk::ConsentForm::IsShowing());
  EXPECT_TRUE(AdsStarted());
}

TEST_F(ConsentTest, ATestDeviceInTheListGetsTheEuropeanFlow) {
  // The fixture's Start would step half a second of frames before the list could be filled. Here
  // the components exist first, the device id is added, and then the frames run. The region stays
  // "other", so the form can come only from the list.
  AdsRig::Start();
  AdmobPrivacy::instance()->listId = {sdk::ConsentInformation::Settings().deviceHashedId};
  Run(0.5f);
  EXPECT_TRUE(sdk::ConsentForm::IsShowing());
}

TEST_F(ConsentTest, DecliningStartsNeitherSdk) {
  region = "EEA";
  Fresh();
  Start();
  ASSERT_TRUE(wk::UiPaths::Press("ConsentForm/btnDoNotConsent"));
  Run(1);
  EXPECT_TRUE(wk::DeviceLog::Contains("Ads Available: False"));
  EXPECT_FALSE(AdsStarted());
  EXPECT_FALSE(sdk::Mediation().IsInitialized());
  // The ad network still starts by its own start-up setting and after the fetch attempt.
  EXPECT_GE(wk::DeviceLog::Count("Interstitial ad loaded with response"), 1);
}

TEST_F(ConsentTest, AFailedStatusUpdateStillStartsTheAdsAfterAnEarlierConsent) {
  // Writes the consent file as an earlier run would have left it. With the status update failing,
  // this kept answer is what allows the ads to start.
  ASSERT_TRUE(wk::Assets::WriteText(folder + "/consent.json", "{\"consent\": true}\n"));
  region = "EEA";
  updateFails = true;
  Fresh();
  Start();
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinDebugLog: OnConsentInfoUpdated null"));
  EXPECT_TRUE(AdsStarted());
}

TEST_F(ConsentTest, FormErrorsStartOverFiveTimesWithAGrowingWaitThenGiveUp) {
  region = "EEA";
  // Far more errors than there are attempts, so the form never loads in this part.
  formErrors = 100;
  Fresh();
  Start();
  Run(40, 1.0f / 10);
  // Six errors are the first attempt plus five retries. The 40 seconds give the growing waits time
  // to run out, and the single give-up line shows that nothing is tried after that.
  EXPECT_EQ(wk::DeviceLog::Count("QorinDebugLog: LoadAndShowConsentFormIfRequired error: "), 6);
  EXPECT_EQ(wk::DeviceLog::Count("gathering gives up for this run"), 1);
  EXPECT_EQ(AdmobPrivacy::instance()->formRetries(), AdmobPrivacy::kMaxFormRetries);
  EXPECT_FALSE(AdsStarted());

  // One error, then the form: it is shown after the first wait.
  wk::World::Reset();
  formErrors = 1;
  Fresh();
  // Half a second is shorter than the first wait, so the retry has not come yet. After one more
  // second it has, and as the single error is used up, the form appears.
  Start(0.5f);
  EXPECT_FALSE(sdk::ConsentForm::IsShowing());
  Run(1);
  EXPECT_TRUE(sdk::ConsentForm::IsShowing());
}

// --- analytics read back from the files ---

class AnalyticsFileTest : public ServicesFixture {
 protected:
  // Flushes both writers first, since records wait in memory and would be missing from the file.
  // The whole file is read on each call, so later results contain the earlier records too. A line
  // that is not valid JSON makes parse throw, which fails the test.
  std::vector<nlohmann::json> Lines(const char* file) {
    AnalyticsClient::Flush();
    sdk::AttributionTracker::Flush();
    std::ifstream in(folder + "/" + file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Picks records by event name in file order. A record without an "event" field counts as having
  // an empty name and is passed over.
  std::vector<nlohmann::json> Named(const std::string& event) {
    std::vector<nlohmann::json> out;
    for (auto& l : Lines("analytics.jsonl"))
      if (l.value("event", "") == event) out.push_back(l);
    return out;
  }
};

TEST_F(AnalyticsFileTest, RecordsCarryTypesTimeAndSessionAndWaitForAFlush) {
  // The argument types are spelled out because each record keeps a type name beside every value: a
  // std::string gives "string", an int64_t "int" and a double "double".
  AnalyticsClient::LogEvent("event_click_item", {{"item_click", std::string("FREEZE")}, {"level", std::int64_t{3}}, {"value", 0.5}});
  EXPECT_EQ(AnalyticsClient::pending(), 1u) << "batched in memory";
  const auto lines = Lines("analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["types"]["item_click"], "string");
  EXPECT_EQ(lines[0]["types"]["level"], "int");
  EXPECT_EQ(lines[0]["types"]["value"], "double");
  // The exact time can be compared because the tests run on a clock they set themselves.
  EXPECT_EQ(lines[0]["time"], "2024-03-10T12:00:00.000Z");
  EXPECT_EQ(lines[0]["session"], sdk::SessionId());
  // The app going to the background writes the batch.
  Start();
  AnalyticsClient::LogEvent("after_start");
  // No Flush is called here, so an empty batch after the pause shows that the pause itself wrote
  // it.
  wk::App::BroadcastPause(true);
  EXPECT_EQ(AnalyticsClient::pending(), 0u);
}

TEST_F(AnalyticsFileTest, LevelReportsAndRevenueAsTheBackendReadsThem) {
  // Winning level index 4.
  BaseService::LogcatUtils::LogEndLevel(4 + 1, "", true);
  BaseService::LogcatUtils::LogRePlayLevel(4 + 1, 1, "123456789", true);
  auto ends = Named(AnalyticsClient::kEventLevelEnd);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]["params"]["level"], "5");
  EXPECT_EQ(ends[0]["params"]["success"], "True");
  auto replays = Named("event_user_replay");
  ASSERT_EQ(replays.size(), 1u);
  EXPECT_EQ(replays[0]["params"]["level"], "5");
  // Watching an ad for the freeze booster.
  BaseService::LogcatUtils::LogEventCLickItem(4, "FREEZE", "Ads");
  auto clicks = Named("event_click_item");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["params"]["item_click"], "FREEZE");
  EXPECT_EQ(clicks[0]["params"]["type"], "Ads");
}

TEST_F(AnalyticsFileTest, NetworkRevenueGoesToAnalyticsAndTheTracker) {
  // The ad network gives revenue in millionths of a currency unit: 12345 / 1000000 = 0.012345.
  BaseService::LogcatUtils::TrackPaidAdEventAdmob(sdk::AdValue{12345, "EUR", 1}, "", "", "inter");
  auto impressions = Named("ad_impression_admob");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_DOUBLE_EQ(impressions[0]["params"]["value"].get<double>(), 0.012345);
  EXPECT_EQ(impressions[0]["params"]["currency"], "USD");
  auto revenue = Named("ad_revenue_sdk");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_FALSE(revenue[0]["params"].contains("level")) << "no level reported yet in this run";
  const auto tracked = Lines("attribution.jsonl");
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0]["ad_revenue"], "admob_sdk");
  EXPECT_EQ(tracked[0]["currency"], "EUR") << "the network's own currency";
  // The tracker's amount is compared with a tolerance, while the analytics value above has to
  // match as a double.
  EXPECT_NEAR(tracked[0]["amount"].get<double>(), 0.012345, 1e-7);

  // Reporting a level start makes later revenue records carry that level. The record written
  // before it has no level field at all, and the next one has the integer 6.
  BaseService::LogcatUtils::LogStartLevel(6);
  sdk::MediationAdInfo info;
  info.adFormat = "REWARDED";
  info.revenue = 0.02;
  info.networkName = "Net";
  info.adUnitIdentifier = "unit";
  BaseService::LogcatUtils::TrackPaidAdEventApplovinMax(info);
  revenue = Named("ad_revenue_sdk");
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(revenue[1]["params"]["level"], 6);
  EXPECT_EQ(revenue[1]["types"]["level"], "int");
  // The file is read again from its start, so the new record is the second one, at index 1.
  const auto tracked2 = Lines("attribution.jsonl");
  ASSERT_EQ(tracked2.size(), 2u);
  EXPECT_EQ(tracked2[1]["ad_revenue"], "applovin_max_sdk");
  EXPECT_EQ(tracked2[1]["network"], "Net");
}

TEST_F(AnalyticsFileTest, TheFirstPauseOfTheFirstRunIsTimedOnce) {
  Start();
  // Sets the clock 95 seconds after the start time, and the first pause reports that span as the
  // text "95". The second pause must add no record.
  clock->SetUtc(kStartUtc + std::chrono::seconds(95));
  wk::App::BroadcastPause(true);
  wk::App::BroadcastPause(false);
  wk::App::BroadcastPause(true);
  auto first = Named("times_per_first_section");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["params"]["timeplayed"], "95");
  EXPECT_TRUE(store().HasKey(AnalyticsManager::FIRSTTIME));
  // A later run sends nothing.
  Restart();
  // The stored first time marks this as a later run, so the count stays at the one record from the
  // first run.
  wk::App::BroadcastPause(true);
  EXPECT_EQ(Named("times_per_first_section").size(), 1u);
  ASSERT_TRUE(AnalyticsManager::instance->firstTimeOnTheGame);
  // The time read back from the store must format to the same text again, so nothing is lost
  // between saving and loading.
  EXPECT_EQ(AnalyticsManager::FormatTime(*AnalyticsManager::instance->firstTimeOnTheGame),
            store().GetString(AnalyticsManager::FIRSTTIME));
}

TEST_F(AnalyticsFileTest, TheManagersOperationsUseTheirEventNames) {
  Start();
  AnalyticsManager* a = AnalyticsManager::instance.get();
  a->LogLevelFailEvent(3, 2);
  // The argument is a suffix: "_2" is joined to "unlock_table" to form the event name.
  a->LogEventCheckPoint("_2");
  a->LogTimePlayGame("g", 40);
  a->SetUserproperties(7);
  auto fails = Named("level_fail");
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["params"]["failcount"], "2");
  EXPECT_EQ(Named("unlock_table_2").size(), 1u);
  auto played = Named("time_play_game");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0]["params"]["timeplayed"], 40) << "an integer";
  // ASSERT guards the next line, because back() on an empty list is undefined.
  ASSERT_FALSE(AnalyticsClient::userProperties().empty());
  EXPECT_EQ(AnalyticsClient::userProperties().back().second, "7");
}

}  // namespace
}  // namespace whiskers::testing
