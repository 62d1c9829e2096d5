// A crash leaves a report in the save folder (what, when, where, the last log lines) with the
// crashed run's recording beside it; the next start names it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../game/game_binary.h"
#include "game/driver/recording.h"

namespace {

namespace fs = std::filesystem;
using whiskers::testing::FreshTempDir;
using whiskers::testing::RunCommand;

// Each case runs the game three times on one data folder: the crash, a start that must name the
// report, and a start that must not mention it again.
TEST(CrashReporter, ACrashIsReportedWithItsRecordingAndNamedOnceAtTheNextStart) {
  struct Case {
    const char* how;
    const char* what;
  } cases[] = {{"signal", "what: signal SIGSEGV"},
               {"exception", "what: uncaught exception: a test of the crash reporter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const auto dir = FreshTempDir(std::string("whiskers-crash-") + c.how);
    const std::string game = std::string(WHISKERS_BIN) + " --headless --data-dir " + (dir / "save").string();
    // The shell sets the variable for this command alone, so the two later runs start without it.
    // Stderr is folded into the output.
    RunCommand(std::string("WHISKERS_TEST_CRASH=") + c.how + " " + game + " --play-level 0 --frames 100 2>&1");
    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(dir / "save"))
      if (e.path().extension() == ".txt") reports.push_back(e.path());
    // Exactly one is required before reports[0] is used below.
    ASSERT_EQ(reports.size(), 1u);
    std::stringstream text;
    text << std::ifstream(reports[0]).rdbuf();
    EXPECT_NE(text.str().find(c.what), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("where: level index 0"), std::string::npos) << text.str();
    // The match continues into the next line's indent, so a heading with nothing under it fails.
    EXPECT_NE(text.str().find("last log lines:\n  "), std::string::npos) << text.str();

    const std::string next = RunCommand(game + " --frames 5 2>&1");
    EXPECT_NE(next.find("Crash report from an earlier run: " + reports[0].string()), std::string::npos) << next;
    std::string error;
    // The recording's name is the whole report name plus .replay, so its extension is not .txt and
    // the count above leaves it out.
    EXPECT_TRUE(whiskers::ReadRecording(reports[0].string() + ".replay", &error)) << error;
    EXPECT_EQ(RunCommand(game + " --frames 5 2>&1").find("Crash report"), std::string::npos);
    fs::remove_all(dir);
  }
}

}  // namespace
