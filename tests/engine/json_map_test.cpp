// JSON records by field name: exact names, unknown keys ignored, missing or mistyped fields keep
// their defaults, tolerant numbers, and a round trip through WriteField.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_map.h"

namespace wk {
namespace {

// Declares two small records with hand-written FromJson and ToJson overloads and uses them to pin
// how the field helpers behave. Read starts from a default Level and lets the JSON overwrite what
// it can, so a skipped field shows up as its untouched default. Level holds Cells and nested
// lists, which takes the same rules down into elements. The last test goes the other way, from
// record to text and back.
enum class Code { NONE, F1, W1, CRAB };
// Position is the link: name i stands for enum value i, so "CRAB" and the number 3 both read as
// Code::CRAB. Keep this in the order of Code.
constexpr std::array<std::string_view, 4> kCodeNames{"NONE", "F1", "W1", "CRAB"};

struct Cell {
  // -1 shows that nothing was read, since 0 is a real row in these tests.
  int row = -1;
  int col = -1;
  Code code = Code::NONE;
};
void FromJson(const Json& j, Cell& c) {
  ReadField(j, "row", c.row);
  ReadField(j, "col", c.col);
  ReadEnumField(j, "code", c.code, kCodeNames);
}
void ToJson(Json& j, const Cell& c) {
  WriteField(j, "row", c.row);
  WriteField(j, "col", c.col);
  WriteEnumField(j, "code", c.code, kCodeNames);
}

struct Level {
  int level = 1;
  float time = 60;
  bool tutorial = false;
  std::string name = "default";
  // Not empty by default, so a test can tell a list that was left alone from one that was read.
  std::vector<int> dirs{9};
  std::vector<Cell> cells;
  std::vector<std::vector<int>> grid;
};
void FromJson(const Json& j, Level& l) {
  ReadField(j, "level", l.level);
  ReadField(j, "time", l.time);
  ReadField(j, "tutorial", l.tutorial);
  ReadField(j, "name", l.name);
  ReadField(j, "dirs", l.dirs);
  ReadField(j, "cells", l.cells);
  ReadField(j, "grid", l.grid);
}
// Keys must match those in FromJson letter for letter; a difference would raise no error but read
// back as a default.
void ToJson(Json& j, const Level& l) {
  WriteField(j, "level", l.level);
  WriteField(j, "time", l.time);
  WriteField(j, "tutorial", l.tutorial);
  WriteField(j, "name", l.name);
  WriteField(j, "dirs", l.dirs);
  WriteField(j, "cells", l.cells);
  WriteField(j, "grid", l.grid);
}

Level Read(std::string_view text) {
  Level l;
  FromJson(ParseJson(text), l);
  return l;
}

TEST(JsonMapTest, MissingAndUnknownFieldsLeaveDefaults) {
  Level l = Read(R"({"extra": 5, "nested": {"level": 9}, "time": 45})");
  EXPECT_EQ(l.level, 1);
  EXPECT_EQ(l.time, 45.f);
  EXPECT_EQ(l.name, "default");
  EXPECT_EQ(l.dirs, std::vector<int>{9});
}

TEST(JsonMapTest, NamesMatchExactly) {
  Level l = Read(R"({"Level": 7, "TIME": 1, "level ": 8, "name": "ok"})");
  EXPECT_EQ(l.level, 1);
  EXPECT_EQ(l.time, 60.f);
  EXPECT_EQ(l.name, "ok");
}

TEST(JsonMapTest, AFieldOfTheWrongTypeKeepsItsDefault) {
  // Each text spoils one field: 3.5 is not whole, 5000000000 is past the int limit of 2147483647,
  // and a lone 3 is not wrapped into a list.
  const char* cases[] = {
      R"({"level": "7"})", R"({"level": 3.5})", R"({"level": 5000000000})", R"({"level": null})",
      R"({"level": [7]})", R"({"time": "1.5"})", R"({"tutorial": "true"})", R"({"name": 12})",
      R"({"dirs": 3})",    R"({"cells": {"row": 1}})", R"({"level": true})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Level l = Read(text);
    EXPECT_EQ(l.level, 1);
    EXPECT_EQ(l.time, 60.f);
    EXPECT_FALSE(l.tutorial);
    EXPECT_EQ(l.name, "default");
    EXPECT_EQ(l.dirs, std::vector<int>{9});
    EXPECT_TRUE(l.cells.empty());
  }
}

TEST(JsonMapTest, NumbersAreTolerant) {
  // A number without a fractional part counts as an int however it is written, so 3.0 reads as 3
  // and 1e2 as 100; a bool takes 1.
  Level l = Read(R"({"level": 3.0, "time": 30, "tutorial": 1, "dirs": [1.0, -2, 1e2]})");
  EXPECT_EQ(l.level, 3);
  EXPECT_EQ(l.time, 30.f);
  EXPECT_TRUE(l.tutorial);
  EXPECT_EQ(l.dirs, (std::vector<int>{1, -2, 100}));
}

TEST(JsonMapTest, ListElementsOfTheWrongTypeKeepTheirPlace) {
  Level l = Read(R"({"dirs": [1, "x", 3],
                     "cells": [{"row": 0, "col": 1, "code": "W1"}, 5, {"col": 2, "code": 3},
                               {"code": "w1"}, {"code": 17}]})");
  // The bad element becomes 0 rather than being dropped, so 3 stays at index 2. The default 9 is
  // gone because the list itself was valid.
  EXPECT_EQ(l.dirs, (std::vector<int>{1, 0, 3}));
  ASSERT_EQ(l.cells.size(), 5u);
  EXPECT_EQ(l.cells[0].row, 0);
  EXPECT_EQ(l.cells[0].code, Code::W1);
  EXPECT_EQ(l.cells[1].row, -1);  // not a record: a default cell in its slot
  EXPECT_EQ(l.cells[2].col, 2);
  EXPECT_EQ(l.cells[2].code, Code::CRAB);   // enums read by number too
  EXPECT_EQ(l.cells[3].code, Code::NONE);   // names are case-sensitive
  EXPECT_EQ(l.cells[4].code, Code::NONE);   // out of range
}

TEST(JsonMapTest, TextThatIsNotJsonOrNotARecordReadsAsDefaults) {
  // The first two and the last do not parse; the array and the string do, but have no fields to
  // look up.
  for (const char* text : {"", "{", "[1, 2]", "\"level\"", "nul"}) {
    SCOPED_TRACE(text);
    Level l = Read(text);
    EXPECT_EQ(l.level, 1);
    EXPECT_EQ(l.name, "default");
  }
}

TEST(JsonMapTest, WrittenRecordsReadBackTheSameAndFloatsStayShort) {
  Level l;
  l.level = 12;
  l.time = 0.1f;
  l.tutorial = true;
  l.name = "Mèo";
  l.dirs = {0, 1, 2, 3};
  l.cells = {{0, 0, Code::F1}, {2, 3, Code::CRAB}};
  l.grid = {{1, 2}, {}, {3}};
  Json j;
  ToJson(j, l);
  const std::string text = j.dump();
  // The comma right after 0.1 shows that no digits follow; widened to double, 0.1f would print as
  // 0.10000000149011612.
  EXPECT_NE(text.find("\"time\":0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"code\":\"CRAB\""), std::string::npos) << text;
  Level back = Read(text);
  EXPECT_EQ(back.level, 12);
  EXPECT_EQ(back.time, 0.1f);
  EXPECT_TRUE(back.tutorial);
  EXPECT_EQ(back.name, "Mèo");
  EXPECT_EQ(back.dirs, l.dirs);
  ASSERT_EQ(back.cells.size(), 2u);
  EXPECT_EQ(back.cells[1].row, 2);
  EXPECT_EQ(back.cells[1].col, 3);
  EXPECT_EQ(back.cells[1].code, Code::CRAB);
  // The empty inner list must come back as an empty row, not vanish and shift {3} up.
  EXPECT_EQ(back.grid, l.grid);
}

}  // namespace
}  // namespace wk
