/*
 * Runs the daily calendar: decides which day's gift is on offer, draws the slots, grants a claimed
 * gift and pops it up. The state that lasts is in PreData, as the date of the last claim and the
 * number of days claimed this week. On opening, PopupDaily first clears a finished week, then
 * reads the count, works out the current day and sets the slots, and that order matters because
 * each step uses the result of the one before. A tap on the offered slot goes through the internet
 * check to DailyReward::GetReward, which stores the claim, grants the gift and calls back to the
 * calendar through PopupDaily::Instance.
 */
#include "game/progress/popup_daily.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "engine/wall_clock.h"
#include "game/play/game_controller.h"
#include "game/progress/collect_coin.h"
#include "game/progress/popup_art.h"
#include "game/progress/timer.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"

namespace whiskers {

// ---------------------------------------------------------------- dates

namespace DailyRules {

// Gives three outcomes: no claim stored (present is false), a claim with a readable date (at is
// set), and a claim whose date can't be parsed (present is true, at is empty). Callers have to
// tell the last two apart.
LastClaim Read() {
  LastClaim c;
  c.present = PreData::HasTimeGetReward();
  if (!c.present) return c;
  c.text = PreData::TimeGetRewardText();
  c.at = ParseTextDate(c.text);
  if (!c.at) {
    // Remembers the texts already reported, so a bad date that is read again and again is logged
    // once per run.
    static std::set<std::string> logged;
    if (logged.insert(c.text).second)
      wk::DeviceLog::Error("Daily reward: the last claim date \"" + c.text +
                           "\" cannot be read; taken as no claim today");
  }
  return c;
}

// Compares calendar days and not elapsed hours: a claim at 23:59 and a check at 00:01 the next day
// give 1, though only two minutes have passed. Two times within one day give 0.
int Compare(LocalDateTime today, LocalDateTime last) {
  const auto a = std::chrono::floor<std::chrono::days>(today);
  const auto b = std::chrono::floor<std::chrono::days>(last);
  return a > b ? 1 : (a == b ? 0 : -1);
}

// True for a claim with an unreadable date, so a damaged text can't lock the calendar, and false
// when nothing was ever claimed. It isn't the exact opposite of HasClaimedToday: with no claim
// stored, both are false.
bool ClaimedOnAnotherDay(const LastClaim& claim) {
  return claim.present && (!claim.at || Compare(LocalNow(), *claim.at) != 0);
}

// The count survives until the day changes, so after the seventh claim the full week still shows
// as claimed for the rest of that day; on the next day it drops to 0 and day 1 is offered. Skipped
// days don't reset an unfinished week, since only the count is tested.
void ResetWeek() {
  // Seven or more: a count past the week (never written by a claim) must not stall the calendar.
  if (ClaimedOnAnotherDay(Read()) && PreData::DayClaimed() >= PopupDaily::kDays) {
    PreData::RewardDay(0);
    PreData::DayClaimed(0);
  }
}

bool HasClaimedToday() {
  const LastClaim c = Read();
  if (!c.at) return false;
  const LocalDateTime now = LocalNow();
  const int cmp = Compare(now, *c.at);
  wk::DeviceLog::Info("result: " + std::to_string(cmp));
  wk::DeviceLog::Info("CurDate" + FormatTextDate(now));
  wk::DeviceLog::Info("LastDate" + c.text);
  return cmp == 0;
}

}  // namespace DailyRules

// ---------------------------------------------------------------- one slot

namespace {

constexpr wk::Vec2 kSlotSize{240, 300};
constexpr wk::Vec2 kWideSize{760, 250};
// The slot rises 60 units in half a second and takes as long to come back, so one full bob lasts a
// second.
constexpr float kBob = 60;
constexpr float kBobTime = 0.5f;

// An outlineWidth of 0 skips the outline, and callers then pass an empty colour for it.
wk::Text* Label(wk::Node* parent, const std::string& name, const std::string& text, wk::Vec2 pos, wk::Vec2 size,
                float fontSize, wk::Color color, wk::Color outline, float outlineWidth) {
  wk::Text* t = ui::MakeText(parent, name, text, pos, size, fontSize, color);
  if (outlineWidth > 0) ui::Outline(t, outline, outlineWidth);
  return t;
}

}  // namespace

// A quantity of 15 reads "15" for coins, "15 min" for hearts and "x15" for the other kinds.
std::string DailyReward::Caption(const Reward& r) {
  const std::string q = std::to_string(r.quantity);
  switch (r.typeReward) {
    case TypeReward::COIN: return q;
    case TypeReward::HEART: return q + " min";
    default: return "x" + q;
  }
}

// `index` counts from 0, while the label counts from 1: index 2 reads "Day 3". The slot starts
// plain and untappable until Hover(true) makes it today's.
DailyReward* DailyReward::Create(wk::Node* parent, int index, wk::Vec2 pos, const Reward& gift, bool wide) {
  const wk::Vec2 size = wide ? kWideSize : kSlotSize;
  wk::Node* n = ui::MakeRect(parent, "date" + std::to_string(index), pos, size);
  auto* slot = n->AddComponent<DailyReward>();
  slot->index = index;
  slot->reward = gift;
  slot->rectTranform = n->GetComponent<wk::UIRect>();
  slot->_startPos = pos;
  slot->_normal = wide ? art::DailySlotWide(false) : art::DailySlot(false);
  slot->_hover = wide ? art::DailySlotWide(true) : art::DailySlot(true);
  slot->_bg = ui::MakeImage(n, "_bg", {0, 0}, size, slot->_normal);
  slot->_bg->raycastTarget = true;
  slot->btn = n->AddComponent<wk::Button>();
  const std::string day = "Day " + std::to_string(index + 1);
  const wk::Color ink = ui::colors::kInk;
  if (wide) {
    slot->icon = ui::MakeImage(n, "icon", {-230, 4}, {210, 210}, gift.sprite);
    slot->textDay = Label(n, "textDay", day, {100, 58}, {420, 80}, 64, ink, {}, 0);
    slot->textQuantity = Label(n, "textQuantity", Caption(gift), {100, -34}, {420, 100}, 84,
                               wk::Color::RGB(0xFFD54A), wk::Color::RGB(0x9A5A0C), 5);
  } else {
    slot->textDay = Label(n, "textDay", day, {0, 112}, {220, 60}, 46, ink, {}, 0);
    slot->icon = ui::MakeImage(n, "icon", {0, 14}, {150, 150}, gift.sprite);
    slot->textQuantity = Label(n, "textQuantity", Caption(gift), {0, -84}, {224, 70}, 50,
                               wk::Color::White(), wk::Color::RGB(0x9A5A0C), 4);
  }
  // Claimed: the card washed out under a green seal.
  slot->_received = ui::MakeRect(n, "_received", {0, 0}, size);
  ui::MakeImage(slot->_received, "veil", {0, 0}, size, slot->_normal, wk::Color{1, 1, 1, 0.55f});
  // The seal on the gift's corner, so the gift stays recognisable under it.
  ui::MakeImage(slot->_received, "mark", wide ? wk::Vec2{310, -10} : wk::Vec2{54, -20},
                wide ? wk::Vec2{150, 150} : wk::Vec2{104, 104}, art::ReceivedMark());
  slot->_received->SetActive(false);
  // Today: a green "Claim!" tag hanging from the card's lower edge.
  slot->tagToday = ui::MakeImage(n, "tagToday", {0, -size.y / 2 - 10}, {170, 66},
                                 ui::ButtonTexture(ui::colors::kGreen))->node();
  Label(slot->tagToday, "label", "Claim!", {0, 4}, {170, 66}, 40, wk::Color::White(), wk::Color::RGB(0x2E7D3A), 3);
  slot->tagToday->SetActive(false);

  slot->btn->interactable = false;
  wk::Ref<DailyReward> self(slot);
  slot->btn->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
  wk::UiPaths::Register("PopupDaily/dates/" + std::to_string(index), n);
  return slot;
}

void DailyReward::SetClaimedLook(bool claimed) {
  if (_received) _received->SetActive(claimed);
  if (icon) icon->color = claimed ? wk::Color{1, 1, 1, 0.75f} : wk::Color::White();
}

// Used both for days claimed earlier, when the calendar opens, and for the slot just tapped.
// Hover(false) stops the bobbing but leaves the button as it was, so the button is switched off
// separately.
void DailyReward::Claimed() {
  Hover(false);
  SetClaimedLook(true);
  if (btn) btn->interactable = false;
  PreData::Save();
}

// The look of a day that is neither claimed nor on offer: plain and untappable.
void DailyReward::Init() {
  Hover(false);
  SetClaimedLook(false);
  if (btn) btn->interactable = false;
}

void DailyReward::Hover(bool isHover) {
  // The running bob has to be killed before the position is reset, or it would go on moving the
  // slot. Starting again from _startPos also keeps repeated calls from drifting.
  wk::DOKill(node());
  node()->localPosition = _startPos;
  if (_bg) _bg->sprite = isHover ? _hover : _normal;
  if (tagToday) tagToday->SetActive(isHover);
  if (!isHover) return;
  if (btn) btn->interactable = true;
  // In front of its neighbours while it bobs up over them.
  node()->SetAsLastSibling();
  wk::DOLocalMoveY(node(), _startPos.y + kBob, kBobTime)->SetEase(wk::Ease::Linear)->SetLoops(-1, wk::LoopType::Yoyo);
  // Removes the seal and the dimmed icon that a previous week may have left on this slot.
  SetClaimedLook(false);
}

void DailyReward::OnClick() {
  wk::Ref<DailyReward> self(this);
  GameController::instance()->CheckInternet([self] {
    // The gate may run this after a retry: only a slot that is still today's, on an open
    // calendar, and the next day of the week, claims.
    if (!self || !self->btn || !self->btn->interactable || !self->node()->activeInHierarchy()) return;
    // The slot's zero-based index equals the number of days claimed before it: index 2, Day 3,
    // claims only while the count is 2.
    if (PreData::DayClaimed() != self->index) return;
    self->GetReward();
  });
}

void DailyReward::GetReward() {
  // Comes first because it switches the button off, and OnClick's callback tests that button, so a
  // second pending tap is turned away before it can claim again.
  Claimed();
  if (UIHome::isInstanceAlive()) UIHome::instance()->ShowNoticeClaim(false);
  // The date and the count together record the claim: the date closes the calendar for today, and
  // the count moves it to the next slot. Both are set before the gift is granted.
  PreData::TimeGetReward(LocalNow());
  PreData::DayClaimed(PreData::DayClaimed() + 1);
  const int q = reward.quantity;
  switch (reward.typeReward) {
    case TypeReward::COIN:
      CollectCoin::instance()->SpawnCoin({0, 0});
      PreData::CurCoin(PreData::CurCoin() + q);
      if (UIManager::isInstanceAlive()) UIManager::instance()->UpdateTextCoin();
      break;
    case TypeReward::HEART:
      if (Timer::isInstanceAlive()) {
        // The gift's quantity is in minutes and the timer takes seconds, so 15 becomes 900.
        Timer::instance()->SetFreeHeart(true, static_cast<float>(q) * 60);
      } else {
        // No energy display in this scene: the period is stored as the display stores it.
        PreData::TimeGetFreeEnergy(wk::WallClock::NowUtc());
        PreData::CDFreeEnergyTime(static_cast<float>(q) * 60);
        PreData::IsFreeEnergy(true);
      }
      break;
    case TypeReward::ADDTIME:
      PreData::NumAddTime(PreData::NumAddTime() + q);
      break;
    case TypeReward::COMBO:
      // The quantity applies to each of the three boosters and isn't shared out: a combo of 2 adds
      // two freezes, two shrinks and two magics.
      PreData::NumFreeze(PreData::NumFreeze() + q);
      PreData::NumShrink(PreData::NumShrink() + q);
      PreData::NumMagic(PreData::NumMagic() + q);
      break;
    case TypeReward::SHRINK:
    case TypeReward::MAGIC:
    case TypeReward::FREEZE:
      break;  // shown, not granted: the calendar's claim grants only the kinds above
  }
  PreData::Save();
  // The gift is already granted and saved by now, so without a calendar only its pop-up is left
  // out.
  if (PopupDaily* calendar = PopupDaily::Instance.get()) {
    calendar->UpdateReward(reward);
    calendar->ShowReward();
  }
}

// ---------------------------------------------------------------- the calendar

PopupDaily* PopupDaily::Create(wk::Node* canvas, const std::vector<Reward>& gifts) {
  auto* p = MakePopupNode<PopupDaily>(canvas);
  wk::Node* panel = p->BuildFrame({960, 1320}, "Daily Reward");
  p->btnClose = ui::MakeIconButton(panel, "btnClose", ui::CloseIcon(), {420, 590}, 130, ui::colors::kRed,
                                   "PopupDaily/btnClose");
  p->hint_ = Label(panel, "hint", "", {0, 520}, {860, 70}, 42, ui::colors::kInk, {}, 0);
  wk::Node* days = ui::MakeRect(panel, "dates", {0, 0}, {960, 1320});
  for (int i = 0; i < kDays; ++i) {
    Reward gift = i < static_cast<int>(gifts.size()) ? gifts[static_cast<size_t>(i)] : Reward{};
    // A gift list shorter than the week is filled up with 100 coins a day, so there are always
    // kDays slots; gifts beyond kDays are ignored.
    if (i >= static_cast<int>(gifts.size())) {
      gift.typeReward = TypeReward::COIN;
      gift.quantity = 100;
      gift.sprite = art::CoinPile(1);
    }
    const bool wide = i == kDays - 1;
    // The last day takes the wide slot at the bottom, and the others fill rows of three: index 0
    // lands at (-270, 300), and index 4, with 4 % 3 = 1, at (0, -60).
    const wk::Vec2 pos = wide ? wk::Vec2{0, -400} : wk::Vec2{-270.0f + 270.0f * static_cast<float>(i % 3),
                                                            i < 3 ? 300.0f : -60.0f};
    p->dates.push_back(DailyReward::Create(days, i, pos, gift, wide));
  }

  // The gift that pops up after a claim, in front of the whole calendar.
  p->reward = ui::MakeRect(p->node(), "reward", {0, 0}, {600, 600});
  p->rewardGlow_ = ui::MakeImage(p->reward, "glow", {0, 0}, {640, 640}, art::RaysTexture());
  // One full turn every 10 seconds, at even speed so that the loop has no visible seam. It runs on
  // the glow's own node, apart from the tweens on `reward` that ShowReward kills and restarts.
  wk::DOLocalRotate(p->rewardGlow_->node(), -360, 10, wk::RotateMode::FastBeyond360)
      ->SetEase(wk::Ease::Linear)
      ->SetLoops(-1);
  p->rewardIcon = ui::MakeImage(p->reward, "rewardIcon", {0, 30}, {240, 240}, nullptr);
  p->textQuantity = Label(p->reward, "textQuantity", "", {0, -150}, {560, 140}, 110, wk::Color::White(),
                          wk::Color::RGB(0xB9502C), 7);
  p->reward->SetActive(false);
  wk::UiPaths::Register("PopupDaily/reward", p->reward);
  wk::UiPaths::Register("PopupDaily/textQuantity", p->textQuantity->node());
  p->built_ = true;
  return p;
}

// Publishes the calendar so that a slot can reach it in GetReward without holding a pointer to it.
void PopupDaily::Awake() {
  Popup::Awake();
  Instance = this;
}

void PopupDaily::OnEnable() {
  if (!built_) return;
  // Clears a gift still popping up or waiting to shrink from the last showing, so the calendar
  // opens without it.
  wk::DOKill(reward);
  reward->SetActive(false);
  ResetReward();
  LoadData();
  GetCurDay();
  InitDates();
  Bind(true);
}

void PopupDaily::OnDisable() {
  Bind(false);
  for (DailyReward* slot : dates)
    if (slot) wk::DOKill(slot->node());
}

void PopupDaily::ResetReward() { DailyRules::ResetWeek(); }

// A copy taken at opening, which InitDates uses to mark the claimed slots. It has to follow
// ResetReward, or a finished week would still show as claimed.
void PopupDaily::LoadData() { dayClaimed = PreData::DayClaimed(); }

// Works out the day to offer, counted from 1. With three days claimed and the last claim on
// another day, currentDay is 4 and the slot at index 3 is offered. If the last claim was today,
// currentDay stays 3, which points to a slot already claimed, so nothing is offered. With no claim
// stored it is day 1.
void PopupDaily::GetCurDay() {
  const DailyRules::LastClaim claim = DailyRules::Read();
  if (!claim.present) {
    currentDay = 1;
    return;
  }
  if (claim.at) {
    const LocalDateTime now = LocalNow();
    wk::DeviceLog::Info("Day: " + FormatTextDate(now));
    wk::DeviceLog::Info("Yesterday: " + claim.text);
    wk::DeviceLog::Info("Result : " + std::to_string(DailyRules::Compare(now, *claim.at)));
  }
  if (DailyRules::ClaimedOnAnotherDay(claim)) {
    PreData::RewardDay(PreData::DayClaimed() + 1);
    currentDay = PreData::RewardDay();
  } else {
    currentDay = PreData::DayClaimed();
  }
}

void PopupDaily::InitDates() {
  bool offered = false;
  for (int i = 0; i < static_cast<int>(dates.size()); ++i) {
    DailyReward* slot = dates[static_cast<size_t>(i)];
    // Tested before currentDay, because after today's claim currentDay still names a claimed slot,
    // and that slot must not light up again.
    if (i < dayClaimed) {
      slot->Claimed();
    } else if (currentDay == i + 1) {
      slot->Hover(true);
      offered = true;
    } else {
      slot->Init();
    }
  }
  ShowHint(offered);
}

void PopupDaily::ShowHint(bool giftWaiting) {
  if (!hint_) return;
  hint_->text = giftWaiting ? "Tap today's gift to claim it!" : "Come back tomorrow for more!";
}

void PopupDaily::UpdateReward(const Reward& r) {
  rewardIcon->sprite = r.sprite;
  rewardIcon->SetNativeSize();
  // Hearts read "+15m" and other kinds "+15", a shorter form than the caption on the slot.
  textQuantity->text = "+" + std::to_string(r.quantity) + (r.typeReward == TypeReward::HEART ? "m" : "");
  ShowHint(false);
}

void PopupDaily::ShowReward() {
  // Stops an earlier pop-up, including its delayed shrinking, which is tied to `reward` by
  // SetTarget below; otherwise the old timer could hide the new gift too soon.
  wk::DOKill(reward);
  // The scale tween runs from the current size to 1, so the picture has to start at 0 to grow.
  reward->localScale = {0, 0};
  reward->SetPosition({0, 0, 0});
  reward->SetActive(true);
  reward->SetAsLastSibling();
  wk::DOScale(reward, 1, timeShow)->SetEase(wk::Ease::OutBounce);
  wk::DOPunchPosition(reward, {0, 30, 0}, wk::Random::Range(0.0f, 1.0f), 10, 1)->SetEase(wk::Ease::InOutElastic);
  wk::Ref<wk::Node> display(reward);
  // After one second the gift shrinks for half a second and is then switched off, about 1.5
  // seconds after it appeared. The node is held through a wk::Ref because it may be gone by then.
  wk::DelayedCall(1, [display] {
    if (!display) return;
    wk::DOScale(display.get(), 0, 0.5f)->SetEase(wk::Ease::InOutBack)->OnComplete([display] {
      if (display) display->SetActive(false);
    });
  })->SetTarget(reward);
}

void PopupDaily::OnClickClose() {
  UIManager::instance()->ShowCoinUnder(false);
  Hide();
}

// Covers the close button alone; the slots get their listeners once, in DailyReward::Create, and
// are switched on and off through `interactable`.
void PopupDaily::Bind(bool bind) {
  if (!bind) return listeners_.Clear();
  if (!listeners_.empty()) return;
  wk::Ref<PopupDaily> self(this);
  listeners_.Add(btnClose, [self] {
    if (self) self->OnClickClose();
  });
}

}  // namespace whiskers
