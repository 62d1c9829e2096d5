/*
 * Supplies the gifts for the daily calendar and the wool box and puts three popups in the popup
 * owner's hands. Built-in gifts come first, the JSON config is laid over them once, and the merged
 * set is what new popups are created with. A gift's picture is never read from the config: it is
 * worked out from type and quantity, for built-in and configured gifts alike.
 */
#include "game/progress/reward_popups.h"

#include <algorithm>

#include "engine/assets.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "game/progress/level_end_popups.h"
#include "game/progress/popup_art.h"
#include "game/progress/popup_booster.h"
#include "game/progress/popup_daily.h"
#include "game/progress/popup_wool.h"
#include "game/screens/popup_controller.h"

namespace whiskers {

namespace {

Reward Gift(TypeReward type, int quantity) { return Reward{RewardSprite(type, quantity), type, quantity}; }

// An existing popup is returned as it is: make does not run, so it keeps the gifts it was created
// with.
template <class T>
T* FindOrMake(wk::Node* canvas, const auto& make) {
  if (T* p = FindPopup<T>()) return p;
  return make(canvas);
}

}  // namespace

// Outside the unnamed namespace, so the record reader finds it.
void FromJson(const wk::Json& j, Reward& r) {
  wk::ReadEnumField(j, "type", r.typeReward, kTypeRewardNames);
  wk::ReadField(j, "quantity", r.quantity);
  // Comes last because the picture depends on both fields; set earlier, it could show the old type
  // or amount.
  r.sprite = RewardSprite(r.typeReward, r.quantity);
}

wk::TexturePtr RewardSprite(TypeReward type, int quantity) {
  switch (type) {
    // In the built-in calendar, 100 coins show pile 1, 150 and 250 show pile 2, and 500 show pile
    // 3.
    case TypeReward::COIN: return art::CoinPile(quantity >= 300 ? 3 : quantity >= 150 ? 2 : 1);
    case TypeReward::HEART: return art::FreeLives();
    case TypeReward::ADDTIME: return art::BoosterGift(TypeBooster::ADDTIME);
    case TypeReward::SHRINK: return art::BoosterGift(TypeBooster::SHRINK);
    case TypeReward::MAGIC: return art::BoosterGift(TypeBooster::MAGIC);
    case TypeReward::FREEZE: return art::BoosterGift(TypeBooster::FREEZE);
    case TypeReward::COMBO: return art::ComboGift();
  }
  // Reached only by a value outside the enum.
  return art::CoinPile(1);
}

RewardSceneValues RewardSceneValues::Defaults() {
  RewardSceneValues v;
  v.daily = {Gift(TypeReward::COIN, 100),   Gift(TypeReward::ADDTIME, 2), Gift(TypeReward::COIN, 150),
             Gift(TypeReward::HEART, 30),   Gift(TypeReward::COIN, 250),  Gift(TypeReward::COMBO, 1),
             Gift(TypeReward::COIN, 500)};
  v.wool = {Gift(TypeReward::COIN, 20),   Gift(TypeReward::COIN, 50),  Gift(TypeReward::ADDTIME, 1),
            Gift(TypeReward::SHRINK, 1),  Gift(TypeReward::MAGIC, 1),  Gift(TypeReward::FREEZE, 1),
            Gift(TypeReward::HEART, 2)};
  v.woolProbabilities = {0.55f, 0.25f, 0.12f, 0.02f, 0.02f, 0.02f, 0.02f};
  return v;
}

const RewardSceneValues& RewardSceneValues::Get() {
  static const RewardSceneValues values = [] {
    RewardSceneValues v = Defaults();
    auto text = wk::Assets::ReadText("config/rewards.json");
    if (!text) return v;
    const wk::Json j = wk::ParseJson(*text);
    // A copy takes the file's list, so its length cannot change the seven days in v.daily.
    std::vector<Reward> daily = v.daily;
    wk::ReadField(j, "daily", daily);
    // Exactly seven days: entries past the seventh are dropped, missing days keep theirs.
    for (size_t i = 0; i < std::min(daily.size(), v.daily.size()); ++i) v.daily[i] = daily[i];
    wk::ReadField(j, "wool", v.wool);
    wk::ReadField(j, "woolProbabilities", v.woolProbabilities);
    // The two lists are read separately, so a file can change one alone: five gifts without
    // weights meet the seven built-in weights, and both lists end at five, the weights then adding
    // up to 0.96 with no rescaling here.
    if (v.wool.size() != v.woolProbabilities.size()) {
      wk::DeviceLog::Error("config/rewards.json: " + std::to_string(v.wool.size()) + " wool gifts but " +
                           std::to_string(v.woolProbabilities.size()) + " weights; the shorter list counts");
      const size_t n = std::min(v.wool.size(), v.woolProbabilities.size());
      v.wool.resize(n);
      v.woolProbabilities.resize(n);
    }
    return v;
  }();
  return values;
}

void BuildRewardPopups(wk::Node* canvas) {
  const RewardSceneValues& values = RewardSceneValues::Get();
  PopupController* pc = PopupController::instance();
  pc->popupDaily = FindOrMake<PopupDaily>(canvas, [&](wk::Node* c) { return PopupDaily::Create(c, values.daily); });
  pc->popupBooster = FindOrMake<PopupBooster>(canvas, [](wk::Node* c) { return PopupBooster::Create(c); });
  pc->popupWool = FindOrMake<PopupWool>(
      canvas, [&](wk::Node* c) { return PopupWool::Create(c, values.wool, values.woolProbabilities); });
}

}  // namespace whiskers
