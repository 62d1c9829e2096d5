// The levels the game ships: the committed file is exactly what the committed source builds
// (every level solved, timed and checked by that build), the game carries the same levels
// built in, and together they make the curve a player should climb. The real game plays them
// all in shipped_replay_test.cpp.
#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "tools/level_build.h"
#include "tools/level_stats.h"

namespace whiskers::testing {
namespace {

std::string SourcePath(const std::string& relative) { return std::string(WHISKERS_ASSETS) + "/../" + relative; }

std::string Read(const std::string& path) {
  auto text = wk::Assets::ReadPath(path);
  EXPECT_TRUE(text) << path;
  return text ? *text : std::string();
}

Data Shipped() {
  auto d = ParseData(Read(SourcePath("assets/DataLevelsGenerator/data_level.json")));
  EXPECT_TRUE(d);
  return d ? *d : Data{};
}

TEST(ShippedLevels, TheCommittedFilesAreWhatTheSourceBuilds) {
  // The one documented command: whiskers-levels build tools/shipped_levels.txt ...
  const BuildReport rep = BuildLevels(Read(SourcePath("tools/shipped_levels.txt")));
  EXPECT_EQ(rep.faults, std::vector<std::string>{});
  const std::string json = LevelFileText(rep.data());
  EXPECT_TRUE(json == Read(SourcePath("assets/DataLevelsGenerator/data_level.json")))
      << "assets/DataLevelsGenerator/data_level.json is not what tools/shipped_levels.txt builds; run the build "
         "command of the README";
  EXPECT_TRUE(BuiltInLevelSource(json) == Read(SourcePath("src/game/board/level_builtin.cpp")))
      << "src/game/board/level_builtin.cpp is not what tools/shipped_levels.txt builds";
  EXPECT_EQ(*ParseData(BuiltInLevelText()), Shipped());
  // Every level carries the solver's shortest tap order as its par, and its clock fits it.
  for (const BuiltLevel& b : rep.levels) {
    EXPECT_TRUE(b.solution.shortest) << "level " << b.level.id;
    EXPECT_EQ(b.level.par, static_cast<int>(b.solution.taps.size())) << "level " << b.level.id;
    EXPECT_GE(ClockLeft(b.level, b.solution, kReactionSeconds), 1) << "level " << b.level.id;
  }
}

TEST(ShippedLevels, TwoHundredLevelsFromFourByFourWithTwoCatsToTwelveByTwelveWithThirtyAndMore) {
  const Data d = Shipped();
  ASSERT_EQ(d.data.size(), 200u);
  const SimBoard first = SimBoard::FromLevel(d.data.front());
  EXPECT_EQ(first.rows * first.cols, 16);
  EXPECT_EQ(first.cats.size(), 2u);
  int big = 0;
  for (size_t i = 0; i < d.data.size(); ++i) {
    const LevelData& l = d.data[i];
    EXPECT_EQ(l.id, static_cast<int>(i) + 1);
    EXPECT_EQ(ValidateLevel(l), std::vector<std::string>{}) << "level " << l.id;
    const SimBoard b = SimBoard::FromLevel(l);
    if (l.RowSize == 12 && l.ColSize == 12 && b.cats.size() >= 30) ++big;
  }
  EXPECT_GE(big, 5) << "the last levels are 12 x 12 boards with 30 cats or more";
  const SimBoard last = SimBoard::FromLevel(d.data.back());
  EXPECT_EQ(last.rows, 12);
  EXPECT_GE(last.cats.size(), 30u);
}

TEST(ShippedLevels, TheDifficultyRisesWithRestsAndNoTwoBoardsAreTheSame) {
  const Data d = Shipped();
  std::vector<LevelStats> stats;
  for (const LevelData& l : d.data) stats.push_back(MeasureLevel(l));
  EXPECT_EQ(CurveFaults(d.data, stats), std::vector<std::string>{});
}

TEST(ShippedLevels, TogetherTheyUseEveryKindColourAndHeading) {
  std::set<std::string> kinds;
  std::set<int> catColours, fruitColours, headings;
  for (const LevelData& l : Shipped().data) {
    for (const CellData& c : l.arrayData) {
      const TypeData t = *TypeDataFromString(c.type);
      if (IsNormalCatCode(t)) kinds.insert("cat");
      else if (IsSpecialCatCode(t)) kinds.insert("special cat");
      else if (IsFruitCode(t)) kinds.insert("fruit");
      else kinds.insert(c.type);
      if (IsCatCode(t)) {
        catColours.insert(ColourOfCode(t));
        headings.insert(c.dir);
      }
      if (IsFruitCode(t)) fruitColours.insert(ColourOfCode(t));
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"cat", "special cat", "fruit", "NONE", "WOOL", "BONE", "FRUITSPECIAL",
                                          "ARROW", "CRAB"}));
  EXPECT_EQ(catColours.size(), 9u);
  EXPECT_EQ(fruitColours.size(), 9u);
  EXPECT_EQ(headings, (std::set<int>{0, 1, 2, 3}));
}

TEST(ShippedLevels, TheEarlyLevelsRulesCatchALevelThatBreaksThem) {
  // The shipped file keeps them (the build test); a source that breaks each is told so. The
  // first twelve levels are enough for the rules and quick to build.
  std::string good = Read(SourcePath("tools/shipped_levels.txt"));
  good.resize(good.find("\nlevel 13 "));
  ASSERT_EQ(BuildLevels(good).faults, std::vector<std::string>{});
  struct Case {
    const char* level;
    const char* replacement;
    const char* fault;
  } cases[] = {
      {"level 1 time 60", "level 1 time 60\nW1> .\nW2> A^\n", "level 1: the tutorial may point at W2 (1, 0)"},
      {"level 6 time 60", "level 6 time 60\nW1> . .\n. W2^ .\n", "level 6: the first cat's tap must leave a cat longer"},
      {"level 8 time 90", "level 8 time 90\nW1> . .\n. W2^ .\n", "level 8: the tutorial points at a special cat"},
      {"level 9 time 90", "level 9 time 90\nW1> . .\n. W2^ .\n", "level 9: the magic booster wants"},
      {"level 3 time 25", "level 3 time 99\nW1> . .\n. W2^ .\n", "level 3: its booster gives time"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    // Replace the level's header and rows (up to the next blank line) with the broken ones.
    std::string src = good;
    const size_t at = src.find(std::string(k.level) + "\n");
    ASSERT_NE(at, std::string::npos);
    const size_t end = src.find("\n\n", at);
    src.replace(at, end - at, std::string(k.replacement));
    const auto faults = BuildLevels(src).faults;
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(k.fault) != std::string::npos; }))
        << ::testing::PrintToString(faults);
  }
}

}  // namespace
}  // namespace whiskers::testing
