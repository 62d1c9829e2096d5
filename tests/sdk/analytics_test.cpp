/*
 * Drives the level and ad reporting calls and checks the event records kept in memory, with the
 * first test also reading analytics.jsonl back from the save folder. The fixture clears the event
 * list and resets the reporter before each test, so counts and list positions are exact. The
 * reporter remembers the level of the last start or end call, and later reports take their level
 * from it, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics_client.h"
#include "sdk/logcat_utils.h"
#include "sdk_fixture.h"

namespace whiskers {
namespace {

using BaseService::LogcatUtils;
using sdk::AnalyticsClient;
using testing::SdkFixture;

class AnalyticsTest : public SdkFixture {
 protected:
  // At least one event must have been logged, since back() on an empty list is undefined.
  const sdk::AnalyticsEventRecord& Last() { return AnalyticsClient::events().back(); }

  std::vector<nlohmann::json> FileLines() {
    // Lines may still be pending in memory, so they are flushed before the file is opened for
    // reading.
    AnalyticsClient::Flush();
    std::ifstream in(folder + "/analytics.jsonl");
    std::vector<nlohmann::json> out;
    // A malformed line makes parse throw, which fails the test instead of skipping the line.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLines) {
  AnalyticsClient::LogEvent("event_click_item", {{"item_click", std::string("FREEZE")},
                                                 {"count", std::int64_t{3}},
                                                 {"value", 0.5}});
  AnalyticsClient::SetUserProperty("level", "7");
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "event_click_item");
  EXPECT_EQ(lines[0]["params"]["item_click"], "FREEZE");
  // Comparing with a number also checks the JSON type: a count written as the string "3" would not
  // be equal.
  EXPECT_EQ(lines[0]["params"]["count"], 3);
  EXPECT_EQ(lines[0]["params"]["value"], 0.5);
  EXPECT_EQ(lines[1]["user_property"], "level");
  EXPECT_EQ(lines[1]["value"], "7");
  ASSERT_EQ(AnalyticsClient::userProperties().size(), 1u);

  // Another run appends to the same file.
  AnalyticsClient::Close();
  AnalyticsClient::Open(folder);
  AnalyticsClient::LogEvent("level_start");
  // Two lines from before the close plus this one make three; truncating on open would leave one.
  EXPECT_EQ(FileLines().size(), 3u);
}

TEST_F(AnalyticsTest, WinningLevelIndexFour) {
  // What the level controller sends when level index 4 is won.
  LogcatUtils::LogEndLevel(4 + 1, "", true);
  // The level sent here comes from the end call above, so that call has to run first.
  LogcatUtils::LogRePlayLevel(4 + 1, 2, "123456780", true);
  const auto& ev = AnalyticsClient::events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].name, AnalyticsClient::kEventLevelEnd);
  EXPECT_EQ(ev[0].Param(AnalyticsClient::kParamLevel), "5");
  EXPECT_EQ(ev[0].Param(AnalyticsClient::kParamSuccess), "True");
  EXPECT_FALSE(ev[0].HasParam("level_mode")) << "only sent when a mode is given";
  EXPECT_EQ(ev[1].name, "event_user_replay");
  EXPECT_EQ(ev[1].Param("level"), "5");
  EXPECT_EQ(ev[1].Param("play_count"), "2");
  EXPECT_EQ(ev[1].Param("user_id"), "123456780");
  EXPECT_EQ(ev[1].Param("success"), "True");
}

TEST_F(AnalyticsTest, LevelStartAndModes) {
  LogcatUtils::LogStartLevel(3);
  EXPECT_EQ(Last().name, AnalyticsClient::kEventLevelStart);
  EXPECT_EQ(Last().Param("level"), "3");
  // A size of one shows that no mode is sent when the caller gives none.
  EXPECT_EQ(Last().params.size(), 1u);
  LogcatUtils::LogEndLevel(3, "hard", false);
  EXPECT_EQ(Last().Param("level_mode"), "hard");
  EXPECT_EQ(Last().Param("success"), "False");
  // Stops the test here if there is no level data, because the next line dereferences it.
  ASSERT_TRUE(LogcatUtils::currentLevelData());
  EXPECT_FALSE(LogcatUtils::currentLevelData()->success);
}

TEST_F(AnalyticsTest, LaterReportsCarryTheLastReportedLevel) {
  // Sets the remembered level to 8; the 99 passed below differs so that the checks can tell which
  // one was sent.
  LogcatUtils::LogStartLevel(8, "");
  // The level argument of these two is not what is sent.
  LogcatUtils::LogEventCLickItem(99, "FREEZE", "Ads");
  EXPECT_EQ(Last().name, "event_click_item");
  EXPECT_EQ(Last().Param("level"), "8");
  EXPECT_EQ(Last().Param("item_click"), "FREEZE");
  EXPECT_EQ(Last().Param("type"), "Ads");
  LogcatUtils::LogRePlayLevel(99, 1, "u", false);
  EXPECT_EQ(Last().Param("level"), "8");
  EXPECT_EQ(Last().Param("success"), "False");
}

TEST_F(AnalyticsTest, ReportsBeforeAnyLevelSendNothing) {
  LogcatUtils::LogRePlayLevel(1, 1, "u", false);
  LogcatUtils::LogEventCLickItem(1, "wool", "ads");
  EXPECT_TRUE(AnalyticsClient::events().empty());
  // Each of the two refused calls leaves one error line in the captured device log.
  EXPECT_EQ(wk::DeviceLog::Count("AdsUtils Log Error: "), 2);
}

TEST_F(AnalyticsTest, NetworkAdRevenue) {
  LogcatUtils::TrackPaidAdEventAdmob(12345, "unit", "net", "inter");
  const auto& ev = AnalyticsClient::events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].name, "ad_impression_admob");
  // The amount arrives in millionths, so 12345 becomes 0.012345. The value is read by position and
  // must be stored as a double, or std::get throws.
  EXPECT_DOUBLE_EQ(std::get<double>(ev[0].params[0].second), 0.012345);
  EXPECT_EQ(ev[0].Param(AnalyticsClient::kParamCurrency), "USD");
  EXPECT_EQ(ev[0].Param("ad_format"), "inter");
  EXPECT_EQ(ev[1].name, "ad_revenue_sdk");
  EXPECT_FALSE(ev[1].HasParam("level")) << "no level reported yet";

  LogcatUtils::LogStartLevel(6);
  LogcatUtils::TrackPaidAdEventAdmob(1'000'000, "unit", "net", "collapsible");
  EXPECT_EQ(Last().name, "ad_revenue_sdk");
  EXPECT_EQ(Last().Param("level"), "6");
  // Param returns text, which hides the stored type, so the variant itself is inspected.
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(Last().params.back().second)) << "an integer";
}

}  // namespace
}  // namespace whiskers
