// Choosing and reading the level file: where it comes from, what a broken one falls back to,
// and which record a level index plays.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace whiskers::testing {
namespace {

// The times tell which record was played: 6x comes from the shipped text and 7x from the remote
// one, with the last digit giving the level. The number of levels, 2 against 3, tells the files
// apart as well.
const char* kShipped = "level 1 time 61\nW1> .\nlevel 2 time 62\nW2> .\n";
const char* kRemote = "level 1 time 71\nW3> .\nlevel 2 time 72\nW4> .\nlevel 3 time 73\nW5> .\n";

class LevelFileTest : public BoardFixture {
 protected:
  /// The time of the record level index `index` plays: each fixture level has its own.
  float TimeOf(int index) {
    // The level has to be started first, because that is what sets the clock. Calling this
    // therefore also changes which level is current.
    Play(index);
    return game->_timePlay;
  }
  bool Logged(const std::string& text) const { return wk::DeviceLog::Contains(text); }
};

TEST_F(LevelFileTest, WithoutARemoteTextTheShippedFileIsUsed) {
  Ship(LevelsText(kShipped));
  MakeBoard();
  EXPECT_TRUE(Logged("Data Null"));
  EXPECT_EQ(board->numberLevel, 2);
  EXPECT_EQ(board->path, assets + "/DataLevelsGenerator/data_level.json");
  EXPECT_EQ(TimeOf(1), 62);
}

TEST_F(LevelFileTest, EachFileIsParsedOnceAndKeptThroughLevelStartsAndReloads) {
  Ship(LevelsText(kShipped));
  MakeBoard();
  // The same pointer later on proves that no second parse took place, which equal contents could
  // not show. The null check matters, as two null pointers would also compare equal.
  const auto parsed = board->Parsed();
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(TimeOf(1), 62);
  EXPECT_EQ(TimeOf(0), 61);
  for (int replay = 0; replay < 2; ++replay) {
    board->OnSceneLoaded("Main");  // a replay re-chooses the file: the same text, the same parse
    EXPECT_EQ(board->Parsed(), parsed);
  }
  // The remote sample serves here simply as a different text with three levels; no remote file is
  // set.
  Ship(LevelsText(kRemote));  // the shipped file changed on disk: read and parsed again
  board->OnSceneLoaded("Main");
  EXPECT_NE(board->Parsed(), parsed);
  EXPECT_EQ(board->numberLevel, 3);
}

TEST_F(LevelFileTest, AnEmptyAssetsRootNamesTheShippedFileRelativeToThePackage) {
  Ship(LevelsText(kShipped));
  const auto cwd = std::filesystem::current_path();
  // With an empty root the path is relative, so it resolves against the working directory. That
  // must be the assets folder while MakeBoard reads the file, and it is put back at once because
  // it belongs to the whole process.
  std::filesystem::current_path(assets);
  wk::Assets::SetRoot("");
  MakeBoard();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(board->path, "DataLevelsGenerator/data_level.json");
  EXPECT_EQ(board->numberLevel, 2);
}

TEST_F(LevelFileTest, ARemoteTextIsTakenAsTheLevelFile) {
  Ship(LevelsText(kShipped));
  Remote(LevelsText(kRemote));
  MakeBoard();
  EXPECT_FALSE(Logged("Data Null"));
  // The log shows the start of the text that was taken, which confirms the remote source was
  // chosen and not merely parsed.
  EXPECT_TRUE(Logged("String: {\"data\""));
  EXPECT_EQ(board->numberLevel, 3);
  EXPECT_EQ(TimeOf(2), 73);
}

TEST_F(LevelFileTest, BrokenSourcesFallBackOneStepWithOneLogLine) {
  // A negative level1Time means "the built-in level 1's time", and 61 means the shipped file was
  // used. The over-cap texts are one byte past the limit, 4194304 + 1 = 4194305. "not json" fails
  // at byte 2 because its "n" could still begin "null" but the "o" cannot.
  struct Case {
    const char* name;
    std::string remote;
    std::string shipped;  // "-" : no shipped file
    std::string logLine;
    float level1Time;
  } cases[] = {
      {"remote does not parse", "{\"data\":[", LevelsText(kShipped),
       "Remote level file refused: does not parse", 61},
      {"remote lacks data", "{\"levels\":[]}", LevelsText(kShipped), "Remote level file refused: has no \"data\" list",
       61},
      {"remote data empty", "{\"data\":[]}", LevelsText(kShipped), "Remote level file refused: has an empty \"data\" list",
       61},
      {"remote field of the wrong type", "{\"data\":[{\"id\":\"one\"}]}", LevelsText(kShipped),
       "Remote level file refused: record 1: \"id\" is not a whole number", 61},
      {"remote over the cap", std::string(kDefaultLevelFileCap + 1, ' '), LevelsText(kShipped),
       "Remote level file refused: data_level is too large (4194305 bytes, over the cap of 4194304 bytes); "
       "using the shipped file", 61},
      {"shipped over the cap", "", std::string(kDefaultLevelFileCap + 1, ' '),
       "Shipped level file unreadable: " + assets + "/DataLevelsGenerator/data_level.json is too large "
       "(4194305 bytes, over the cap of 4194304 bytes); using the built-in levels", -1},
      {"shipped file missing", "", "-",
       "Shipped level file unreadable: cannot open " + assets + "/DataLevelsGenerator/data_level.json", -1},
      {"shipped file broken", "", "not json", "refused: does not parse (at byte 2); using the built-in levels", -1},
      {"both broken", "[]", "{\"data\":7}", "refused: has a \"data\" that is not a list; using the built-in levels",
       -1},
  };
  // The expected time is read from the built-in text, so rebuilding the levels with another clock
  // does not break this test.
  const float builtInLevel1 = static_cast<float>(ParseData(BuiltInLevelText())->data[0].time);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case needs a fresh world and an empty log, or the previous case's board or message
    // could satisfy the checks. The old file is removed so that "-" really leaves none.
    wk::World::Reset();
    wk::DeviceLog::ClearCaptured();
    std::filesystem::remove(assets + "/DataLevelsGenerator/data_level.json");
    if (k.shipped != "-") Ship(k.shipped);
    // The remote text has to be in place before MakeBoard, since the board chooses its file as it
    // is made.
    Remote(k.remote);
    game = GameController::instance();
    game->SetEnabled(false);
    MakeBoard();
    EXPECT_TRUE(Logged(k.logLine));
    EXPECT_EQ(TimeOf(0), k.level1Time < 0 ? builtInLevel1 : k.level1Time);
    // The board is never left without levels.
    EXPECT_GT(board->numberLevel, 0);
    EXPECT_EQ(board->GetRow() > 0 && board->GetCol() > 0, true);
  }
}

TEST_F(LevelFileTest, APackagedFileIsReadAFrameLaterAndTheBuiltInOneServesMeanwhile) {
  std::filesystem::create_directories(folder + "/pkg/DataLevelsGenerator");
  ASSERT_TRUE(wk::Assets::WriteText(folder + "/pkg/DataLevelsGenerator/data_level.json", LevelsText(kRemote)));
  wk::Assets::SetRoot("file://" + folder + "/pkg");
  MakeBoard();
  EXPECT_EQ(board->path, "file://" + folder + "/pkg/DataLevelsGenerator/data_level.json");
  EXPECT_EQ(board->_dataLevels, BuiltInLevelText());
  Frame();
  Frame();
  EXPECT_EQ(board->numberLevel, 3);
  EXPECT_EQ(TimeOf(0), 71);
}

TEST_F(LevelFileTest, AnUnreadablePackagedFileLogsAndKeepsTheBuiltInOne) {
  // This folder is never created, so the delayed read fails. The built-in text stays in use after
  // the frames have run.
  wk::Assets::SetRoot("file://" + folder + "/nowhere");
  MakeBoard();
  Frame();
  Frame();
  EXPECT_TRUE(Logged("Error reading file from StreamingAssets: "));
  EXPECT_EQ(board->_dataLevels, BuiltInLevelText());
}

TEST_F(LevelFileTest, RecordsAreFoundByIdNotByPlace) {
  // Level index i plays the record with id i + 1. The ids are out of order and 2 appears twice, so
  // a lookup by position or one that takes the last match would give a different time.
  Ship(LevelsText("level 3 time 63\nW1>\nlevel 1 time 61\nW1>\nlevel 2 time 62\nW1>\nlevel 2 time 99\nW1>\n"));
  MakeBoard();
  EXPECT_EQ(TimeOf(0), 61) << "the file starts with id 3, level index 0 plays id 1";
  EXPECT_EQ(TimeOf(1), 62) << "two records with id 2: the first is used";
  EXPECT_EQ(TimeOf(2), 63);
  // The record is chosen by CurLevel, whatever index is passed; the index is logged.
  PreData::CurLevel(0);
  // Clearing the log first means the "2" found below cannot come from the earlier level starts.
  wk::DeviceLog::ClearCaptured();
  auto rec = board->GetDataLevelByIndex(2);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->id, 1);
  EXPECT_TRUE(Logged("2"));
}

TEST_F(LevelFileTest, AMissingOrUnplayableRecordPlaysLevelOne) {
  Ship(LevelsText("level 1 time 61\nW1> .\nlevel 2 time 62\nW2> .\n"));
  MakeBoard();
  // Index 5 asks for id 6, which a file of two levels does not hold.
  EXPECT_EQ(TimeOf(5), 61);
  EXPECT_TRUE(Logged("Shipped level file " + assets +
                     "/DataLevelsGenerator/data_level.json: no level 6; playing level 1"));
  // A record with no rows.
  ASSERT_TRUE(board->LoadDataFromJson(
      R"({"data":[{"id":1,"time":61,"RowSize":1,"ColSize":1,"arrayData":[{"type":"W1","dir":1}]},
                  {"id":2,"time":62,"RowSize":0,"ColSize":3}]})",
      "test"));
  // The load above accepted the 0 x 3 record: sizes are judged when a level is played, not when
  // the text is read.
  EXPECT_EQ(TimeOf(1), 61);
  EXPECT_TRUE(Logged("Level file from test: level 2 is 0 x 3, outside 1..40; playing level 1"));
  // A file with no playable level 1 either plays the built-in level 1.
  ASSERT_TRUE(board->LoadDataFromJson(R"({"data":[{"id":2,"time":62,"RowSize":500,"ColSize":3}]})", "test"));
  // Two fallbacks in a row: level 2 is too large and the file has no id 1, so the built-in level 1
  // is played. Both steps go into one log line, joined by semicolons.
  EXPECT_EQ(TimeOf(1), ParseData(BuiltInLevelText())->data[0].time);
  EXPECT_TRUE(Logged("Level file from test: level 2 is 500 x 3, outside 1..40; playing level 1; "
                     "no playable level 1 either; playing the built-in level 1"));
}

TEST_F(LevelFileTest, ShortCellListsUnknownTypesAndHeadingsAreMendedInOneLine) {
  Ship(R"({"data":[{"id":1,"time":60,"RowSize":2,"ColSize":3,"arrayData":[
      {"type":"W1","dir":1},{"type":"w2","dir":0},{"type":"F1"},{"type":"W4","dir":9}]},
      {"id":2,"time":60,"RowSize":1,"ColSize":2,"arrayData":[
      {"type":"W3","dir":1},{"type":"NONE"},{"type":"W4","dir":1},{"type":"CRAB"}]},
      {"id":3,"time":0,"RowSize":1,"ColSize":1,"arrayData":[{"type":"W3","dir":1}]}]})");
  MakeBoard();
  Play(0);
  // Four entries fill a 2 x 3 grid. "w2" is unknown and leaves its cell empty, F1 without a
  // heading needs no repair, and entry 3 is cell (1, 0), whose heading 9 becomes up. The last two
  // cells are empty.
  EXPECT_EQ(BoardSketch(), "W1> . F1\nW4^ . .\n");
  EXPECT_TRUE(Logged("Shipped level file " + assets + "/DataLevelsGenerator/data_level.json: "
                     "level 1: 1 cell(s) of unknown type (first \"w2\") left empty; "
                     "level 1: 1 heading(s) outside 0..3 (first W4 at cell (1, 0) heading 9) set to up; "
                     "level 1: arrayData holds 4 of 6 cells, the rest left empty"));
  // The text "level 1: " occurs three times within that line, yet the count is 1, so it counts
  // lines and proves the repairs were not logged separately.
  EXPECT_EQ(wk::DeviceLog::Count("level 1: "), 1);
  // Extra records past RowSize x ColSize are never read.
  Play(1);
  EXPECT_EQ(BoardSketch(), "W3> .\n");
  // The W4 listed past the 1 x 2 grid must not be counted either, or the level could not be won by
  // clearing the visible cats.
  EXPECT_EQ(board->countWorm, 1);
  // A level of no time would be lost at once: it gets a minute.
  Play(2);
  EXPECT_EQ(game->_timePlay, 60);
  EXPECT_TRUE(Logged("data_level.json: level 3: time 0 is below 1 second; playing 60 seconds"));
}

TEST_F(LevelFileTest, ARefusedTextKeepsTheFileInUse) {
  Ship(LevelsText(kShipped));
  MakeBoard();
  // The new text is parsed before anything is replaced, so a refusal returns false and leaves both
  // the level count and the records as they were.
  EXPECT_FALSE(board->LoadDataFromJson("{oops", "editor"));
  EXPECT_TRUE(Logged("Level file from editor refused: does not parse"));
  EXPECT_EQ(board->numberLevel, 2);
  EXPECT_EQ(TimeOf(0), 61);
}

TEST_F(LevelFileTest, EachLoadOfMainChoosesAgainAndAPinnedFileStays) {
  Ship(LevelsText(kShipped));
  // The board outlives scene loads, so the scene builder makes one only when none is alive.
  wk::World::Get().RegisterScene("Main", [this](wk::World&) {
    if (!BoardController::isInstanceAlive()) MakeBoard();
  });
  wk::World::Get().LoadSceneImmediate("Main");
  EXPECT_EQ(wk::DeviceLog::Count("Data Null"), 1) << "chosen once as the board is made";
  EXPECT_EQ(board->numberLevel, 2);
  // Remote configuration fetched a file during the run: it counts from the next load of Main.
  Remote(LevelsText(kRemote));
  // Setting the remote text alone changes nothing; the levels stay the same until Main loads
  // again.
  EXPECT_EQ(board->numberLevel, 2);
  wk::World::Get().LoadSceneImmediate("Main");
  EXPECT_EQ(BoardController::instance(), board) << "the board is kept alive";
  EXPECT_EQ(board->numberLevel, 3);
  // A pinned file (the --levels option) survives reloads.
  ASSERT_TRUE(board->PinLevelFile(LevelsText("level 1 time 81\nW1>\n"), "--levels"));
  wk::World::Get().LoadSceneImmediate("Main");
  // The remote text with three levels is still set, so a count of 1 shows that the pinned file
  // wins over it.
  EXPECT_EQ(board->numberLevel, 1);
  game = GameController::instance();  // the scene's own controller went with the old scene
  game->SetEnabled(false);
  EXPECT_EQ(TimeOf(0), 81);
}

TEST(LevelProgression, WrapsToTheFirstLevelAfterTheLast) {
  struct Case {
    // An index already past the end, such as 45 of 20, goes to 0. A plain remainder would give 46
    // % 20 = 6 instead.
    int cur, count, next;
  } cases[] = {{0, 40, 1}, {38, 40, 39}, {39, 40, 0}, {0, 1, 0}, {45, 20, 0}, {19, 20, 0}};
  for (const Case& k : cases) EXPECT_EQ(NextLevelIndex(k.cur, k.count), k.next) << k.cur << " of " << k.count;
}

}  // namespace
}  // namespace whiskers::testing
