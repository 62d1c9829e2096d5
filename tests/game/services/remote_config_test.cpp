// The remote configuration against a loopback server: offline defaults, a fetch that stores all
// fourteen values for the next run, a remote interval, throttling, a malformed answer and a
// server that never answers.
#include <gtest/gtest.h>

#include "services_fixture.h"

namespace whiskers::testing {
namespace {

// capping_ads and aoa_enable differ here from the defaults of 15 and 1, so a later read shows
// whether this answer arrived. data_level is a string that itself holds JSON, hence the escaped
// quotes: parsed, it is the text {"data":[]}, and it is stored as that text.
const char* kRemote = R"({"aoa_enable": 0, "showAOAWhenStart": 0, "capping_ads": 30, "inter_enable": 0,
  "banner_enable": 0, "reward_enable": 2, "mrec_enable": 0, "native_enable": 0, "load_collap": 0,
  "id_banner": "ca-app-pub-1/banner", "id_inter": "ca-app-pub-1/inter", "id_aoa": "ca-app-pub-1/aoa",
  "id_native": "ca-app-pub-1/native", "data_level": "{\"data\":[]}"})";

class RemoteConfigTest : public ServicesFixture {};

// With an empty address the fetch fails, yet the end of the attempt still hands the current ids to
// the ad keys. No id was ever stored, so the keys end up empty.
TEST_F(RemoteConfigTest, FirstRunOfflineKeepsTheDefaultsAndEmptiesTheNetworkIds) {
  client().SetAddress("");
  Start();
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Fetch encountered an error."));
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Fetch failed for unknown reason"));
  EXPECT_TRUE(wk::DeviceLog::Contains("Fetch Data Complete And SEt id Admob"));
  EXPECT_EQ(rc()->capping_ads.value, 15);
  EXPECT_EQ(rc()->appOpenAds.value, 1);
  // A failed fetch must not write the defaults to the store, or the next run would take them for
  // values that had been fetched.
  EXPECT_FALSE(store().HasKey("capping_ads")) << "nothing stored";
  AdsKeysManager* keys = AdsKeysManager::instance();
  for (const std::string* id : {&keys->AOA_ID_ADMOB, &keys->INTER_ID_ADMOB, &keys->BANNER_ID_ADMOB, &keys->NATIVE_ID_ADMOB})
    EXPECT_TRUE(id->empty());
  // The ad network was started again with them (and, in test mode, still loads its sample units).
  EXPECT_GE(wk::DeviceLog::Count("Interstitial ad loaded with response"), 1);
}

TEST_F(RemoteConfigTest, AFetchStoresEveryValueAndTheNextRunStartsFromThem) {
  ConfigServer server;
  server.Answer(200, kRemote);
  client().SetAddress(server.url());
  Start();
  // ASSERT stops the test here, since every check below depends on the values of a completed
  // fetch.
  ASSERT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Fetch completed successfully!"));
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Remote data loaded and ready (last fetch time "));
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF AppOpenAds: 0"));
  EXPECT_TRUE(rc()->isDataFetched);
  EXPECT_EQ(rc()->capping_ads.value, 30);
  EXPECT_EQ(rc()->reward_enable.value, 2);
  EXPECT_FALSE(AdsKeysManager::instance()->IsRewardMaxEnable()) << "reward_enable 2 turns mediation rewarded off";
  EXPECT_EQ(AdsKeysManager::instance()->INTER_ID_ADMOB, "ca-app-pub-1/inter");
  // The answer has one banner id, and it also fills the collapsible banner's key.
  EXPECT_EQ(AdsKeysManager::instance()->BANNER_ID_ADMOB_COLLAPSIBLE, "ca-app-pub-1/banner");
  // The fallback of -1 tells a missing key from a stored 0. The key is compared through
  // std::string because two const char pointers would compare by address, not by text.
  for (const char* key : {"aoa_enable", "showAOAWhenStart", "capping_ads", "inter_enable", "banner_enable",
                          "reward_enable", "mrec_enable", "native_enable", "load_collap"})
    EXPECT_EQ(store().GetInt(key, -1), key == std::string("capping_ads") ? 30 : key == std::string("reward_enable") ? 2 : 0)
        << key;
  EXPECT_EQ(store().GetString("id_native"), "ca-app-pub-1/native");
  EXPECT_EQ(store().GetString("data_level"), "{\"data\":[]}");

  // Next run, offline: the stored values come first and are the client's defaults.
  server.Answer(500, "");
  // Restart keeps the server's address across the reset, so this run does send a request and gets
  // the 500. What the checks below read must therefore come from the store.
  Restart();
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Fetch failed for unknown reason"));
  EXPECT_EQ(rc()->capping_ads.value, 30);
  EXPECT_EQ(rc()->id_aoa.value, "ca-app-pub-1/aoa");
  EXPECT_EQ(client().GetValue("capping_ads").DoubleValue, 30);
  EXPECT_EQ(AdsKeysManager::instance()->AOA_ID_ADMOB, "ca-app-pub-1/aoa");
}

TEST_F(RemoteConfigTest, ARemoteCappingOfThirtyHoldsTheNextInterstitialThirtySeconds) {
  ConfigServer server;
  server.Answer(200, R"({"capping_ads": 30})");
  client().SetAddress(server.url());
  Start();
  ASSERT_EQ(rc()->capping_ads.value, 30);
  // Puts the run past its first interstitial break, which shows no ad.
  AdsManager::countAdsInter = 1;
  AdsManager::ShowInterAds([] {});
  ASSERT_EQ(AdsRig::Showing(), "inter");
  AdsRig::Close();
  // 29 seconds is past the default interval of 15 but short of the remote 30, so a refusal here
  // also proves that the fetched value is the one in use. The 1.5 seconds further down bring the
  // total to 30.5.
  Run(29);
  bool done = false;
  // A refused interstitial runs its callback at once, so the game goes on without waiting for an
  // ad.
  AdsManager::ShowInterAds([&] { done = true; });
  EXPECT_TRUE(done) << "still in the interval";
  EXPECT_TRUE(wk::DeviceLog::Contains("miss time"));
  Run(1.5f);
  AdsManager::ShowInterAds([] {});
  EXPECT_EQ(AdsRig::Showing(), "inter");
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheStoredValues) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::vector<std::pair<std::string, std::string>> headers;
    const char* logged;  // nullptr: the reason is not logged
  };
  // The two malformed bodies arrive with status 200: "[1, 2" does not parse, while "[1, 2]" parses
  // but is no object. Both must count as errors without a logged reason.
  const Case cases[] = {
      {"throttled", 429, "", {{"Retry-After", "120"}}, "QorinRemoteCF Fetch throttled until "},
      {"malformed", 200, "[1, 2", {}, nullptr},
      {"not an object", 200, "[1, 2]", {}, nullptr},
      {"server error", 503, "", {}, "QorinRemoteCF Fetch failed for unknown reason"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a new app start. The values are stored before Start, which loads them, and the
    // log is cleared so that a line from the previous case cannot satisfy a check in this one.
    wk::World::Reset();
    Fresh();
    // 25 is neither the default 15 nor a value any case sends, so it can only be read back from
    // the store.
    store().SetInt("capping_ads", 25);
    store().SetString("id_inter", "kept");
    wk::DeviceLog::ClearCaptured();
    ConfigServer server;
    server.Answer(c.status, c.body, c.headers);
    client().SetAddress(server.url());
    Start();
    EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Fetch encountered an error."));
    if (c.logged) {
      EXPECT_TRUE(wk::DeviceLog::Contains(c.logged));
    } else {
      EXPECT_FALSE(wk::DeviceLog::Contains("QorinRemoteCF Fetch failed for unknown reason"));
      EXPECT_FALSE(wk::DeviceLog::Contains("QorinRemoteCF Fetch throttled"));
    }
    EXPECT_EQ(rc()->capping_ads.value, 25);
    EXPECT_EQ(rc()->id_inter.value, "kept");
    EXPECT_EQ(store().GetInt("capping_ads", 0), 25);
    EXPECT_EQ(AdsKeysManager::instance()->INTER_ID_ADMOB, "kept") << "the current ids still go to the ad network";
  }
}

TEST_F(RemoteConfigTest, AThrottledFetchIsNotSentAgainBeforeItsEnd) {
  ConfigServer server;
  server.Answer(429, "", {{"Retry-After", "120"}});
  client().SetAddress(server.url());
  Start();
  ASSERT_EQ(server.hits(), 1);
  ASSERT_EQ(client().lastFetchFailureReason(), sdk::FetchFailureReason::Throttled);
  // The throttle end is counted from the time of the fetch, so Retry-After 120 gives a difference
  // of 120 seconds.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(client().throttledEndTime() - client().lastFetchTime()).count(),
            120);
  // The second call is turned down inside the client: the server still counts one hit, but the
  // failure is reported again, which makes two throttled lines.
  rc()->FetchDataAsync();
  Run(0.1f);
  EXPECT_EQ(server.hits(), 1) << "throttled until its end";
  EXPECT_EQ(wk::DeviceLog::Count("QorinRemoteCF Fetch throttled until "), 2);
}

// The connection is accepted, so the fetch ends through the client timeout of 0.3 seconds that
// Start sets, well inside the 10 seconds WaitForFetch allows.
TEST_F(RemoteConfigTest, AServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  client().SetAddress(silent.url());
  Start();
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF Fetch failed for unknown reason"));
  EXPECT_EQ(rc()->capping_ads.value, 15);
}

TEST_F(RemoteConfigTest, OddValuesKeepTheOldOneWithALogLine) {
  ConfigServer server;
  // A level file one byte over the cap, and an int setting that is no number.
  const std::string big(LevelFileCap() + 1, ' ');
  nlohmann::json j;
  // Each key is judged on its own: "soon" is refused and capping_ads stays 15, "0" is read as 0,
  // and 2.9 becomes 2. One bad value does not discard the rest of the answer.
  j["capping_ads"] = "soon";
  j["reward_enable"] = "0";
  j["aoa_enable"] = 2.9;
  j["data_level"] = big;
  server.Answer(200, j.dump());
  client().SetAddress(server.url());
  // Stored before Start so that there is an old level text to fall back on when the oversized one
  // is refused.
  store().SetString("data_level", "{\"data\":[]}");
  Start();
  EXPECT_EQ(rc()->capping_ads.value, 15);
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF capping_ads is not a number"));
  EXPECT_EQ(rc()->reward_enable.value, 0) << "a number in text is a number";
  EXPECT_EQ(rc()->appOpenAds.value, 2) << "truncated toward zero";
  EXPECT_EQ(rc()->data_level.value, "{\"data\":[]}");
  EXPECT_TRUE(wk::DeviceLog::Contains("QorinRemoteCF data_level is "));
}

TEST_F(RemoteConfigTest, AFileAddressServesALocalConfiguration) {
  const std::string path = folder + "/remote.json";
  ASSERT_TRUE(wk::Assets::WriteText(path, R"({"capping_ads": 42})"));
  client().SetAddress("file://" + path);
  Start();
  EXPECT_EQ(rc()->capping_ads.value, 42);
}

}  // namespace
}  // namespace whiskers::testing
