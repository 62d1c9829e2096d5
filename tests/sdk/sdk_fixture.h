// Stand-ins back at their defaults, a private store folder and a captured device log.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/store.h"
#include "sdk/analytics_client.h"
#include "sdk/logcat_utils.h"

namespace whiskers::testing {

class SdkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder = (std::filesystem::path(::testing::TempDir()) / ("whiskers-" + name + "-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(wk::KeyValueStore::Get().Open(folder));
    wk::DeviceLog::SetEcho(false);
    wk::DeviceLog::StartCapture();
    BaseService::LogcatUtils::Reset();
    // Lines earlier tests left pending would go to the file opened next: flushed there and
    // dropped, so this test's file holds only its own.
    sdk::AnalyticsClient::Open(folder);
    sdk::AnalyticsClient::Flush();
    std::filesystem::remove(folder + "/analytics.jsonl");
    sdk::AnalyticsClient::Open(folder);
    sdk::AnalyticsClient::Clear();
  }

  void TearDown() override {
    sdk::AnalyticsClient::Close();
    wk::DeviceLog::StopCapture();
    wk::KeyValueStore::Get().Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string folder;
};

}  // namespace whiskers::testing
