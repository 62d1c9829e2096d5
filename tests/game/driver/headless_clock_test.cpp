// Headless runs simulate time; the wall clock must follow it, or a script could never see a life
// come back however long it waits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

TEST(HeadlessClock, ALifeComesBackAfterHalfAnHourOfSimulatedTime) {
  // Own folder per process: suites of several build folders may run at once.
  const auto dir = std::filesystem::path(::testing::TempDir()) /
                   ("whiskers-headless-clock-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << "75.1 press PopupLose/_btnHome\n"
                                       "85 state\n"
                                       "1900 state\n";
  const std::string cmd = std::string(WHISKERS_BIN) + " --headless --play-level 1 --dt 0.05 --data-dir " +
                          (dir / "save").string() + " --script " + (dir / "script.txt").string() +
                          " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
  }
  const size_t first = out.find("\"energy\":");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.substr(first, 10), "\"energy\":4") << "the lost level took a life";
  const size_t second = out.find("\"energy\":", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.substr(second, 10), "\"energy\":5") << "and 30 minutes later it is back";
  std::filesystem::remove_all(dir);
}

}  // namespace
