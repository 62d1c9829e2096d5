// The level file format: names, reading, writing, and what the board makes of faulty records.
#include <gtest/gtest.h>

#include "game/board/level_data.h"
#include "game/board/type_data.h"

namespace whiskers {
namespace {

// The names are the text the level file stores for each cell, so they are pinned letter for
// letter, while two of the numeric values are pinned to catch a code inserted in the middle of the
// list.
TEST(TypeDataNames, EveryValueHasItsExactName) {
  EXPECT_EQ(ToString(TypeData::NONE), "NONE");
  EXPECT_EQ(ToString(TypeData::F9), "F9");
  EXPECT_EQ(ToString(TypeData::W1), "W1");
  EXPECT_EQ(ToString(TypeData::W1_SPECIAL), "W1_SPECIAL");
  EXPECT_EQ(ToString(TypeData::CRAB), "CRAB");
  EXPECT_EQ(static_cast<int>(TypeData::W9_SPECIAL), 27);
  EXPECT_EQ(static_cast<int>(TypeData::FRUITSPECIAL), 30);
  // The walk needs codes that run from 0 to kTypeDataCount - 1 without gaps. A value without a
  // name, or two values sharing one, fails here because the way back cannot return both.
  for (int v = 0; v < kTypeDataCount; ++v) {
    const auto t = static_cast<TypeData>(v);
    EXPECT_EQ(TypeDataFromString(ToString(t)), t) << v;
  }
  // Matching is exact: wrong case, a space on either side, a colour outside 1..9 and a code's
  // number are all refused, not guessed at.
  for (const char* notAName : {"", "w3", " W3", "W3 ", "W10", "F0", "W1_special", "Wool", "0"})
    EXPECT_FALSE(TypeDataFromString(notAName)) << '"' << notAName << '"';
}

TEST(TypeDataNames, ColoursOfCodes) {
  struct Case {
    TypeData t;
    int colour;
  } cases[] = {{TypeData::F1, 1},         {TypeData::F9, 9},   {TypeData::W5, 5},   {TypeData::W5_SPECIAL, 5},
               {TypeData::W9_SPECIAL, 9}, {TypeData::WOOL, 0}, {TypeData::NONE, 0}, {TypeData::FRUITSPECIAL, 0}};
  // 0 stands for "no colour", which is also the answer for FRUITSPECIAL even though it counts as a
  // kind of fruit by name.
  for (const Case& k : cases) EXPECT_EQ(ColourOfCode(k.t), k.colour) << ToString(k.t);
  EXPECT_EQ(CatCode(4, true), TypeData::W4_SPECIAL);
  // A colour past 9 gives NONE instead of running on into the codes that follow the fruits.
  EXPECT_EQ(FruitCode(10), TypeData::NONE);
}

TEST(LevelFileReading, TheExampleRecord) {
  auto d = ParseData(
      R"({"data":[{"id":1,"time":60,"RowSize":1,"ColSize":2,"arrayData":[{"type":"W3","dir":1},{"type":"NONE","dir":0}]}]})");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->data.size(), 1u);
  const LevelData& l = d->data[0];
  EXPECT_EQ(l.id, 1);
  EXPECT_EQ(l.time, 60);
  EXPECT_EQ(l.RowSize, 1);
  EXPECT_EQ(l.ColSize, 2);
  // The type stays as text after parsing; turning it into a code, and judging unknown names, is
  // left to later steps.
  EXPECT_EQ(l.arrayData, (std::vector<CellData>{{"W3", 1}, {"NONE", 0}}));
}

TEST(LevelFileReading, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  auto d = ParseData(R"({"version":3,"data":[{"id":2,"note":"x","arrayData":[{"dir":2},{"type":"F1","colour":4}]},
                         {"id":3,"time":60.0,"RowSize":null}]})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->data[0].time, 0);
  EXPECT_EQ(d->data[0].RowSize, 0);
  // A cell without "type" keeps an empty name and is not dropped, so the cells after it keep their
  // places in the grid.
  EXPECT_EQ(d->data[0].arrayData[0], (CellData{"", 2}));
  EXPECT_EQ(d->data[0].arrayData[1], (CellData{"F1", 0}));
  EXPECT_EQ(d->data[1].time, 60) << "60.0 is still sixty seconds";
  EXPECT_TRUE(d->data[1].arrayData.empty());
}

TEST(LevelFileReading, TextsThatAreNoLevelFile) {
  // One bad field refuses the whole text. Records are counted from 1, so in [{},{"time":"60"}] the
  // empty record passes and the fault is in record 2. Numbers that do not fit are told apart from
  // fractions: -3e9 is whole but lies below the 32-bit minimum of -2147483648, so it is "out of
  // range".
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "does not parse"},
      {"{\"data\":[", "does not parse"},
      {"[1,2]", "is not a record with a \"data\" list"},
      {"{}", "has no \"data\" list"},
      {"{\"data\":null}", "has no \"data\" list"},
      {"{\"data\":{}}", "has a \"data\" that is not a list"},
      {"{\"data\":[]}", "has an empty \"data\" list"},
      {"{\"data\":[7]}", "record 1: is not a record"},
      {"{\"data\":[{},{\"time\":\"60\"}]}", "record 2: \"time\" is not a whole number"},
      {"{\"data\":[{\"id\":1.5}]}", "record 1: \"id\" is not a whole number"},
      {"{\"data\":[{\"time\":1e300}]}", "record 1: \"time\" is out of range"},
      {"{\"data\":[{\"time\":-3e9}]}", "record 1: \"time\" is out of range"},
      {"{\"data\":[{\"id\":99999999999}]}", "record 1: \"id\" is out of range"},
      {"{\"data\":[{\"arrayData\":{}}]}", "record 1: \"arrayData\" is not a list"},
      {"{\"data\":[{\"arrayData\":[{\"type\":3}]}]}", "record 1: a cell's \"type\" is not text"},
  };
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(ParseData(k.text, &error)) << k.text;
    // Only part of the message is compared, since it may carry more, such as the byte where
    // parsing stopped.
    EXPECT_NE(error.find(k.reason), std::string::npos) << k.text << " gave: " << error;
  }
}

TEST(LevelFileWriting, EditorRecordsKeepTheFieldOrderAndReadBack) {
  LevelData l{7, 90, 1, 2, {{"W1_SPECIAL", 3}, {"ARROW", 2}}};
  // An indent of -1 puts the record on one line. The par, left at its default here, does not
  // appear in the text.
  const std::string text = LevelToJson(l, -1);
  EXPECT_EQ(text,
            R"({"id":7,"time":90,"RowSize":1,"ColSize":2,"arrayData":[{"type":"W1_SPECIAL","dir":3},{"type":"ARROW","dir":2}]})");
  EXPECT_EQ(ParseLevelRecord(LevelToJson(l)), l);
  // Two records show that the list keeps its order and that the indented layout reads back equal.
  Data d{{l, LevelData{8, 60, 1, 1, {{"NONE", 0}}}}};
  EXPECT_EQ(ParseData(DataToJson(d, 2)), d);
}

TEST(LevelRepairs, TheBoardGetsExactlyRowsTimesColumnsCells) {
  LevelData shortList{1, 60, 2, 2, {{"W1", 1}, {"X9", 0}, {"ARROW", -2}}};
  std::vector<std::string> repairs;
  auto cells = PlayableCells(shortList, &repairs);
  // Cells run row by row, so in this 2 x 2 grid entry 2 is cell (1, 0). "X9" becomes NONE, heading
  // -2 becomes 0, and the absent fourth entry is filled with NONE.
  EXPECT_EQ(cells, (std::vector<CellData>{{"W1", 1}, {"NONE", 0}, {"ARROW", 0}, {"NONE", 0}}));
  // Repairs are grouped by kind, each with a count, and not listed cell by cell.
  ASSERT_EQ(repairs.size(), 3u);
  EXPECT_EQ(repairs[0], "1 cell(s) of unknown type (first \"X9\") left empty");
  EXPECT_EQ(repairs[1], "1 heading(s) outside 0..3 (first ARROW at cell (1, 0) heading -2) set to up");
  EXPECT_EQ(repairs[2], "arrayData holds 3 of 4 cells, the rest left empty");

  LevelData longList{1, 60, 1, 1, {{"F2", 0}, {"W1", 1}, {"nonsense", 0}}};
  repairs.clear();
  EXPECT_EQ(PlayableCells(longList, &repairs), (std::vector<CellData>{{"F2", 0}}));
  EXPECT_TRUE(repairs.empty()) << "cells past the grid are never read, so never repaired";
}

// ValidateLevel reports and mends nothing. A bad size ends the check early: 41 x 1 with no cells
// gives no fault about the count. CRAB with heading 7 passes because its heading is not checked,
// and entries past the grid are ignored, as in PlayableCells.
TEST(LevelRepairs, ValidationNamesEachFault) {
  struct Case {
    LevelData level;
    std::vector<std::string> faults;
  } cases[] = {
      {{1, 60, 1, 2, {{"W1", 1}, {"NONE", 0}}}, {}},
      {{1, 60, 0, 2, {}}, {"size 0 x 2 is outside 1..40"}},
      {{1, 60, 41, 1, {}}, {"size 41 x 1 is outside 1..40"}},
      {{1, 0, 1, 1, {{"NONE", 0}}}, {"time 0 is below 1 second"}},
      {{1, 60, 1, 2, {{"W1", 1}}}, {"arrayData holds 1 cells, 1 x 2 needs 2"}},
      {{1, 60, 1, 2, {{"W1", 4}, {"ARROW", -1}}},
       {"cell (0, 0): W1 heading 4 is outside 0..3", "cell (0, 1): ARROW heading -1 is outside 0..3"}},
      {{1, 60, 1, 2, {{"CRAB", 7}, {"cat", 0}}}, {"cell (0, 1): unknown type \"cat\""}},
      {{1, 60, 1, 1, {{"NONE", 0}, {"junk", 9}}}, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(ValidateLevel(k.level), k.faults) << LevelToJson(k.level, -1);
}

}  // namespace
}  // namespace whiskers
