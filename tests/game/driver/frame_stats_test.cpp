// The frame statistics of a real run: one CSV row per frame with its logic and drawing cost
// and what the player sees on top, after the start-up row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../game_binary.h"

namespace {

std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& file) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST(FrameStats, EveryFrameGetsARowNamingTheScreenOnTop) {
  const auto dir = whiskers::testing::FreshTempDir("whiskers-frame-stats");
  const auto csv = dir / "frames.csv";
  // Into a level, then the pause popup over it.
  whiskers::testing::RunGame(dir, "--play-level 1 --frame-stats " + csv.string(),
                             "4 key escape\n"
                             "5 quit\n");
  const auto rows = ReadCsv(csv);
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frame", "time_s", "logic_ms", "draw_ms", "scene"}));
  EXPECT_EQ(rows[1][0], "0");
  EXPECT_EQ(rows[1][4], "start-up");
  EXPECT_GT(std::stod(rows[1][2]), 0);
  std::vector<std::string> scenes;
  for (size_t i = 2; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 5u) << i;
    EXPECT_EQ(std::stol(rows[i][0]), static_cast<long>(i - 1)) << "frames are numbered from 1";
    EXPECT_NEAR(std::stod(rows[i][1]), static_cast<double>(i - 1) / 60, 1e-3);
    EXPECT_GE(std::stod(rows[i][2]), 0);
    EXPECT_EQ(std::stod(rows[i][3]), 0) << "a headless frame is not drawn";
    if (scenes.empty() || scenes.back() != rows[i][4]) scenes.push_back(rows[i][4]);
  }
  EXPECT_EQ(scenes.front(), "Loading") << "the curtain opens on the level";
  EXPECT_NE(std::find(scenes.begin(), scenes.end(), "UIGame"), scenes.end());
  EXPECT_EQ(scenes.back(), "PopupPause");
  std::filesystem::remove_all(dir);
}

}  // namespace
