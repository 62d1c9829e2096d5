// The coin fly-in: when the coins arrive, when they go, and the counter icon's pulse.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio.h"
#include "engine/ui.h"
#include "game/progress/collect_coin.h"
#include "game/screens/sound_clips.h"
#include "game/screens/sound_manager.h"
#include "progress_fixture.h"

namespace whiskers {
namespace {

// Steps the world by hand at 60 frames a second and measures when a fly-in's coins land, disappear
// and report completion. SpawnCoin starts a fly-in, Frame moves the engine and the fixture's own
// clock together, and the completion action appends that clock's value to completedAt. Sounds are
// logged in engine time, so CoinSounds subtracts the start taken in SetUp. After SetUp a test must
// advance time through Frame alone, or the two clocks drift apart.
constexpr float kDt = 1.0f / 60;
// Comes to 0.05 s, so an event due at 1.0 s may be seen anywhere from 0.95 to 1.05.
constexpr float kFrames = 3 * kDt;  // a wait is never shorter than a frame; tweens start a frame late

class CoinFlyIn : public testing::SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    wk::Node* canvas = wk::World::Get().CreateNode("Canvas");
    canvas->AddComponent<wk::Canvas>();
    target = canvas->CreateChild("coinIcon");
    target->localPosition = {380, 880, 0};
    target->localScale = {1, 1};
    coins = CollectCoin::Create(canvas);
    coins->targetPos = target;
    coins->cointAmount = 10;
    coins->duration = 1;
    coins->OnCoinCompleteAction([this] { completedAt.push_back(now); });
    SoundManager::Create();
    wk::World::Get().Frame(kDt);  // its Start
    // Cleared after the first frame so that sounds from start-up are not counted. The start time
    // is taken after that frame too, to match now being 0.
    wk::Audio::ClearPlayedLog();
    start = wk::Time::unscaledTime;
  }

  /// Seconds from the fly-in's start to each get-coin sound.
  std::vector<double> CoinSounds() const {
    std::vector<double> at;
    for (const auto& p : wk::Audio::PlayedLog())
      if (p.clip == SoundClips::ClipName(TypeSound::GETCOIN)) at.push_back(p.time - start);
    return at;
  }

  void Frame() {
    wk::World::Get().Frame(kDt);
    now += kDt;
  }
  bool AtTarget(const wk::Node* coin) const {
    return wk::Vec2::Distance(coin->position().xy(), target->position().xy()) < 0.5f;
  }
  int ActiveCoins() const {
    int n = 0;
    for (const auto& c : coins->listCoin)
      if (c && c->activeSelf()) ++n;
    return n;
  }

  wk::Node* target = nullptr;
  CollectCoin* coins = nullptr;
  float now = 0;
  double start = 0;
  std::vector<float> completedAt;
};

TEST_F(CoinFlyIn, TenCoinsArriveFromOneToOnePointFourFiveSecondsAndGoAtOnePointFive) {
  coins->SpawnCoin({0, 60});
  ASSERT_EQ(coins->listCoin.size(), 10u);
  for (const auto& c : coins->listCoin) {
    // The coins scatter inside a box around the spawn point. Its x is 0, so only the y bounds need
    // the offset of 60.
    EXPECT_GE(c->position().x, coins->minX - 0.01f);
    EXPECT_LE(c->position().x, coins->maxX + 0.01f);
    EXPECT_GE(c->position().y, 60 + coins->minY - 0.01f);
    EXPECT_LE(c->position().y, 60 + coins->maxY + 0.01f);
  }
  // -1 marks a coin that has not landed; one that never does keeps it and fails the time checks
  // below.
  std::vector<float> arrived(coins->listCoin.size(), -1);
  float firstPulse = -1, goneAt = -1;
  while (now < 2.5f) {
    Frame();
    for (size_t i = 0; i < arrived.size(); ++i)
      if (arrived[i] < 0 && coins->listCoin[i]->activeSelf() && AtTarget(coins->listCoin[i].get()))
        arrived[i] = now;
    if (firstPulse < 0 && target->localScale.x < 0.99f) firstPulse = now;
    if (goneAt < 0 && ActiveCoins() == 0) goneAt = now;
  }
  // The last coin of the list flies first.
  EXPECT_NEAR(arrived.back(), 1.0f, kFrames);
  // Ten coins leave nine gaps of about 0.05 s, so the first in the list, which flies last, lands
  // at 1.0 + 0.45 = 1.45.
  EXPECT_NEAR(arrived.front(), 1.45f, kFrames);
  for (size_t i = 1; i < arrived.size(); ++i) EXPECT_LT(arrived[i], arrived[i - 1]) << i;
  EXPECT_NEAR(firstPulse, 1.0f, kFrames) << "the icon pulses as the first coin lands";
  EXPECT_NEAR(goneAt, 1.5f, kFrames);
  ASSERT_EQ(completedAt.size(), 1u);
  EXPECT_NEAR(completedAt[0], 1.5f, kFrames);
  const auto sounds = CoinSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0], 1.0, kFrames);
  EXPECT_FLOAT_EQ(target->localScale.x, 0.5f) << "each pulse ends at half scale";
  EXPECT_FLOAT_EQ(target->localScale.y, 0.5f);
}

TEST_F(CoinFlyIn, LaterFlyInsReuseTheCoinsAndRunTheCompletionAgain) {
  coins->SpawnCoin({0, 0});
  std::vector<wk::Node*> first;
  for (const auto& c : coins->listCoin) first.push_back(c.get());
  while (now < 2) Frame();
  ASSERT_EQ(ActiveCoins(), 0);
  coins->SpawnCoin({100, -200});
  ASSERT_EQ(coins->listCoin.size(), first.size());
  // Comparing addresses shows that the same nodes were used again, not ten new ones in their
  // place.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(coins->listCoin[i].get(), first[i]);
  EXPECT_EQ(ActiveCoins(), 10);
  while (now < 4) Frame();
  EXPECT_EQ(ActiveCoins(), 0);
  EXPECT_EQ(completedAt.size(), 2u) << "the action stays set";
}

TEST_F(CoinFlyIn, NoCoinsStillCompletesAfterOneSecond) {
  coins->cointAmount = 0;
  coins->SpawnCoin({0, 0});
  EXPECT_TRUE(coins->listCoin.empty());
  while (now < 2) Frame();
  ASSERT_EQ(completedAt.size(), 1u);
  // With ten coins the end comes at 1.5 s; with none the 0.5 s of staggering falls away and only
  // the duration of 1 is left.
  EXPECT_NEAR(completedAt[0], 1.0f, kFrames);
  EXPECT_EQ(CoinSounds().size(), 1u) << "the sound still plays";
}

TEST_F(CoinFlyIn, ASecondFlyInDuringTheFirstReplacesTheCoinsAndTheFirstEndHidesThem) {
  coins->SpawnCoin({0, 0});
  while (now < 0.5f) Frame();
  coins->SpawnCoin({0, 0});
  EXPECT_EQ(coins->listCoin.size(), 10u);
  while (now < 1.5f + 2 * kDt) Frame();
  // The second fly-in starts at 0.5 s and would end by itself at about 2.0 s, so coins gone just
  // after 1.5 s can only be the first one's doing. The second still completes, which makes two
  // completions by 3 s.
  EXPECT_EQ(ActiveCoins(), 0) << "the earlier routine's end";
  while (now < 3) Frame();
  EXPECT_EQ(completedAt.size(), 2u);
}

}  // namespace
}  // namespace whiskers
