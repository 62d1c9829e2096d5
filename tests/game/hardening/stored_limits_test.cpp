// Stored counts at the integer limit (a tampered or very old save): a win moves nothing past the
// limit and nothing wraps. The sanitizer build turns any overflow here into a failure.
#include <gtest/gtest.h>

#include <limits>

#include "../progress/popup_fixture.h"

namespace whiskers::testing {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

class StoredLimits : public PopupGame {};

TEST_F(StoredLimits, CoinsAndStartsAtTheLimitStayThereThroughAWin) {
  PreData::CurCoin(kMax - 40);
  PreData::SetNumberReplayLevel(0, kMax);
  WinLevel(0);
  EXPECT_EQ(PreData::GetNumberReplayLevel(0), kMax) << "the start counted without wrapping";
  ASSERT_TRUE(PressOn(win, "PopupWin/_btnNext"));
  ASSERT_TRUE(RunUntil([&] { return PreData::CurCoin() != kMax - 40; }, 3));
  EXPECT_EQ(PreData::CurCoin(), kMax);
}

TEST_F(StoredLimits, ALevelIndexAtTheLimitIsPlayedAndWonWithoutWrapping) {
  PreData::CurLevel(kMax);
  game->LoadLevelFromHome();
  RunWhileCurtain();
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::PLAYING && !game->WarningHardLevel(); }));
  Run(0.1f);
  ASSERT_NE(Cat(0, 0), nullptr) << "a real board is played";
  Cat(0, 0)->OnMouseDown();
  ASSERT_TRUE(RunUntil([&] { return game->curState == StateGame::WIN; }));
  EXPECT_GE(PreData::CurLevel(), 0);
  EXPECT_LT(PreData::CurLevel(), board->numberLevel);
}

}  // namespace
}  // namespace whiskers::testing
