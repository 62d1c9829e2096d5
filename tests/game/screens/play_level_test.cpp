// Starting straight in a later level, as designers do, shows the booster bar a player would have.
#include <gtest/gtest.h>

#include "game/main_scene.h"
#include "game/play/type_booster.h"
#include "game/progress/pre_data.h"
#include "screens_fixture.h"

namespace whiskers::testing {
namespace {

class PlayLevelTest : public SaveFixture {};

TEST_F(PlayLevelTest, BoostersClaimedOnEarlierLevelsAreUnlockedWithTheClaimsTurns) {
  PreData::NumShrink(1);  // a turn given before the unlock is kept
  GameSetup setup;
  setup.playLevel = 8;
  BuildMainScene(setup);
  wk::World::Get().Frame(1.0f / 60);
  EXPECT_TRUE(PreData::GetBoosterUnlock(TypeBooster::ADDTIME));
  EXPECT_TRUE(PreData::GetBoosterUnlock(TypeBooster::SHRINK));
  EXPECT_FALSE(PreData::GetBoosterUnlock(TypeBooster::MAGIC)) << "claimed on this very level";
  EXPECT_FALSE(PreData::GetBoosterUnlock(TypeBooster::FREEZE));
  EXPECT_EQ(PreData::NumAddTime(), 2);
  EXPECT_EQ(PreData::NumShrink(), 3);
  EXPECT_EQ(PreData::NumMagic(), 0);
}

}  // namespace
}  // namespace whiskers::testing
