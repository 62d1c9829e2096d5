/*
 * Builds the booster offer and runs its three ways out: buying a turn, watching an ad or closing.
 * LoadBoosterClicked fills in the picture, text, price and title for a type, and OnEnable then
 * binds the buttons and compares the coins with that price, so loading has to come before showing.
 * Buying and the ad both pass through the internet check, log a click, hand out one turn and end
 * in BackToPlay, which resumes the level. The tapped booster in Booster::CurBooster decides which
 * type is charged and credited, with the loaded type as the fallback.
 */
#include "game/progress/popup_booster.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/progress/popup_art.h"
#include "game/progress/pre_data.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"
#include "game/services/ads_manager.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

namespace {

// After every way out: the counter back among the screen's layers, and play goes on.
void BackToPlay() {
  if (UIManager::isInstanceAlive()) UIManager::instance()->ShowCoinUnder(false);
  if (!GameController::isInstanceAlive()) return;
  GameController* gc = GameController::instance();
  gc->ChangeState(StateGame::PLAYING);
  // A cat already running off may have been the last one while the offer held the level.
  if (BoardController::isInstanceAlive() && BoardController::instance()->countWorm == 0) gc->GameWin();
}

// The tapped booster, or the bar's button of that type when none was tapped (a scripted open).
Booster* TurnTarget(TypeBooster type) {
  // A tapped booster wins whatever `type` says; the argument matters only for the search through
  // the bar and the stored count.
  if (Booster* b = Booster::CurBooster.get()) return b;
  if (!BoosterManager::isInstanceAlive()) return nullptr;
  for (Booster* b : BoosterManager::instance()->arrBoosters)
    if (b && b->type == type) return b;
  return nullptr;
}

// With a booster object the turn goes through AddTurn. Without one the stored count is raised
// directly, so a turn that was paid for is kept even when there is no bar to show it.
void AddOneTurn(TypeBooster type) {
  if (Booster* b = TurnTarget(type)) b->AddTurn(1);
  else PreData::NumBooster(type, PreData::NumBooster(type) + 1);
}

}  // namespace

PopupBooster* PopupBooster::Create(wk::Node* canvas) {
  auto* p = MakePopupNode<PopupBooster>(canvas);
  // The title, text, price and picture set here are those of ADDTIME at 80 coins, matching the
  // defaults of type_ and price, so the popup agrees with itself before its first
  // LoadBoosterClicked.
  wk::Node* panel = p->BuildFrame({860, 960}, "ADDTIME");
  p->textTitle = p->titleText;
  p->btnClose = ui::MakeIconButton(panel, "btnClose", ui::CloseIcon(), {385, 420}, 130, ui::colors::kRed,
                                   "PopupBooster/btnClose");
  p->_iconAddTime = play_art::ClaimIcon(TypeBooster::ADDTIME);
  p->_iconShrink = play_art::ClaimIcon(TypeBooster::SHRINK);
  p->_iconMagic = play_art::ClaimIcon(TypeBooster::MAGIC);
  p->_iconFrozen = play_art::ClaimIcon(TypeBooster::FREEZE);
  p->iconBooster = ui::MakeImage(panel, "iconBooster", {0, 150}, {320, 320}, p->_iconAddTime);
  wk::Image* one = ui::MakeImage(p->iconBooster->node(), "plusOne", {120, -110}, {110, 110}, play_art::Badge());
  wk::Text* oneText = ui::MakeText(one->node(), "text", "+1", {0, 3}, {110, 110}, 52);
  ui::Outline(oneText, wk::Color::RGB(0x8E1420), 3);
  p->textContent = ui::MakeText(panel, "textContent", p->_tutAddTime, {0, -80}, {640, 130}, 54, ui::colors::kInk);

  p->buyActive = ui::ButtonTexture(ui::colors::kGreen);
  p->buyDeActive = ui::ButtonTexture(ui::colors::kGrey);
  p->btnBuy = ui::MakeButton(panel, "btnBuy", "", {-185, -255}, {320, 128}, ui::colors::kGreen,
                             "PopupBooster/btnBuy");
  // The image sits on the button's own node; it is kept so that CheckCanBuy can swap the green and
  // grey faces.
  p->uiBtnBuy = p->btnBuy->node()->GetComponent<wk::Image>();
  ui::MakeImage(p->btnBuy->node(), "coin", {-86, 8}, {76, 76}, ui::CoinTexture());
  p->textPrice = ui::MakeText(p->btnBuy->node(), "textPrice", "80", {34, 10}, {180, 100}, 62);
  ui::Outline(p->textPrice, wk::Color::RGB(0x2E5E34), 4);
  p->btnWatchAds = ui::MakeButton(panel, "btnWatchAds", "     Free", {185, -255}, {320, 128}, ui::colors::kOrange,
                                  "PopupBooster/btnWatchAds", 58);
  ui::MakeImage(p->btnWatchAds->node(), "ad", {-92, 8}, {96, 72}, art::AdIcon());
  p->hintCoins_ = ui::MakeText(panel, "hintCoins", "Not enough coins", {-185, -362}, {420, 56}, 36,
                               ui::colors::kRed);
  p->hintCoins_->node()->SetActive(false);
  wk::UiPaths::Register("PopupBooster/textTitle", p->textTitle->node());
  wk::UiPaths::Register("PopupBooster/textContent", p->textContent->node());
  wk::UiPaths::Register("PopupBooster/textPrice", p->textPrice->node());
  wk::UiPaths::Register("PopupBooster/iconBooster", p->iconBooster->node());
  // Set last, because OnEnable does nothing until this is true and so can't bind or update widgets
  // that don't exist yet.
  p->built_ = true;
  return p;
}

void PopupBooster::OnEnable() {
  if (!built_) return;
  Bind(true);
  CheckCanBuy();
}

// Emptying the list matters for the next showing as well: Bind(true) adds nothing while listeners
// remain.
void PopupBooster::OnDisable() { Bind(false); }

// Gathers the look of one type first and applies it in one place below. The text is held as a
// pointer to a member string, which is enough because Look lives no longer than this call. An
// unlisted type returns early, leaving the previous type, price and texts in force.
void PopupBooster::LoadBoosterClicked(TypeBooster type) {
  struct Look {
    wk::TexturePtr icon;
    const std::string* text;
    int price;
    const char* title;
  };
  Look look{};
  switch (type) {
    case TypeBooster::ADDTIME: look = {_iconAddTime, &_tutAddTime, PreData::PriceAddTime(), "ADDTIME"}; break;
    // The title shown is separate from the type's name: SHRINK reads "UNDO" here, while the click
    // event logs ToString(type).
    case TypeBooster::SHRINK: look = {_iconShrink, &_tutShrink, PreData::PriceShrink(), "UNDO"}; break;
    case TypeBooster::MAGIC: look = {_iconMagic, &_tutMagic, PreData::PriceMagic(), "MAGIC"}; break;
    case TypeBooster::FREEZE: look = {_iconFrozen, &_tutFrozen, PreData::PriceFrozen(), "FROZEN"}; break;
    default:
      if (iconBooster) iconBooster->SetNativeSize();
      return;
  }
  type_ = type;
  UpdateIconBooster(look.icon);
  LoadTextContent(*look.text);
  LoadCost(look.price);
  LoadTitle(look.title);
  if (iconBooster) iconBooster->SetNativeSize();
}

// Changes the number shown and charged but not the buy button's state; CheckCanBuy has to run
// afterwards for the button to follow the new price.
void PopupBooster::LoadCost(int newPrice) {
  price = newPrice;
  if (textPrice) textPrice->text = std::to_string(newPrice);
}

void PopupBooster::CheckCanBuy() {
  // Coins equal to the price are enough: 80 coins buy at 80 and leave 0.
  const bool can = PreData::CurCoin() >= price;
  if (btnBuy) btnBuy->interactable = can;
  if (uiBtnBuy) {
    uiBtnBuy->sprite = can ? buyActive : buyDeActive;
    uiBtnBuy->SetNativeSize();
  }
  if (textPrice) ui::Outline(textPrice, can ? wk::Color::RGB(0x2E5E34) : wk::Color::RGB(0x5E6070), 4);
  if (hintCoins_) hintCoins_->node()->SetActive(!can);
}

// Takes the coins without checking them, so the caller must already know that they cover the
// price. The current price is charged before it rises: with 200 coins and a price of 80, 120 coins
// remain and 120 becomes the next price. A purchase at 800 still raises it to 840, and one at 840
// leaves it there.
void PopupBooster::MinusCoin() {
  PreData::CurCoin(PreData::CurCoin() - price);
  if (UIManager::isInstanceAlive()) UIManager::instance()->UpdateTextCoin();
  if (price <= kLastRiseFrom) {
    price += kPriceStep;
    PreData::PriceBooster(CurrentType(), price);
  }
}

void PopupBooster::UpdateIconBooster(const wk::TexturePtr& newSprite) {
  if (iconBooster) iconBooster->sprite = newSprite;
}

void PopupBooster::LoadTitle(const std::string& newTitle) {
  if (textTitle) textTitle->text = newTitle;
}

void PopupBooster::LoadTextContent(const std::string& newContent) {
  if (textContent) textContent->text = newContent;
}

// Prefers the tapped booster just as TurnTarget does, so the logged type, the raised price and the
// added turn belong to the same booster.
TypeBooster PopupBooster::CurrentType() const {
  if (Booster* b = Booster::CurBooster.get()) return b->type;
  return type_;
}

void PopupBooster::OnClickBuy() {
  // The check may call back later, when the popup is gone or hidden, so the callback holds a
  // wk::Ref and tests it before touching anything.
  wk::Ref<PopupBooster> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self || !self->isShown()) return;
    // The gate may run this after a retry; coins are only ever spent when they cover the price.
    if (PreData::CurCoin() < self->price) return;
    const TypeBooster type = self->CurrentType();
    BaseService::LogcatUtils::LogEventCLickItem(PreData::CurLevel(), std::string(ToString(type)), "Coin");
    // Payment comes before the turn, and hiding comes last with BackToPlay as its callback, so the
    // level resumes with the turn already added.
    self->MinusCoin();
    AddOneTurn(type);
    self->Hide(BackToPlay);
  });
}

void PopupBooster::OnClickWatchAds() {
  wk::Ref<PopupBooster> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self || !self->isShown()) return;
    const TypeBooster type = self->CurrentType();
    // Logged before the ad is requested, so this event counts taps on the offer and not ads
    // watched to the end.
    BaseService::LogcatUtils::LogEventCLickItem(PreData::CurLevel(), std::string(ToString(type)), "Ads");
    AdsManager::ShowRewardVideo(
        [self, type](int) {
          // Once per showing: an answer for a popup already on its way out grants nothing more.
          if (!self || !self->node()->activeSelf() || !self->mainGroup->interactable) return;
          wk::DeviceLog::Info("REWARD VIDEO");
          // Hiding starts first and the turn is added in its callback, ahead of BackToPlay, so
          // play resumes with the turn in hand.
          self->Hide([type] {
            AddOneTurn(type);
            BackToPlay();
          });
        },
        "");
  });
}

void PopupBooster::OnClickClose() { Hide(BackToPlay); }

// Binding twice is harmless: a list that already holds listeners is left alone, so one tap can't
// run a handler twice.
void PopupBooster::Bind(bool bind) {
  if (!bind) return listeners_.Clear();
  if (!listeners_.empty()) return;
  wk::Ref<PopupBooster> self(this);
  listeners_.Add(btnBuy, [self] {
    if (self) self->OnClickBuy();
  });
  listeners_.Add(btnWatchAds, [self] {
    if (self) self->OnClickWatchAds();
  });
  listeners_.Add(btnClose, [self] {
    if (self) self->OnClickClose();
  });
}

}  // namespace whiskers
