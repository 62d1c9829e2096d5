// The device log: texts kept verbatim for tests, one prefixed line per call on stderr.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace wk {
namespace {

// Drives the static DeviceLog through its two outputs, the in-memory capture and the stderr echo,
// and checks that echo can be switched without touching the capture. Both settings are shared by
// the whole process, so the fixture turns echo off and capture on before each test and reverses
// both afterwards. The last test writes from four threads at once.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceLog::SetEcho(false);
    DeviceLog::StartCapture();
  }
  void TearDown() override {
    DeviceLog::StopCapture();
    DeviceLog::SetEcho(true);
  }
};

TEST_F(LogTest, CapturedLinesHoldTheTextExactlyAsWritten) {
  DeviceLog::Info("Save Succes");
  DeviceLog::Warning("QorinRemoteCF fetch slow");
  DeviceLog::Error("Thư mục không tồn tại: /x");
  DeviceLog::Info("");
  EXPECT_EQ(DeviceLog::Captured(), (std::vector<std::string>{"Save Succes", "QorinRemoteCF fetch slow",
                                                             "Thư mục không tồn tại: /x", ""}));
  EXPECT_TRUE(DeviceLog::Contains("không tồn tại"));
  EXPECT_FALSE(DeviceLog::Contains("save succes"));  // case matters
  EXPECT_EQ(DeviceLog::Count("Qorin"), 1);
}

TEST_F(LogTest, CaptureStartsEmptyAndStopsKeeping) {
  DeviceLog::Info("before");
  // A second start throws away what was captured so far, so "before" is gone.
  DeviceLog::StartCapture();
  EXPECT_TRUE(DeviceLog::Captured().empty());
  DeviceLog::Info("kept");
  DeviceLog::StopCapture();
  DeviceLog::Info("not kept");
  // Stopping ends the recording but keeps the texts readable until ClearCaptured.
  EXPECT_EQ(DeviceLog::Captured(), std::vector<std::string>{"kept"});
  DeviceLog::ClearCaptured();
  EXPECT_FALSE(DeviceLog::Contains("kept"));
}

TEST_F(LogTest, StderrGetsOneLinePerCallWithALevelPrefix) {
  DeviceLog::SetEcho(true);
  ::testing::internal::CaptureStderr();
  DeviceLog::Info("AppQorinLog start");
  DeviceLog::Warning("careful");
  DeviceLog::Error("Error reading file from StreamingAssets: 404");
  // Echo goes off before the next call, so "silent" must be missing from the stderr text below.
  DeviceLog::SetEcho(false);
  DeviceLog::Info("silent");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "AppQorinLog start\n[W] careful\n[E] Error reading file from StreamingAssets: 404\n");
  EXPECT_TRUE(DeviceLog::Contains("silent"));  // echo off still captures
}

TEST_F(LogTest, LinesFromSeveralThreadsAreAllKeptWhole) {
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) DeviceLog::Info("thread " + std::to_string(t) + " line");
    });
  for (auto& th : threads) th.join();
  // 4 threads times 500 lines is 2000; a lost write would lower the total, and a garbled one would
  // lower a count below.
  EXPECT_EQ(DeviceLog::Captured().size(), 4u * kPerThread);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(DeviceLog::Count("thread " + std::to_string(t) + " line"), kPerThread);
}

}  // namespace
}  // namespace wk
