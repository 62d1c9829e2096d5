// The booster offer: tapping a booster with no turns left pauses the level and opens this popup
// for that booster. It sells one turn for coins, at a price that rises by 40 after each purchase
// of that booster (80, 120, ... 840, then 840 stays), or gives one for a rewarded ad. Closing it
// plays on.
//
// Stable names: "PopupBooster/btnBuy", "PopupBooster/btnWatchAds", "PopupBooster/btnClose",
// "PopupBooster/textTitle", "PopupBooster/textContent", "PopupBooster/textPrice".
#pragma once
#include <string>

#include "engine/graphics.h"
#include "engine/ui.h"
#include "game/play/type_booster.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
class Image;
class Text;
}  // namespace wk

namespace whiskers {

class PopupBooster : public Popup {
 public:
  /// Price rise after a purchase, and the price up to which it still rises.
  static constexpr int kPriceStep = 40;
  static constexpr int kLastRiseFrom = 800;

  wk::Image* iconBooster = nullptr;
  wk::Text* textTitle = nullptr;
  wk::Text* textContent = nullptr;
  wk::Text* textPrice = nullptr;
  wk::Button* btnBuy = nullptr;
  wk::Button* btnWatchAds = nullptr;
  wk::Button* btnClose = nullptr;
  /// The buy button's face: buyActive when the coins cover the price, buyDeActive otherwise.
  wk::Image* uiBtnBuy = nullptr;
  wk::TexturePtr buyActive, buyDeActive;
  /// The price shown and charged.
  int price = 80;
  wk::TexturePtr _iconAddTime, _iconShrink, _iconMagic, _iconFrozen;
  std::string _tutAddTime = "Need more time?";
  std::string _tutShrink = "Looks like your cats are stuck";
  std::string _tutMagic = "Wanna see something surprising?";
  std::string _tutFrozen = "Your time is running out";

  /// The popup under `canvas`, hidden.
  static PopupBooster* Create(wk::Node* canvas);

  /// When shown: the three buttons bound (unbound when hidden), then CheckCanBuy.
  void OnEnable() override;
  void OnDisable() override;

  /// Picture, description, price (from the type's price key) and title of `type`. For a value
  /// outside the four types only the picture is sized.
  void LoadBoosterClicked(TypeBooster type);
  void LoadCost(int newPrice);
  /// The buy button tappable (buyActive) when CurCoin covers the price, else not (buyDeActive).
  void CheckCanBuy();
  /// CurCoin -= price; below the last rise the next price is 40 more, stored for the booster.
  void MinusCoin();
  void UpdateIconBooster(const wk::TexturePtr& newSprite);
  void LoadTitle(const std::string& newTitle);
  void LoadTextContent(const std::string& newContent);

  /// Gated: click event (type name, "Coin"), pay, one turn, hide, then PLAYING.
  void OnClickBuy();
  /// Gated: click event (type name, "Ads"), rewarded ad; its callback logs "REWARD VIDEO" and
  /// hides; the turn comes once hidden, then PLAYING.
  void OnClickWatchAds();
  /// Hide, then PLAYING.
  void OnClickClose();

  /// The booster the popup was last loaded for.
  TypeBooster loadedType() const { return type_; }

 private:
  void Bind(bool bind);
  /// The booster the bought turn goes to: the tapped one, else the bar's button of the type.
  TypeBooster CurrentType() const;
  wk::ButtonListeners listeners_;
  wk::Text* hintCoins_ = nullptr;
  TypeBooster type_ = TypeBooster::ADDTIME;
  bool built_ = false;
};

}  // namespace whiskers
