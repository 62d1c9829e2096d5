// The seven-day calendar of gifts. One gift per calendar day, claimed in order; a missed day does
// not break the run, and the day after the seventh claim starts a new week. The home screen's
// badge follows the same rules (DailyRules below), so the two never disagree.
//
// Stable names: "PopupDaily/btnClose", the slots "PopupDaily/dates/0" ... "/6", the gift that
// pops up after a claim "PopupDaily/reward" with "PopupDaily/textQuantity".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/progress/pre_data.h"
#include "game/progress/reward.h"
#include "game/screens/popup.h"

namespace wk {
class Button;
class Image;
class Text;
class UIRect;
}  // namespace wk

namespace whiskers {

/// The dates behind the calendar and the home badge.
namespace DailyRules {
/// The last claim as stored: absent, unreadable, or its local date and time. An unreadable
/// "TimeGetReward" (say, written under another date format) writes one device log line, once
/// per text, and is then treated as a claim made on some other day: today's gift is open, the
/// week's progress is kept, and the next claim stores a readable date again.
struct LastClaim {
  bool present = false;
  std::optional<LocalDateTime> at;
  std::string text;
};
LastClaim Read();
/// Today's calendar date against the claim's: 1 today is later, 0 the same day, -1 earlier.
int Compare(LocalDateTime today, LocalDateTime last);
/// A claim exists and it was not made on today's date (an unreadable one counts as such).
bool ClaimedOnAnotherDay(const LastClaim& claim);
/// After the seventh claim, a later calendar day starts the week again: "RewardDay" and
/// "DayClaimed" back to 0.
void ResetWeek();
/// Today's gift has been claimed. Logs "result: ", "CurDate", "LastDate" for a readable claim.
bool HasClaimedToday();
}  // namespace DailyRules

/// One day of the calendar.
class DailyReward : public wk::Component {
 public:
  /// The gift of this day.
  Reward reward;
  /// Tappable only while this is today's slot. "PopupDaily/dates/<index>".
  wk::Button* btn = nullptr;
  wk::UIRect* rectTranform = nullptr;
  /// Shows _normal, or _hover for today's slot.
  wk::Image* _bg = nullptr;
  /// The claimed mark.
  wk::Node* _received = nullptr;
  wk::TexturePtr _normal, _hover;
  /// Resting position, canvas units relative to the calendar panel.
  wk::Vec2 _startPos;

  /// Day index, 0 for the first day.
  int index = 0;
  /// What the slot shows besides its background.
  wk::Image* icon = nullptr;
  wk::Text* textQuantity = nullptr;
  wk::Text* textDay = nullptr;
  /// "Claim!" tag on today's slot.
  wk::Node* tagToday = nullptr;

  /// A slot under `parent` at `pos`; `wide` for the seventh day's long card. Binds its button.
  static DailyReward* Create(wk::Node* parent, int index, wk::Vec2 pos, const Reward& gift, bool wide);

  /// The claim: this slot claimed, the home badge off, today stored, one more day claimed, the
  /// gift granted; then the calendar pops the gift up.
  void GetReward();
  /// Plain look, claimed mark on, not tappable; flushes the store.
  void Claimed();
  /// Plain look, no mark, not tappable.
  void Init();
  /// true: today's slot (tappable, glowing, bobbing 60 units up and back, 0.5 s each way);
  /// false: plain look at its resting place.
  void Hover(bool isHover);
  /// The slot's button: GetReward through the connectivity gate, only while it is today's.
  void OnClick();

  /// What the slot writes under its picture: "100", "30 min", "x2".
  static std::string Caption(const Reward& r);

 private:
  void SetClaimedLook(bool claimed);
};

class PopupDaily : public Popup {
 public:
  static constexpr int kDays = 7;
  /// The calendar made last.
  static inline wk::Ref<PopupDaily> Instance;

  wk::Button* btnClose = nullptr;
  /// The seven slots in day order.
  std::vector<DailyReward*> dates;
  /// Day offered now (1-based); equal to dayClaimed when today's gift is already taken.
  int currentDay = 1;
  /// "DayClaimed" when the calendar opened.
  int dayClaimed = 0;
  /// The gift display that pops up after a claim.
  wk::Node* reward = nullptr;
  wk::Image* rewardIcon = nullptr;
  wk::Text* textQuantity = nullptr;

  /// The calendar under `canvas`, hidden, with `gifts` (seven; missing ones are 100 coins).
  static PopupDaily* Create(wk::Node* canvas, const std::vector<Reward>& gifts);

  void Awake() override;
  /// Opening: ResetReward, LoadData, GetCurDay, InitDates; the close button bound.
  void OnEnable() override;
  void OnDisable() override;

  /// dayClaimed = "DayClaimed".
  void LoadData();
  /// The new-week rule (DailyRules::ResetWeek).
  void ResetReward();
  /// currentDay from the stored claim, with the device log lines "Day: ", "Yesterday: ",
  /// "Result : ".
  void GetCurDay();
  /// The first dayClaimed slots claimed; the offered one today's; the rest plain.
  void InitDates();
  /// The gift display: its icon at natural size; "+30m" for HEART, "+100" for the others.
  void UpdateReward(const Reward& r);
  /// Pops the gift display up at the centre, then shrinks it away 1 s later.
  void ShowReward();
  /// Coin counter back in its layer; hide.
  void OnClickClose();
  /// The line under the title: tap today's gift, or come back tomorrow.
  void ShowHint(bool giftWaiting);

 private:
  void Bind(bool bind);
  wk::ButtonListeners listeners_;
  wk::Image* rewardGlow_ = nullptr;
  wk::Text* hint_ = nullptr;
  bool built_ = false;
};

}  // namespace whiskers
