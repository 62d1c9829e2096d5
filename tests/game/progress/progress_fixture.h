// A clean save for each test: a private store folder, a fake wall clock, captured device log
// and an empty world.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/time.h"
#include "engine/wall_clock.h"

namespace whiskers::testing {

using namespace std::chrono_literals;

class SaveFixture : public ::testing::Test {
 protected:
  /// 2024-03-10 12:00:00 UTC, seven hours east of UTC.
  static constexpr auto kStartUtc = std::chrono::sys_days{std::chrono::year{2024} / 3 / 10} + 12h;

  void SetUp() override {
    // One folder per test: ctest may run the tests of this binary in parallel processes.
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder = (std::filesystem::path(::testing::TempDir()) / ("whiskers-" + name + "-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(wk::KeyValueStore::Get().Open(folder));
    clock = std::make_shared<wk::FakeWallClock>(kStartUtc, 7h);
    wk::WallClock::SetSource(clock);
    wk::DeviceLog::SetEcho(false);
    wk::DeviceLog::StartCapture();
    wk::World::Reset();
    wk::Time::Reset();
  }

  void TearDown() override {
    wk::World::Reset();
    wk::WallClock::ResetSource();
    wk::DeviceLog::StopCapture();
    wk::KeyValueStore::Get().Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  wk::KeyValueStore& store() { return wk::KeyValueStore::Get(); }

  std::string folder;
  std::shared_ptr<wk::FakeWallClock> clock;
};

}  // namespace whiskers::testing
