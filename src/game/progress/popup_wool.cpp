/*
 * Runs the gift box as a chain of callbacks: the ad's answer starts OpenBall, the end of the
 * "open" animation draws the gift in GetReward, a second later CheckTypeReward grants it, and the
 * end of the shrinking tween calls Close. opening_ is set at the start of that chain and cleared
 * once the box is hidden; the button handlers test it, so one box opens one ball. Close also
 * reopens the box for a waiting cat or resumes a held level. Callbacks that touch the popup hold a
 * wk::Ref and test it first, since the popup may be gone by then.
 */
#include "game/progress/popup_wool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/board/board_controller.h"
#include "game/play/booster.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/progress/collect_coin.h"
#include "game/progress/popup_art.h"
#include "game/progress/pre_data.h"
#include "game/progress/sparkle_burst.h"
#include "game/progress/timer.h"
#include "game/progress/popup_booster.h"
#include "game/progress/popup_daily.h"
#include "game/progress/popup_win.h"
#include "game/screens/popup_controller.h"
#include "game/screens/screen_art.h"
#include "game/screens/ui_manager.h"
#include "game/screens/widgets.h"
#include "game/services/ads_utils.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

namespace {

constexpr float kTwoPi = 2 * wk::kPi;
constexpr wk::Vec2 kBallPos{0, 290};
constexpr float kBallSize = 340;

// The ball's pictures posed from its skeleton: the ball itself, its loose yarn end, a shadow, and
// the flash of its opening.
class WoolBallPuppet : public wk::Component {
 public:
  wk::SkeletonAnimation* skeleton = nullptr;
  wk::Node* pose = nullptr;
  wk::Image* ball = nullptr;
  wk::Image* yarn = nullptr;
  wk::Image* shadow = nullptr;
  wk::Image* flash = nullptr;

  void Update() override {
    if (skeleton) skeleton->Draw();
  }

  // Works out a frame from the animation's name and time alone and keeps nothing between frames.
  // The locals start at the rest pose and a branch changes just what it moves: idle, for instance,
  // leaves flashA at 0, which hides the flash.
  void Pose(const wk::SkeletonPose& p) {
    const float d = p.duration > 0 ? p.duration : 1;
    float rot = 0, x = 0, y = 0, yarnRot = -12, flashA = 0, flashScale = 0.6f, fade = 1;
    wk::Vec2 scale{1, 1};
    if (p.animation == "open") {
      const float t = std::min(p.time, d);
      // With kOpenTime at 1.2 s the shake ends at 0.66 s and the squash at 0.9 s, which leaves 0.3
      // s for the burst.
      const float shakeEnd = 0.55f * d, squashEnd = 0.75f * d;
      if (t < shakeEnd) {
        // Shakes harder and harder, as if something inside wants out.
        const float amp = 4 + 22 * t / shakeEnd;
        rot = amp * std::sin(t * 42);
        x = amp * 0.7f * std::sin(t * 57);
        yarnRot = -12 + 2 * amp * std::sin(t * 35);
      } else if (t < squashEnd) {
        // The squash ends at scale 1.14 by 0.84 and y -20, exactly where the burst below starts.
        // Change these numbers in both branches, or the ball jumps between them.
        const float u = (t - shakeEnd) / (squashEnd - shakeEnd);
        scale = {1 + 0.14f * u, 1 - 0.16f * u};
        y = -20 * u;
        flashA = 0.4f * u;
      } else {
        // At u = 1 the scale is 1.64 both ways and the alphas of ball and flash are 0, so nothing
        // is left on screen when "open" completes.
        const float u = (t - squashEnd) / (d - squashEnd);
        scale = wk::Vec2{1.14f, 0.84f} + wk::Vec2{0.5f, 0.8f} * u;
        y = -20 + 40 * u;
        fade = 1 - u;
        flashA = 1 - u * u;
        flashScale = 0.6f + 1.2f * u;
      }
    } else {  // "idle" and anything unknown
      // The fraction of the loop already played. The sines below make whole turns per loop, so its
      // end meets its start without a jump. At 0.5 s of 2 s, u is 0.25 and the ball stands 10 up,
      // tilted by 6 degrees.
      const float u = std::fmod(p.time / d, 1.0f);
      rot = 6 * std::sin(kTwoPi * u);
      scale = {1 + 0.025f * std::sin(2 * kTwoPi * u), 1 - 0.025f * std::sin(2 * kTwoPi * u)};
      y = 10 * std::sin(kTwoPi * u);
      yarnRot = -12 + 14 * std::sin(kTwoPi * u + 1);
    }
    pose->localPosition = {x, y, 0};
    pose->localRotation = rot;
    pose->localScale = scale;
    yarn->node()->localRotation = yarnRot;
    // The shadow hangs on the outer node, not on pose, so it stays on the ground and just changes
    // size: 0.95 with the ball 10 up, 1.1 with it 20 down.
    shadow->node()->localScale = wk::Vec2{1, 1} * (1 - y / 200);
    flash->node()->localScale = wk::Vec2{1, 1} * flashScale;
    // The skeleton's alpha is multiplied into all four pictures, which lets FadeWool fade the
    // whole ball through one value.
    const wk::Color c = p.color;
    ball->color = {c.r, c.g, c.b, c.a * fade};
    yarn->color = ball->color;
    shadow->color = wk::Color::White().WithAlpha(c.a * fade);
    flash->color = wk::Color{1, 0.95f, 0.8f, c.a * flashA};
  }
};

// The order of creation is the drawing order: shadow and flash come before pose and so lie behind
// the ball, and the yarn lies behind the ball inside pose.
wk::SkeletonAnimation* MakeWoolBall(wk::Node* parent) {
  wk::Node* n = ui::MakeRect(parent, "woolAnim", kBallPos, {kBallSize, kBallSize});
  auto* skel = n->AddComponent<wk::SkeletonAnimation>();
  skel->SetDurations({{"idle", PopupWool::kIdleTime}, {"open", PopupWool::kOpenTime}});
  skel->color = wk::Color::White();
  auto* puppet = n->AddComponent<WoolBallPuppet>();
  puppet->skeleton = skel;
  puppet->shadow = ui::MakeImage(n, "shadow", {0, -kBallSize / 2 + 6}, {280, 70}, screen_art::SoftShadow());
  puppet->flash = ui::MakeImage(n, "flash", {0, 0}, {560, 560}, art::RaysTexture());
  puppet->pose = ui::MakeRect(n, "pose", {0, 0}, {kBallSize, kBallSize});
  puppet->yarn = ui::MakeImage(puppet->pose, "yarn", {118, -96}, {100, 142}, art::YarnEnd());
  // A pivot near the top edge makes the yarn swing from its upper end instead of turning about its
  // middle.
  puppet->yarn->node()->GetComponent<wk::UIRect>()->pivot = {0.5f, 0.95f};
  puppet->ball = ui::MakeImage(puppet->pose, "ball", {0, 0}, {kBallSize, kBallSize}, art::WoolBallBig());
  skel->drawer = [puppet](const wk::SkeletonPose& p, wk::Node*) { puppet->Pose(p); };
  skel->SetAnimation(0, "idle", true);
  // Posed once by hand, so the pictures have their places before the first Update.
  puppet->Pose(skel->pose());
  wk::UiPaths::Register("PopupWool/woolAnim", n);
  return skel;
}

// Reached from Close when no further box is waiting. The state goes to PLAYING before the cats are
// counted, so a win found here starts from a level in play.
void Resume() {
  if (!GameController::isInstanceAlive()) return;
  GameController* gc = GameController::instance();
  gc->ChangeState(StateGame::PLAYING);
  // The cat walks on over the wool while the box holds the level; if it was the last one and has
  // left the board meanwhile, its win could not count until now.
  if (BoardController::isInstanceAlive() && BoardController::instance()->countWorm == 0) gc->GameWin();
}

}  // namespace

// OnEnable does nothing until built_ is set at the very end, because it uses the ball, the burst
// and the gift display, which are null before that. Empty weights keep the seven defaults, which
// then need seven gifts to match.
PopupWool* PopupWool::Create(wk::Node* canvas, std::vector<Reward> gifts, std::vector<float> weights) {
  auto* p = MakePopupNode<PopupWool>(canvas);
  p->rewards = std::move(gifts);
  if (!weights.empty()) p->probabilities = std::move(weights);
  wk::Node* panel = p->BuildFrame({880, 1100}, "Lucky Wool!");
  ui::MakeText(panel, "message", "Open the wool ball\nfor a surprise gift!", {0, -110}, {760, 150}, 50,
               ui::colors::kInk);
  p->btnOpen = ui::MakeButton(panel, "btnOpen", "    Open", {0, -280}, {540, 160}, ui::colors::kGreen,
                              "PopupWool/btnOpen", 66);
  ui::MakeImage(p->btnOpen->node(), "ad", {-150, 8}, {110, 82}, art::AdIcon());
  p->btnNoThanks = ui::MakeButton(panel, "btnNoThanks", "No, thanks", {0, -420}, {360, 110},
                                  ui::colors::kGrey, "PopupWool/btnNoThanks", 46);

  // The ball and what comes out of it stand outside the panel's group: the panel fades away
  // while the ball opens.
  p->woolAnim = MakeWoolBall(p->node());
  p->effectOpen = SparkleBurst::Create(p->node(), "effectOpen", kBallPos);
  p->effectOpen->node()->SetActive(false);

  p->reward = ui::MakeRect(p->node(), "reward", {0, 0}, {600, 600});
  p->rewardGlow_ = ui::MakeImage(p->reward, "glow", {0, 0}, {620, 620}, art::RaysTexture());
  // One turn in 10 s, repeated without end; the linear ease keeps the speed constant where one
  // loop joins the next.
  wk::DOLocalRotate(p->rewardGlow_->node(), -360, 10, wk::RotateMode::FastBeyond360)
      ->SetEase(wk::Ease::Linear)
      ->SetLoops(-1);
  p->rewardIcon = ui::MakeImage(p->reward, "rewardIcon", {0, 30}, {240, 240}, nullptr);
  p->textQuantity = ui::MakeText(p->reward, "textQuantity", "", {0, -150}, {560, 140}, 110);
  ui::Outline(p->textQuantity, wk::Color::RGB(0xB9502C), 7);
  p->reward->SetActive(false);
  wk::UiPaths::Register("PopupWool/reward", p->reward);
  wk::UiPaths::Register("PopupWool/textQuantity", p->textQuantity->node());
  p->built_ = true;
  return p;
}

void PopupWool::Show() {
  if (node()->activeSelf()) {
    ++waiting_;
    return;
  }
  // Sets the alpha to 0 at once, before the popup appears, so the ball does not flash up at full
  // strength. It needs a fade of its own because it stands outside the panel's group.
  FadeWool(0, 1);
  Popup::Show();
}

// Clears what the last round may have left: a shrunken gift display, a burst still active, and the
// ball on the last frame of "open", where it is invisible until "idle" poses it again.
void PopupWool::OnEnable() {
  if (!built_) return;
  opening_ = false;
  trackEntry = nullptr;
  wk::DOKill(reward);
  reward->SetActive(false);
  effectOpen->Stop();
  effectOpen->node()->SetActive(false);
  PlayAnimWool("idle", true);
  Bind(true);
}

void PopupWool::OnDisable() { Bind(false); }

int PopupWool::GetRandomItemIndex(const std::vector<float>& probs) {
  return GetRandomItemIndex(probs, wk::Random::Value());
}

// Scaling r by the sum means the weights need not add up to 1. With the default weights and r =
// 0.7 the running total goes 0.55, 0.80 and stops at index 1; r = 0.9 goes on to 0.92 and gives
// index 2.
int PopupWool::GetRandomItemIndex(const std::vector<float>& probs, float r) {
  float sum = 0;
  for (float p : probs) sum += p;
  const float target = sum * r;
  // Summed in the same order as `sum`: at r = 1 the last weight above 0 reaches it exactly.
  float total = 0;
  for (size_t i = 0; i < probs.size(); ++i) {
    total += probs[i];
    if (total >= target) return static_cast<int>(i);
  }
  return -1;
}

// Kills the fade still running before starting its own, so that two never pull the alpha in
// different directions. SetTarget is what lets that DOKill find the tween, as DOValue itself only
// knows two lambdas.
void PopupWool::FadeWool(float alphaStart, float alphaTarget) {
  wk::DOKill(woolAnim);
  woolAnim->color.a = alphaStart;
  wk::Ref<wk::SkeletonAnimation> skel(woolAnim);
  wk::DOValue([skel] { return skel ? skel->color.a : 0.0f; },
              [skel](float a) {
                if (skel) skel->color.a = a;
              },
              alphaTarget, 1)
      ->SetTarget(woolAnim);
}

wk::TrackEntryPtr PopupWool::PlayAnimWool(const std::string& nameAnim, bool isLoop) {
  return woolAnim->SetAnimation(0, nameAnim, isLoop);
}

void PopupWool::OnClickNoThanks() {
  // Once the ball is opening the gift is on its way, and closing now would hide the box before it
  // is given.
  if (opening_) return;
  FadeWool(1, 0);
  Close();
}

void PopupWool::OnClickOpen() {
  wk::Ref<PopupWool> self(this);
  GameController::instance()->CheckInternet([self] {
    // The connection check may answer late, when the box has been closed or an earlier tap has
    // already opened the ball.
    if (!self || !self->isShown() || self->opening_) return;
    BaseService::LogcatUtils::LogEventCLickItem(PreData::CurLevel(), "wool", "ads");
    BaseService::AdsUtils::ShowRewardWithBackFill([self](int) {
      // Tested again after the ad for the same reason: of two answers, the first sets opening_ and
      // the second then does nothing.
      if (self && self->isShown() && !self->opening_) self->OpenBall();
    });
  });
}

void PopupWool::OpenBall() {
  opening_ = true;
  trackEntry = PlayAnimWool("open", false);
  // Stops slides and fades still running from the popup's entrance, so that the fade-out below is
  // alone in driving mainGroup.
  wk::DOKill(main);
  wk::DOKill(mainGroup);
  wk::DOKill(mask);
  mainGroup->interactable = false;
  effectOpen->node()->SetActive(true);
  effectOpen->Play();
  wk::DOFade(mainGroup, 0, timeShow)->SetEase(easing);
  wk::Ref<PopupWool> self(this);
  trackEntry->onComplete = [self] {
    if (!self) return;
    self->FadeWool(1, 0);
    self->GetReward();
  };
}

void PopupWool::GetReward() {
  // Weights and gifts are filled separately, so a draw can point past the gifts: seven weights
  // with five gifts may give index 6.
  const int index = GetRandomItemIndex(probabilities);
  if (index < 0 || index >= static_cast<int>(rewards.size())) {
    // Nothing to draw from: the box closes empty rather than waiting for ever.
    wk::DeviceLog::Error("PopupWool: no reward to draw");
    effectOpen->node()->SetActive(false);
    Close();
    return;
  }
  UpdateReward(index);
  wk::Ref<PopupWool> self(this);
  ShowReward([self, index] {
    if (!self) return;
    self->CheckTypeReward(index);
    self->effectOpen->node()->SetActive(false);
  });
}

void PopupWool::UpdateReward(int index) {
  const Reward& r = rewards[static_cast<size_t>(index)];
  rewardIcon->sprite = r.sprite;
  // Must follow the new sprite, whose size it takes.
  rewardIcon->SetNativeSize();
  textQuantity->text = "+" + std::to_string(r.quantity);
}

// Scale and position are driven by separate tweens, so the bounce and the punch can run together.
// Being the last sibling puts the gift in front of the ball and the panel.
void PopupWool::ShowReward(std::function<void()> action) {
  wk::DOKill(reward);
  reward->localScale = {0, 0};
  reward->SetPosition({0, 0, 0});
  reward->SetActive(true);
  reward->SetAsLastSibling();
  wk::DOScale(reward, 1, timeShow)->SetEase(wk::Ease::OutBounce);
  wk::DOPunchPosition(reward, {0, 30, 0}, wk::Random::Range(0.0f, 1.0f), 10, 1)->SetEase(wk::Ease::InOutElastic);
  wk::DelayedCall(1, [action = std::move(action)] {
    if (action) action();
  })->SetLink(this);
}

void PopupWool::CheckTypeReward(int index) {
  if (index < 0 || index >= static_cast<int>(rewards.size())) return;
  const Reward& r = rewards[static_cast<size_t>(index)];
  const int q = r.quantity;
  switch (r.typeReward) {
    case TypeReward::COIN: {
      // The balance is stored before any coin flies, so the gift does not depend on the animation
      // finishing; the callback merely refreshes the shown number.
      PreData::CurCoin(PreData::CurCoin() + q);
      CollectCoin* coins = CollectCoin::instance();
      coins->OnCoinCompleteAction([] {
        if (UIManager::isInstanceAlive()) UIManager::instance()->UpdateTextCoin();
      });
      coins->SpawnCoin(reward->position().xy());
      const size_t n = coins->listCoin.empty() ? static_cast<size_t>(std::max(0, coins->cointAmount))
                                               : coins->listCoin.size();
      // Time for the coins to land, by their count: 10 coins keep the counter up for 0.05 x 10 +
      // 1.6 = 2.1 s.
      ShowCoinCounterFor(0.05f * static_cast<float>(n) + 1.6f);
      break;
    }
    case TypeReward::HEART: {
      // Never lowers the count: 4 or less gains q, 5 and more (a count above the maximum from an
      // earlier gift) stays as it is.
      const int energy = PreData::CurEnergy();
      if (energy <= 4) PreData::CurEnergy(energy + q);
      if (Timer::isInstanceAlive()) Timer::instance()->Refresh();
      break;
    }
    case TypeReward::ADDTIME:
    case TypeReward::SHRINK:
    case TypeReward::MAGIC:
    case TypeReward::FREEZE: {
      // Turns the gift type into a button index, ADDTIME being 0. This holds only while the four
      // booster types stay consecutive in TypeReward and in the order of the manager's buttons.
      const int slot = static_cast<int>(r.typeReward) - static_cast<int>(TypeReward::ADDTIME);
      Booster* b = BoosterManager::isInstanceAlive() ? BoosterManager::instance()->GetBoosterIndex(slot) : nullptr;
      if (b) {
        wk::Ref<Booster> target(b);
        MoveReward(b->node(), 1, [target, q] {
          if (target) target->AddTurn(q);
        });
      }
      break;
    }
    case TypeReward::COMBO:
      break;  // the box grants nothing for it (the calendar does)
  }
  wk::Ref<PopupWool> self(this);
  // Has to start after the switch: MoveReward kills the tweens on reward, and would take this one
  // and its Close with it. For a booster the flight and the shrinking both last 1 s, so the gift
  // vanishes as it arrives.
  wk::DOScale(reward, 0, 1)->SetEase(wk::Ease::Linear)->OnComplete([self] {
    if (self) self->Close();
  });
}

void PopupWool::MoveReward(wk::Node* target, float duration, std::function<void()> action) {
  wk::DOKill(reward);
  reward->SetPosition({0, 0, 0});
  // The target's position is read once, at the start; a button that moves during the flight is not
  // followed.
  wk::DOMove(reward, target->position(), duration)->SetEase(wk::Ease::OutSine)->OnComplete(
      [action = std::move(action)] {
        if (action) action();
      });
}

// Everything after Hide waits until the box is gone. With two cats on wool waiting_ is 1: the
// first close lowers it to 0 and shows the box again, leaving holdsLevel_ set, and the second
// resumes the level. The exchange clears the flag, so a later box resumes nothing unless HoldLevel
// was called for it.
void PopupWool::Close() {
  wk::Ref<PopupWool> self(this);
  Hide([self] {
    if (!self) return;
    self->opening_ = false;
    if (self->waiting_ > 0) {
      --self->waiting_;
      self->Show();
      return;
    }
    if (std::exchange(self->holdsLevel_, false)) Resume();
  });
}

void PopupWool::ShowCoinCounterFor(float seconds) {
  // The box does not raise the counter as the paying popups do; its coins would fly to a corner
  // where nothing shows during play. Up while they fly, down again unless a paying popup has
  // raised it since.
  if (!UIManager::isInstanceAlive()) return;
  UIManager::instance()->ShowCoinUnder(true);
  // Not linked to the popup: at 1.6 s or more it outlasts the gift's 1 s shrinking, and the
  // counter must come down even if the box is gone.
  wk::DelayedCall(seconds, [] {
    if (!UIManager::isInstanceAlive()) return;
    PopupController* pc = PopupController::instance();
    for (Popup* p : {static_cast<Popup*>(pc->popupWin.get()), static_cast<Popup*>(pc->popupBooster.get()),
                     static_cast<Popup*>(pc->popupDaily.get())})
      if (p && p->node()->activeSelf()) return;
    UIManager::instance()->ShowCoinUnder(false);
  });
}

void PopupWool::Bind(bool bind) {
  if (!bind) return listeners_.Clear();
  // Already bound: adding the listeners again would make one tap run its handler twice.
  if (!listeners_.empty()) return;
  wk::Ref<PopupWool> self(this);
  listeners_.Add(btnOpen, [self] {
    if (self) self->OnClickOpen();
  });
  listeners_.Add(btnNoThanks, [self] {
    if (self) self->OnClickNoThanks();
  });
}

}  // namespace whiskers
