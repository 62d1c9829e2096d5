// Numbers and files from outside the game, as a designer or a damaged install hands them over:
// flags out of range are refused with exit 2; settings files that are not JSON, values the game
// cannot use and level files over the size cap are named in the log, and play goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../game_binary.h"

namespace whiskers::testing {
namespace {
namespace fs = std::filesystem;

// RunCommand returns only text and drops the status from pclose, so the shell echoes the exit code
// behind the output, where tests look for "exit=N". The arguments reach the shell unquoted and are
// split at spaces.
std::string Game(const std::string& args) {
  return RunCommand(std::string(WHISKERS_BIN) + " " + args + " 2>&1; echo \"exit=$?\"");
}

TEST(OutsideInput, FlagsOutOfRangeAreRefusedWithExitTwoAndAMessage) {
  const auto dir = FreshTempDir("bad-flags");
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--play-level 99999999999", "--play-level needs a whole number from 0 to 2147483647, got '99999999999'"},
      {"--frames 1e10", "--frames needs a whole number from 0 to 2147483647, got '1e10'"},
      {"--seed 1e20", "--seed needs a whole number from 0 to 4294967295, got '1e20'"},
      {"--seed -1", "--seed needs a whole number"},
      {"--dt -1", "--dt must be in (0, 1] seconds, got '-1'"},
      {"--at 1e300", "--at must be a time from 0 seconds on, got '1e300'"},
  };
  // The bad flag goes last, after valid ones, and both the message and exit code 2 are required,
  // so a crash with some other code would not pass as a refusal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = Game(std::string("--headless --data-dir ") + (dir / "save").string() + " " + c.args);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("exit=2"), std::string::npos) << out;
  }
  // The limits themselves are fine.
  const std::string out =
      Game("--headless --frames 2147483647 --seed 4294967295 --data-dir " + (dir / "save").string() + " --help");
  // 2147483647 is 2^31-1 and 4294967295 is 2^32-1, so one more in either would be out of range.
  // The --help spares the test from simulating two billion frames.
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// A copy of the shipped assets to spoil.
fs::path AssetsCopy(const fs::path& dir) {
  // Tests overwrite files in here, so they work on a copy and leave the shipped assets untouched
  // for the others. Call it once per fresh folder: without an overwrite option, fs::copy throws
  // when a file is already there.
  const fs::path copy = dir / "assets";
  fs::copy(WHISKERS_ASSETS, copy, fs::copy_options::recursive);
  return copy;
}

TEST(OutsideInput, SettingsThatAreNotJsonOrOutOfRangeAreNamedOnceAndPlayGoesOn) {
  const auto dir = FreshTempDir("bad-settings");
  const fs::path assets = AssetsCopy(dir);
  std::ofstream(assets / "config/popups.json") << "{ \"timeUpCountDown\": 5,";  // cut short
  std::ofstream(assets / "config/cat.json") << R"({"catStartLength": 2147483647, "numbertile": 0, "speed": 0.1})";
  std::ofstream(dir / "script.txt") << "4 tap-cell 1 0\n4.5 tap-cell 0 2\n7 state\n7.1 quit\n";
  // Inside the string, WHISKERS_ASSETS is an environment variable set for this one command, which
  // points the game at the spoiled copy. The bare macro of the same name in AssetsCopy is the path
  // of the shipped folder.
  const std::string out = RunCommand("WHISKERS_ASSETS=" + assets.string() + " " + WHISKERS_BIN +
                                     " --headless --seed 7 --play-level 1 --data-dir " + (dir / "save").string() +
                                     " --script " + (dir / "script.txt").string() + " 2>&1; echo \"exit=$?\"");
  const std::string popups = (assets / "config/popups.json").string();
  EXPECT_NE(out.find(popups + " is not a JSON object (it does not parse); using the built-in values"),
            std::string::npos)
      << out;
  // Both bad values of the file share one log line, each with its allowed range and the value used
  // instead. numbertile is reported first although catStartLength comes first in the file.
  EXPECT_NE(out.find((assets / "config/cat.json").string() +
                     ": numbertile 0 is outside 2..100, using 20; catStartLength 2147483647 is outside 1..100, using 2"),
            std::string::npos)
      << out;
  const auto states = StatesIn(out);
  ASSERT_EQ(states.size(), 1u) << out;
  // The taps come at 4 and 4.5 seconds and the state at 7, which gives a cat time to leave. Three
  // cats left out of four show that movement works with the replacement values 20 and 2.
  EXPECT_EQ(states[0]["cats"].size(), 3u) << "one of the four cats ran off the board: " << states[0].dump();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

TEST(OutsideInput, LevelFilesOverTheCapOrWithNumbersOutOfRangeAreRefusedUnread) {
  const auto dir = FreshTempDir("bad-levels");
  const fs::path assets = AssetsCopy(dir);
  // Lowering the cap in the copied settings lets a file of a few kilobytes count as too large.
  std::ofstream(assets / "config/levels.json") << R"({"maxLevelFileBytes": 4096})";
  const fs::path big = dir / "big.json";
  // 5000 spaces and the two braces make 5002 bytes, over the cap of 4096 and the exact size the
  // message must quote.
  std::ofstream(big) << std::string(5000, ' ') << "{}";
  const fs::path huge = dir / "huge-time.json";
  // This file is well under the cap, so it gets past the size check and is refused for its
  // content: 1e300 is valid JSON but too large for the time field.
  std::ofstream(huge) << R"({"data":[{"id":1,"time":1e300,"RowSize":1,"ColSize":2,"arrayData":[{"type":"W3","dir":1},{"type":"NONE","dir":0}]}]})";
  std::ofstream(dir / "script.txt") << "4 state\n4.1 quit\n";
  // Both runs use the same save folder, so the second starts from what the first one stored;
  // --play-level 0 names the level for each.
  for (const fs::path& file : {big, huge}) {
    SCOPED_TRACE(file.filename().string());
    const std::string out = RunCommand("WHISKERS_ASSETS=" + assets.string() + " " + WHISKERS_BIN +
                                       " --headless --play-level 0 --levels " + file.string() + " --data-dir " +
                                       (dir / "save").string() + " --script " + (dir / "script.txt").string() +
                                       " 2>&1; echo \"exit=$?\"");
    // The shipped file is over this cap too; the built-in levels are played.
    EXPECT_NE(out.find("data_level.json is too large ("), std::string::npos) << out;
    // The size message holds the path twice, once from the outer "cannot read level file" and once
    // at the start of the reason itself.
    if (file == big)
      EXPECT_NE(out.find("cannot read level file " + big.string() + ": " + big.string() +
                         " is too large (5002 bytes, over the cap of 4096 bytes)"),
                std::string::npos)
          << out;
    else
      EXPECT_NE(out.find("record 1: \"time\" is out of range"), std::string::npos) << out;
    const auto states = StatesIn(out);
    ASSERT_EQ(states.size(), 1u) << out;
    // Four seconds in, a level is being played although both the given file and the shipped one
    // were refused.
    EXPECT_EQ(states[0]["state"], "PLAYING");
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace whiskers::testing
