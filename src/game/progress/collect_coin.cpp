/*
 * Scatters a burst of coin images around a point, lets them jiggle, then flies them one by one to
 * a counter icon. SpawnCoin places the coins, schedules the sound and starts MoveCoinsToTarget,
 * whose flights call ReactToCollectionCoin on landing; the routine ends in DeActiveCoins, which
 * runs the stored callback. The coin nodes stay in listCoin for later bursts, so a new cointAmount
 * or coinTemplate has no effect once that list is filled.
 */
#include "game/progress/collect_coin.h"

#include "engine/random.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/progress/level_end_popups.h"
#include "game/screens/sound_manager.h"
#include "game/screens/widgets.h"

namespace whiskers {
namespace {

constexpr float kSendGap = 0.05f;
constexpr float kLinger = 1;
constexpr float kSoundDelay = 1;
// Where coins go when there is no counter on screen: the top-right corner.
constexpr wk::Vec3 kFallbackTarget{400, 860, 0};

wk::Node* MakeCoin(wk::Node* parent) {
  return ui::MakeImage(parent, "Coin", {0, 0}, {92, 92}, ui::CoinTexture())->node();
}

}  // namespace

CollectCoin* CollectCoin::Create(wk::Node* layer) {
  wk::Node* n = layer ? layer->CreateChild("CollectCoin") : wk::World::Get().CreateNode("CollectCoin");
  if (!layer) n->DontDestroyOnLoad();
  n->AddComponent<wk::UIRect>()->size = {1080, 1920};
  auto* cc = n->AddComponent<CollectCoin>();
  cc->cointParent = n;
  cc->coinTemplate = MakeCoin;
  const PopupSceneValues& v = PopupSceneValues::Get();
  cc->cointAmount = v.coinAmount;
  cc->duration = v.coinDuration;
  cc->minX = v.coinMinX;
  cc->maxX = v.coinMaxX;
  cc->minY = v.coinMinY;
  cc->maxY = v.coinMaxY;
  return cc;
}

wk::Node* CollectCoin::Target() {
  if (targetPos) return targetPos.get();
  return wk::UiPaths::Find("UIManager/coinIcon");
}

void CollectCoin::UseCounterIcon(wk::Node* icon) {
  targetPos = icon;
  if (!icon || icon->localScale.x == 0.5f) return;
  // The size takes up what the scale is about to lose: 80 units at scale 1 become 160 at scale
  // 0.5, still 80 on screen.
  if (auto* rect = icon->GetComponent<wk::UIRect>()) rect->size = rect->size * (icon->localScale.x / 0.5f);
  icon->localScale = {0.5f, 0.5f};
}

void CollectCoin::OnCoinCompleteAction(std::function<void()> action) { OnCoinsComplete = std::move(action); }

void CollectCoin::SpawnCoin(wk::Vec2 spawnLocation) {
  wk::Node* parent = cointParent ? cointParent.get() : node();
  // In front of whatever popup the coins come out of.
  if (parent->parent()) parent->SetAsLastSibling();
  if (listCoin.empty()) {
    auto make = coinTemplate ? coinTemplate : MakeCoin;
    for (int i = 0; i < cointAmount; ++i) listCoin.emplace_back(make(parent));
  } else {
    for (auto& coin : listCoin) {
      if (!coin) continue;
      coin->SetActive(true);
      coin->SetParent(parent);
    }
  }
  for (auto& coin : listCoin) {
    if (!coin) continue;
    // Tweens left from an earlier burst would pull the coin away from its new place.
    wk::DOKill(coin.get());
    coin->SetPosition({spawnLocation.x + wk::Random::Range(minX, maxX),
                       spawnLocation.y + wk::Random::Range(minY, maxY), 0});
    wk::DOPunchPosition(coin.get(), {0, 30, 0}, wk::Random::Range(0.0f, 1.0f), 10, 1)
        ->SetEase(wk::Ease::InOutElastic);
  }
  wk::DelayedCall(kSoundDelay, [] {
    if (SoundManager::isInstanceAlive()) SoundManager::instance()->PlaySoundByType(TypeSound::GETCOIN);
  });
  wk::StartRoutine(this, MoveCoinsToTarget());
}

wk::Routine CollectCoin::MoveCoinsToTarget() {
  wk::Ref<CollectCoin> self(this);
  // The test comes before the decrement, so ten coins give 9 down to 0 and an empty list is
  // skipped without the unsigned index wrapping.
  for (size_t i = listCoin.size(); i-- > 0;) {
    if (wk::Node* coin = listCoin[i].get()) {
      wk::Node* target = Target();
      const wk::Vec3 to = target ? target->position() : kFallbackTarget;
      // The jiggle ends when the coin takes off; both would pull at its position.
      wk::DOKill(coin);
      wk::DOMove(coin, to, duration)->SetEase(wk::Ease::InBack)->OnComplete([self] {
        if (self) self->ReactToCollectionCoin();
      });
    }
    co_await wk::WaitSeconds{kSendGap};
  }
  // With ten coins and a flight of 1 s, the last coin leaves at 0.45 s and lands at 1.45 s, just
  // before the hiding at 1.5 s. A flight longer than 1.05 s needs a longer linger.
  co_await wk::WaitSeconds{kLinger};
  DeActiveCoins();
}

void CollectCoin::ReactToCollectionCoin() {
  wk::Node* target = Target();
  if (!target) return;
  // Landings come 0.05 s apart but a pulse lasts 0.2 s, so the running one is stopped and the
  // scale reset before the next begins.
  wk::DOKill(target);
  target->localScale = {0.5f, 0.5f};
  wk::DOPunchScale(target, {0.2f, 0.2f}, 0.2f, 10, 1)->SetEase(wk::Ease::InOutElastic);
}

void CollectCoin::DeActiveCoins() {
  for (auto& coin : listCoin)
    if (coin) coin->SetActive(false);
  if (OnCoinsComplete) OnCoinsComplete();
}

}  // namespace whiskers
