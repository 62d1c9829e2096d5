// Recordings: a scripted play of a few levels, recorded, then replayed from other save folders,
// ends in the same state line and the same final picture; a recording for another level file or
// another build is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../game_binary.h"
#include "engine/store.h"
#include "game/driver/recording.h"

namespace {

namespace fs = std::filesystem;
using whiskers::testing::FreshTempDir;
using whiskers::testing::RunCommand;
using whiskers::testing::StatesIn;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int ExitCode(const std::string& cmd) {
  const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kGame = WHISKERS_BIN;

// From the first start: story, level 1 won, level 2 played with a pause, the network lost and
// back, the app sent away and back, and the back key.
const char* kPlay =
    "11.5 press PopupStory/btnSkip\n"
    "15.1 tap-cell 1 0\n15.1 tap-cell 3 1\n17 tap-cell 1 0\n17 tap-cell 3 1\n"
    "21.2 press PopupWin/_btnNext\n"
    "27 tap-cell 0 0\n27.5 tap-cell 1 1\n28 offline on\n28.5 offline off\n"
    "29 background\n31 foreground\n32 key escape\n33 tap 0 0\n34 tap-cell 2 2\n"
    "36 state\n37 quit\n";

TEST(Replay, ARecordedPlayEndsInTheSameStateWhateverTheSaveFolder) {
  const auto dir = FreshTempDir("whiskers-replay");
  std::ofstream(dir / "play.txt") << kPlay;
  const std::string rec = (dir / "play.replay").string();
  const std::string recorded =
      RunCommand(kGame + " --headless --data-dir " + (dir / "save").string() + " --script " +
                 (dir / "play.txt").string() + " --record " + rec + " --final-screenshot " +
                 (dir / "recorded.png").string() + " 2>/dev/null");
  const auto a = StatesIn(recorded);
  ASSERT_EQ(a.size(), 2u) << recorded;  // the script's, then the final one
  EXPECT_EQ(a[0]["level"], 1) << a[0].dump();  // level 1 was won

  // An empty folder, and one holding somebody else's progress: the recording brings its own save.
  fs::create_directories(dir / "other");
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  ASSERT_TRUE(store.Open((dir / "other").string()));
  store.SetInt("Cur_Level", 7);
  store.SetInt("Coin", 12345);
  store.Save();
  store.Close();
  for (const char* folder : {"empty", "other"}) {
    SCOPED_TRACE(folder);
    const std::string shot = (dir / (std::string(folder) + ".png")).string();
    const std::string replayed =
        RunCommand(kGame + " --headless --replay " + rec + " --data-dir " + (dir / folder).string() +
                   " --final-screenshot " + shot + " 2>/dev/null");
    const auto b = StatesIn(replayed);
    ASSERT_EQ(b.size(), 1u) << replayed;
    EXPECT_EQ(b[0], a[1]);
    EXPECT_TRUE(Bytes(shot) == Bytes(dir / "recorded.png")) << "the final pictures differ";
  }
  fs::remove_all(dir);
}

// A script that sets the simulated ad SDKs: the replay meets the same ones. Here no app-open ad
// fills, so the way back from the background shows the pause popup alone and back closes it; a
// replay with the shipped fill would meet an app-open ad in front of it instead.
TEST(Replay, AdSettingsOfAScriptAreRecordedAndPlayedBack) {
  const auto dir = FreshTempDir("whiskers-replay-ads");
  std::ofstream(dir / "play.txt") << "0 ads appopen fill 0\n0 ads inter delay 0.3\n0 ads rewarded revenue 0.015\n"
                                     "0 ads mode TestMode\n0 ads noads off\n"
                                     "3 background\n5 foreground\n8 key escape\n9 state\n9.5 quit\n";
  const std::string rec = (dir / "play.replay").string();
  const auto a = StatesIn(RunCommand(kGame + " --headless --play-level 1 --data-dir " + (dir / "save").string() +
                                     " --script " + (dir / "play.txt").string() + " --record " + rec +
                                     " 2>/dev/null"));
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(a[0]["ad"].is_null()) << a[0].dump();
  EXPECT_EQ(a[0]["state"], "PLAYING") << a[0].dump();
  const std::string replayed = RunCommand(kGame + " --headless --replay " + rec + " 2>&1");
  const auto b = StatesIn(replayed);
  ASSERT_EQ(b.size(), 1u) << replayed;
  EXPECT_EQ(b[0], a[1]);
  EXPECT_EQ(replayed.find("replay: "), std::string::npos) << replayed;
  fs::remove_all(dir);
}

TEST(Replay, ARecordingForAnotherLevelFileOrBuildIsRefused) {
  const auto dir = FreshTempDir("whiskers-replay-refused");
  const fs::path levels = dir / "levels.json";
  std::ofstream(levels) << R"({"data":[{"id":1,"time":60,"RowSize":1,"ColSize":2,"arrayData":[)"
                           R"({"type":"W1","dir":1},{"type":"NONE","dir":0}]}]})";
  std::ofstream(dir / "s.txt") << "1 tap-cell 0 0\n3 quit\n";
  const std::string rec = (dir / "r.replay").string();
  ASSERT_EQ(ExitCode(kGame + " --headless --levels " + levels.string() + " --play-level 0 --data-dir " +
                     (dir / "save").string() + " --script " + (dir / "s.txt").string() + " --record " + rec),
            0);
  EXPECT_EQ(ExitCode(kGame + " --headless --replay " + rec), 0);

  std::ofstream(levels, std::ios::app) << " ";  // any change to the level file
  const std::string out = RunCommand(kGame + " --headless --replay " + rec + " 2>&1");
  EXPECT_NE(out.find("recorded with another level file"), std::string::npos) << out;
  EXPECT_EQ(ExitCode(kGame + " --headless --replay " + rec), 2);

  std::string text = Bytes(rec);
  const size_t at = text.find(whiskers::GameVersion());
  ASSERT_NE(at, std::string::npos);
  text.replace(at, whiskers::GameVersion().size(), "0.9+old");
  std::ofstream(rec, std::ios::trunc) << text;
  const std::string old = RunCommand(kGame + " --headless --replay " + rec + " 2>&1");
  EXPECT_NE(old.find("was recorded by Whiskers 0.9+old"), std::string::npos) << old;

  std::ofstream(rec, std::ios::trunc) << "{\"whiskers_recording\":1}\nnot json\n";
  const std::string bad = RunCommand(kGame + " --headless --replay " + rec + " 2>&1");
  EXPECT_NE(bad.find("line 1:"), std::string::npos) << bad;
  EXPECT_EQ(ExitCode(kGame + " --headless --replay " + rec), 2);
  fs::remove_all(dir);
}

// Every run leaves its recording in the save folder, so the run before a crash can be played back.
TEST(Replay, TheLastRunIsRecordedInTheSaveFolderAndCanBeKeptBesideAReport) {
  const auto dir = FreshTempDir("whiskers-replay-last");
  const fs::path save = dir / "save";
  RunCommand(kGame + " --headless --play-level 0 --frames 30 --data-dir " + save.string() + " 2>&1");
  const fs::path last = whiskers::LastRunRecordingPath(save.string());
  ASSERT_TRUE(fs::exists(last));
  std::string error;
  const auto rec = whiskers::ReadRecording(last.string(), &error);
  ASSERT_TRUE(rec) << error;
  EXPECT_EQ(rec->endFrame, 30);
  ASSERT_TRUE(whiskers::KeepLastRecordingBeside(save.string(), (dir / "crash.txt").string()));
  EXPECT_EQ(Bytes(dir / "crash.txt.replay"), Bytes(last));
  fs::remove_all(dir);
}

}  // namespace
