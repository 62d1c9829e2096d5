// The level editor as a designer uses it: size, paint, save, open again; and the editor binary
// driven by a script, with a saved record that the game then plays to a win.
#include "editor/level_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../game/game_binary.h"
#include "editor/editor_script.h"
#include "engine/log.h"

namespace {

using namespace whiskers;
namespace fs = std::filesystem;
using whiskers::testing::FreshTempDir;
using whiskers::testing::RunCommand;
using whiskers::testing::StatesIn;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshTempDir("whiskers-editor");
    fs::create_directories(Folder());
    wk::DeviceLog::SetEcho(false);
    wk::DeviceLog::StartCapture();
    ed = std::make_unique<LevelEditor>(LevelEditor::Options{root.string()});
  }
  void TearDown() override {
    ed.reset();
    wk::DeviceLog::StopCapture();
    wk::DeviceLog::SetEcho(true);
    fs::remove_all(root);
  }
  fs::path Folder() const { return root / "DataLevelsGenerator" / "alllevel"; }
  void Table(const std::string& rows, const std::string& cols) {
    ed->_rowInput = rows;
    ed->_colInput = cols;
    ed->OnClickCreateTable();
  }
  void Paint(const std::string& type, int dir, int r, int c) {
    ed->SetCurCellSelected(type, dir);
    ed->ClickCell(r, c);
  }
  void Save(const std::string& time, const std::string& name) {
    ed->_timeIF = time;
    ed->_nameFileIF = name;
    ed->OnClickSave();
    ed->WaitForJobs();
  }
  std::vector<CellData> Cells() const {
    std::vector<CellData> out;
    for (const CellEditor* c : ed->listCell) out.push_back({c->type, c->dir});
    return out;
  }

  fs::path root;
  std::unique_ptr<LevelEditor> ed;
};

TEST_F(EditorTest, PaletteHoldsEveryCodeWithItsHeadingsInOrder) {
  ASSERT_EQ(ed->palette.size(), 91u);
  EXPECT_EQ(wk::DeviceLog::Captured().front(), "33");
  EXPECT_EQ(ed->palette[0].typeCell, "NONE");
  EXPECT_EQ(ed->palette[9].typeCell, "F9");
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(ed->palette[static_cast<size_t>(10 + d)].typeCell, "W1");
    EXPECT_EQ(ed->palette[static_cast<size_t>(10 + d)].dir, d);
  }
  EXPECT_EQ(ed->palette[84].typeCell, "FRUITSPECIAL");
  EXPECT_EQ(ed->palette[85].typeCell, "ARROW");
  EXPECT_EQ(ed->palette[89].typeCell, "CRAB");
  EXPECT_EQ(ed->palette[90].dir, 1);
  EXPECT_EQ(ed->palette[86].img.rotation, -90);  // ARROW heading right
  EXPECT_EQ(ed->palette[86].img.sprite, "Arrow");
  EXPECT_EQ(ed->palette[10 + 36 + 2].img.sprite, "worm1_Special");  // W1_SPECIAL, dir 2
  EXPECT_EQ(ed->palette[10 + 36 + 2].img.rotation, -180);
  EXPECT_TRUE(ed->_uiCreateTable);
  EXPECT_FALSE(ed->_uiSelectTypeCell);
  EXPECT_FALSE(ed->_uiSave);
  EXPECT_EQ(ObjectPool::Instance()->size(), 100u);
}

TEST_F(EditorTest, TurningAnImageFollowsTheHeadingAndIgnoresOthers) {
  CellImage img;
  for (auto [dir, deg] : std::vector<std::pair<int, float>>{{0, 0}, {1, -90}, {2, -180}, {3, -270}}) {
    SetDir(dir, img);
    EXPECT_EQ(img.rotation, deg) << dir;
  }
  SetDir(7, img);
  EXPECT_EQ(img.rotation, -270);
  SetCellByType("W4_SPECIAL", 1, img);
  EXPECT_EQ(img.sprite, "worm4_Special");
  EXPECT_EQ(img.rotation, -90);
}

TEST_F(EditorTest, CreateTableRefusesSizesThatAreNotPositiveIntegers) {
  for (auto [rows, cols] : std::vector<std::pair<const char*, const char*>>{
           {"3", "abc"}, {"0", "4"}, {"-2", "3"}, {"", "3"}, {"2.5", "3"}, {"3", "99999"}}) {
    wk::DeviceLog::ClearCaptured();
    Table(rows, cols);
    EXPECT_TRUE(wk::DeviceLog::Contains("Row And Column Not Valid")) << rows << " x " << cols;
    EXPECT_TRUE(ed->listCell.empty());
    EXPECT_TRUE(ed->_uiCreateTable);
  }
  Table(" 2", "3 ");
  ASSERT_EQ(ed->listCell.size(), 6u);
  EXPECT_EQ(ed->listCell[5]->name, "(1, 2)");
  EXPECT_EQ(ed->listCell[5]->GetRow(), 1);
  EXPECT_EQ(ed->listCell[5]->GetColumn(), 2);
  EXPECT_EQ(ed->gridColumns, 3);
  EXPECT_FALSE(ed->_uiCreateTable);
  EXPECT_TRUE(ed->_uiSelectTypeCell && ed->_uiSave);
}

TEST_F(EditorTest, PaintingTwiceWithTheSameBrushClearsAndUndoRestores) {
  Table("2", "2");
  Paint("W3", 1, 0, 0);
  EXPECT_EQ(Cells()[0], (CellData{"W3", 1}));
  ed->ClickCell(0, 0);
  EXPECT_EQ(Cells()[0], (CellData{"NONE", 0}));
  Paint("W3", 1, 0, 0);
  Paint("W3", 2, 0, 0);  // another heading replaces
  EXPECT_EQ(Cells()[0], (CellData{"W3", 2}));
  Paint("F3", 0, 0, 0);  // another code replaces
  EXPECT_EQ(Cells()[0], (CellData{"F3", 0}));
  ASSERT_TRUE(ed->Undo());
  EXPECT_EQ(Cells()[0], (CellData{"W3", 2}));
  ASSERT_TRUE(ed->Undo());
  EXPECT_EQ(Cells()[0], (CellData{"W3", 1}));
  ASSERT_TRUE(ed->Redo());
  EXPECT_EQ(Cells()[0], (CellData{"W3", 2}));
  ed->OnClickNewTable();
  EXPECT_FALSE(ed->CanUndo());
  EXPECT_TRUE(ed->_uiCreateTable);
  EXPECT_FALSE(ed->_uiSave);
}

TEST_F(EditorTest, SaveChecksItsInputsInOrderAndWritesNothingOnAFault) {
  Table("2", "3");
  struct Case {
    const char *time, *name, *log;
  } cases[] = {
      {"", "12", "Time Not Valid"},           {"0", "12", "Time Not Valid"},
      {"abc", "", "Time Not Valid"},          {"90", "", "FileName Không Được Bỏ Trống!!!"},
      {"90", "0", "FileName Must > 0"},       {"90", "-4", "FileName Must > 0"},
      {"90", "x1", "File Name Not Valid"},    {"90", "../1", "File Name Not Valid"},
  };
  for (const Case& c : cases) {
    wk::DeviceLog::ClearCaptured();
    Save(c.time, c.name);
    EXPECT_TRUE(wk::DeviceLog::Contains(c.log)) << c.time << " / " << c.name;
    EXPECT_FALSE(wk::DeviceLog::Contains("Save Succes"));
    EXPECT_EQ(ed->status(), c.log);
  }
  EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(EditorTest, ASavedTableIsOneRecordRowByRowAndOpensAgainAsItWas) {
  Table("2", "3");
  Paint("W3", 1, 0, 1);
  Paint("ARROW", 3, 1, 2);
  Save("90", "12");
  const fs::path file = Folder() / "12.json";
  ASSERT_TRUE(fs::exists(file));
  const auto rec = ParseLevelRecord(ReadAll(file));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->id, 12);
  EXPECT_EQ(rec->time, 90);
  EXPECT_EQ(rec->RowSize, 2);
  EXPECT_EQ(rec->ColSize, 3);
  ASSERT_EQ(rec->arrayData.size(), 6u);
  EXPECT_EQ(rec->arrayData[0], (CellData{"NONE", 0}));
  EXPECT_EQ(rec->arrayData[1], (CellData{"W3", 1}));
  EXPECT_EQ(rec->arrayData[5], (CellData{"ARROW", 3}));
  // Success is claimed after the write, then the path; the list knows the file at once.
  const auto lines = wk::DeviceLog::Captured();
  const auto ok = std::find(lines.begin(), lines.end(), "Save Succes");
  ASSERT_NE(ok, lines.end());
  ASSERT_NE(ok + 1, lines.end());
  EXPECT_EQ(*(ok + 1), "File saved to: " + file.string());
  EXPECT_EQ(ed->status(), "File saved to: " + file.string()) << "the line at the bottom confirms the save";
  EXPECT_EQ(ed->options, std::vector<std::string>{"12"});
  EXPECT_EQ(ed->selectedFileName, "12");

  const std::vector<CellData> painted = Cells();
  ed->OnClickNewTable();
  ed->_timeIF.clear();
  ed->_nameFileIF.clear();
  ed->OnClickEditLevel();
  EXPECT_EQ(Cells(), painted);
  EXPECT_EQ(ed->_timeIF, "90");
  EXPECT_EQ(ed->_nameFileIF, "12");
  EXPECT_EQ(ed->_rowInput, "2");
  EXPECT_FALSE(ed->_uiCreateTable);

  // Saving again under the same name overwrites.
  Paint("ARROW", 3, 1, 2);
  Save("45", "12");
  const auto again = ParseLevelRecord(ReadAll(file));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->time, 45);
  EXPECT_EQ(again->arrayData[5], (CellData{"NONE", 0}));
  EXPECT_EQ(ed->options.size(), 1u);
}

TEST_F(EditorTest, SavedFilesAreListedInNumberOrderAndAShortRecordLoadsPadded) {
  std::ofstream(Folder() / "10.json") << R"({"id":10,"time":30,"RowSize":1,"ColSize":1,"arrayData":[]})";
  std::ofstream(Folder() / "2.json")
      << R"({"id":2,"time":30,"RowSize":2,"ColSize":2,"arrayData":[{"type":"W1","dir":2}]})";
  std::ofstream(Folder() / "notes.txt") << "not a level";
  ed.reset();
  wk::DeviceLog::ClearCaptured();
  ed = std::make_unique<LevelEditor>(LevelEditor::Options{root.string()});
  EXPECT_EQ(ed->options, (std::vector<std::string>{"2", "10"}));
  EXPECT_TRUE(wk::DeviceLog::Contains("Loaded 2 text assets."));
  EXPECT_EQ(ed->selectedFileName, "2");
  ed->OnClickEditLevel();
  EXPECT_EQ(Cells(), (std::vector<CellData>{{"W1", 2}, {"NONE", 0}, {"NONE", 0}, {"NONE", 0}}));
  ed->OnDDValueChanged(1);
  EXPECT_EQ(ed->selectedFileName, "10");
}

TEST_F(EditorTest, AMissingFolderIsReportedAndEditWithNothingChosenSaysSo) {
  fs::remove_all(root / "DataLevelsGenerator");
  ed.reset();
  wk::DeviceLog::ClearCaptured();
  ed = std::make_unique<LevelEditor>(LevelEditor::Options{root.string()});
  EXPECT_TRUE(wk::DeviceLog::Contains("Thư mục không tồn tại: " + Folder().string()));
  ed->OnClickEditLevel();
  EXPECT_TRUE(wk::DeviceLog::Contains("Bạn Chưa Tạo Level Nào"));
  // Saving makes the folder.
  Table("1", "1");
  Save("30", "1");
  EXPECT_TRUE(fs::exists(Folder() / "1.json"));
}

TEST_F(EditorTest, AFailedWriteIsAnErrorNotASuccess) {
  fs::remove_all(Folder());
  std::ofstream(Folder()) << "a file where the folder should be";
  Table("1", "1");
  Save("30", "3");
  EXPECT_FALSE(wk::DeviceLog::Contains("Save Succes"));
  EXPECT_TRUE(wk::DeviceLog::Contains("Save failed: cannot write"));
}

TEST_F(EditorTest, SolveShowsTheTapsAndSaveWarnsAboutALevelNobodyCanWin) {
  Table("1", "3");
  Paint("W2", 1, 0, 0);  // heading right, free to run off
  ed->OnClickSolve();
  ed->WaitForJobs();
  ASSERT_TRUE(ed->lastSolve());
  EXPECT_EQ(ed->lastSolve()->verdict, EditorSolve::Verdict::Solvable);
  EXPECT_EQ(ed->lastSolve()->tapCells, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_NE(ed->status().find("Solvable in 1 taps"), std::string::npos) << ed->status();
  Save("30", "5");
  EXPECT_FALSE(wk::DeviceLog::Contains("not solvable"));

  // Solvable, but not within a second: the walk off the board takes longer.
  ed->OnClickNewTable();
  Table("1", "12");
  Paint("W2", 1, 0, 0);
  Save("1", "6");
  EXPECT_TRUE(wk::DeviceLog::Contains("Level 6 is not solvable within 1 s"));
  ed->OnClickNewTable();
  Table("1", "3");
  Paint("W2", 1, 0, 0);

  Paint("ARROW", 0, 0, 2);  // now an arrow stands in its way
  Save("30", "5");
  EXPECT_TRUE(wk::DeviceLog::Contains("Level 5 is not solvable within 30 s"));
  EXPECT_TRUE(fs::exists(Folder() / "5.json"));  // saved all the same
}

TEST_F(EditorTest, PackGathersTheSavedRecordsIntoOneLevelFile) {
  Table("1", "2");
  Paint("W1", 3, 0, 0);
  Save("20", "2");
  Save("20", "1");
  ed->OnClickPack();
  const auto packed = ParseData(ReadAll(root / "DataLevelsGenerator" / "packed_levels.json"));
  ASSERT_TRUE(packed);
  ASSERT_EQ(packed->data.size(), 2u);
  EXPECT_EQ(packed->data[0].id, 1);
  EXPECT_NE(ed->status().find("Packed 2 levels into"), std::string::npos) << ed->status();
}

TEST(EditorScript, ParsesEveryLineAndNamesTheFirstBadOne) {
  const EditorScript s = ParseEditorScript(
      "# a comment\n0 type _rowInput 3\n0.5 type _timeIF\n1 press LevelEditor/_btnCreateTable\n"
      "1 pick W3 1\n1 cell 0 2\n2 choose 12\n2 key ctrl+z\n3 screenshot a.png\n3 state\n4 quit\n");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.lines.size(), 10u);
  EXPECT_EQ(s.lines[0].text, "3");
  EXPECT_EQ(s.lines[1].text, "");
  EXPECT_EQ(s.lines[3].a, 1);
  EXPECT_EQ(s.lines[4].b, 2);
  for (const char* bad : {"x press a", "1 cell 0", "1 pick W3", "1 key ctrl+q", "1 fly"}) {
    const EditorScript b = ParseEditorScript(std::string("0 state\n") + bad + "\n");
    EXPECT_EQ(b.error.rfind("line 2:", 0), 0u) << bad << ": " << b.error;
  }
}

// The editor binary, driven like a designer would, saves a record; the game then plays it.
TEST(EditorBinary, AScriptedLevelIsSavedShownAndWonInTheGame) {
  const auto dir = FreshTempDir("whiskers-editor-binary");
  const auto assets = dir / "assets";
  fs::create_directories(assets / "DataLevelsGenerator" / "alllevel");
  std::ofstream(dir / "edit.txt") << "0.1 type _rowInput 3\n0.1 type _colInput 3\n"
                                     "0.2 press LevelEditor/_btnCreateTable\n"
                                     "0.3 pick W1 1\n0.3 cell 1 0\n0.3 pick F1 0\n0.3 cell 1 2\n"
                                     "0.4 type _timeIF 60\n0.4 type _nameFileIF 1\n"
                                     "0.5 press LevelEditor/_btnCreateSave\n"
                                     "0.6 press LevelEditor/_btnSolve\n"
                                     "0.7 state\n0.7 screenshot " + (dir / "editor.png").string() + "\n";
  const std::string out = RunCommand(std::string(WHISKERS_EDITOR_BIN) + " --headless --assets " +
                                     assets.string() + " --script " + (dir / "edit.txt").string() + " 2>&1");
  const auto states = StatesIn(out);
  ASSERT_EQ(states.size(), 1u) << out;
  EXPECT_EQ(states[0]["cells"][3], nlohmann::json::array({"W1", 1})) << states[0].dump();
  EXPECT_EQ(states[0]["solve"]["verdict"], "solvable") << states[0].dump();
  EXPECT_EQ(states[0]["options"], nlohmann::json::array({"1"}));
  EXPECT_TRUE(fs::exists(dir / "editor.png"));

  // The saved record, as the game's level file, is played to a win (the tutorial points at the
  // cat first, so it is tapped twice).
  const auto rec = ParseLevelRecord(ReadAll(assets / "DataLevelsGenerator" / "alllevel" / "1.json"));
  ASSERT_TRUE(rec);
  std::ofstream(dir / "levels.json") << DataToJson(Data{{*rec}});
  const std::string game = whiskers::testing::RunGame(
      dir, "--seed 1 --play-level 0 --levels " + (dir / "levels.json").string(),
      "3 tap-cell 1 0\n6 tap-cell 1 0\n10 state\n10 quit\n");
  const auto played = StatesIn(game);
  ASSERT_EQ(played.size(), 1u) << game;
  EXPECT_EQ(played[0]["state"], "WIN") << played[0].dump();
  fs::remove_all(dir);
}

}  // namespace
