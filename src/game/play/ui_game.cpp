// The in-game display: texts, clock effects, floating texts, pause and skip.
#include "game/play/ui_game.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>

#include "engine/numbers.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/board/board_controller.h"
#include "game/play/booster_manager.h"
#include "game/play/game_controller.h"
#include "game/play/play_art.h"
#include "game/play/tutorial.h"
#include "game/play/ui_build.h"
#include "game/progress/pre_data.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/services/ads_manager.h"
#include "sdk/logcat_utils.h"

namespace whiskers {

namespace {

constexpr float kTopY = 820;     // pause, level, skip row
constexpr float kClockY = 690;   // the clock pill
constexpr float kBarY = -700;    // booster buttons (above the bottom banner)

// The sign is printed apart from the digits so that a negative value keeps both of them: -5 gives
// "-05", where "%02lld" alone would count the sign in the width and give "-5". IntToTime clamps
// its input, so negating v cannot overflow.
std::string TwoDigits(long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", v < 0 ? -v : v);
  return buf;
}

// 30 -> "30", 2.5 -> "2.5".
std::string Plain(float v) {
  char buf[32];
  // The size limit keeps the cast within long long. NaN and infinity fail this test and go to
  // "%g".
  if (std::floor(v) == v && std::abs(v) < 1e9f)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

void SetAlpha(wk::Text* t, float a) { t->color = t->color.WithAlpha(a); }

}  // namespace

// Builds the whole display in one pass. The order in which siblings are made matters, because
// later ones are drawn in front: effects first, then controls, floating texts, claim overlay and
// tutorial pointer.
UIGame* UIGame::Create(wk::Node* canvasParent) {
  using namespace ui;
  wk::Node* n = canvasParent ? canvasParent->CreateChild("UIGame") : wk::World::Get().CreateNode("UIGame");
  // The node gets a canvas of its own only when it is not already under one.
  if (!wk::CanvasOf(n)) n->AddComponent<wk::Canvas>()->sortingOrder = 10;
  auto* g = n->AddComponent<UIGame>();
  // All visible parts hang under root_, so Show can hide the display while the node that carries
  // this component stays active.
  g->root_ = n->CreateChild("root");
  wk::Node* r = g->root_;

  // Screen-wide effects sit behind the controls so the buttons stay readable.
  // The two full-screen pictures are painted when first needed.
  g->freeze_effect = MakeImage(r, "freeze_effect", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight}, nullptr);
  g->freeze_effect->color = wk::Color::White().WithAlpha(0);
  g->freeze_effect->node()->SetActive(false);
  g->_warning = MakeImage(r, "_warning", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight}, nullptr);
  g->_warning->color = wk::Color::White().WithAlpha(0);
  g->_warning->node()->SetActive(false);

  // Top row: pause, level number, skip.
  g->_btnSetting = MakeButton(r, "_btnSetting", {-425, kTopY}, {150, 150}, play_art::PauseButton());
  g->_textLevel = MakeText(r, "_textLevel", {0, kTopY + 10}, {560, 100}, "Level 1", 72, wk::Color::White());
  Outline(g->_textLevel, 6);
  g->_btnSkipLevel = MakeButton(r, "_btnSkipLevel", {425, kTopY}, {150, 150}, play_art::SkipButton());
  auto* skipCaption = MakeText(g->_btnSkipLevel->node(), "caption", {0, -96}, {200, 50}, "Skip", 38,
                               wk::Color::White());
  Outline(skipCaption, 4);
  // Stays hidden until ShowBtnSkip(true).
  g->_btnSkipLevel->node()->SetActive(false);

  // The clock: a pill with an alarm clock, the frozen face over it, the ice on its corner.
  wk::Node* clock = MakeImage(r, "clock", {0, kClockY}, {470, 140}, play_art::ClockPanel())->node();
  // Made before the icon and the digits, so both stay in front of the frozen face as it fades in.
  g->clock_freeze = MakeImage(clock, "clock_freeze", {0, 0}, {470, 140}, play_art::ClockFrozen());
  g->clock_freeze->color = wk::Color::White().WithAlpha(0);
  g->clock_freeze->node()->SetActive(false);
  MakeImage(clock, "icon", {-178, 4}, {112, 112}, play_art::ClockIcon());
  g->_textTime = MakeText(clock, "_textTime", {48, 0}, {340, 130}, "00:00", 96, g->normal);
  Outline(g->_textTime, 5);
  g->ice = MakeImage(clock, "ice", {228, 50}, {100, 92}, play_art::IcePiece())->node();
  g->ice->localScale = {0, 0};
  g->ice->SetActive(false);

  // Booster bar on a soft panel.
  g->boosterBar_ = MakeImage(r, "boosterBar", {0, kBarY}, {1020, 300}, play_art::BarPanel())->node();

  // Floating texts, in front of the bar.
  g->_textBonusTime = MakeText(r, "_textBonusTime", {0, 0}, {400, 120}, "+30s", 72, wk::Color::RGB(0x6dff8e));
  Outline(g->_textBonusTime, 5);
  g->_textBonusTime->node()->SetActive(false);
  g->_textMinuteTime = MakeText(r, "_textMinuteTime", {0, 0}, {400, 120}, "-10s", 64, wk::Color::RGB(0xff5a5a));
  Outline(g->_textMinuteTime, 5);
  g->_textMinuteTime->node()->SetActive(false);

  // Made after the bar and the floating texts, so what is put in it covers them.
  wk::Node* overlay = r->CreateChild("claim");
  BoosterManager::Create(g->boosterBar_, overlay);

  Tutorial* tut = Tutorial::Create(r);
  // A tutorial the controller already holds is kept; without a live controller the new one is not
  // handed over here.
  if (GameController::isInstanceAlive() && !GameController::instance()->tutorial)
    GameController::instance()->tutorial = tut;

  // These path strings are written out separately from the node names, so renaming a node does not
  // change its path.
  wk::UiPaths::Register("UIGame/_btnSetting", g->_btnSetting->node());
  wk::UiPaths::Register("UIGame/_btnSkipLevel", g->_btnSkipLevel->node());
  wk::UiPaths::Register("UIGame/_textTime", g->_textTime->node());
  wk::UiPaths::Register("UIGame/_textLevel", g->_textLevel->node());
  wk::UiPaths::Register("UIGame/_textBonusTime", g->_textBonusTime->node());
  wk::UiPaths::Register("UIGame/_textMinuteTime", g->_textMinuteTime->node());
  wk::UiPaths::Register("UIGame/freeze_effect", g->freeze_effect->node());
  wk::UiPaths::Register("UIGame/_warning", g->_warning->node());
  return g;
}

void UIGame::Start() {
  // A repeated Start must not add the listeners again, or one press would run its handler twice.
  if (bound_) return;
  bound_ = true;
  if (_btnSetting) _btnSetting->onClick.AddListener([this] { OnClickPause(); });
  if (_btnSkipLevel) _btnSkipLevel->onClick.AddListener([this] { OnClickNextLevel(); });
}

void UIGame::Show(bool show) {
  if (root_) root_->SetActive(show);
}

// Also false when a node above root_ is inactive, not just after Show(false).
bool UIGame::isShown() const { return root_ && root_->activeInHierarchy(); }

void UIGame::UpdateTextLevel() {
  // The stored level counts from zero, so CurLevel 0 reads "Level 1".
  if (_textLevel) _textLevel->text = "Level " + std::to_string(wk::SatAdd(PreData::CurLevel(), 1));
}

// NaN fails the comparison below as well and is shown as zero.
void UIGame::UpdateTextTime(float seconds) {
  // A bone can take the clock below zero; the player sees it stop at zero.
  if (_textTime) _textTime->text = IntToTime(seconds > 0 ? seconds : 0);
}

// Splits the time into whole minutes and rounded seconds: 125.4 gives 2 minutes and a remainder of
// 5.4, which reads "02:05".
std::string UIGame::IntToTime(float time) {
  // Checked before the conversions below: NaN reads 0, and a time past a thousand years shows as
  // that (a float can hold far more seconds than minutes fit a long long).
  const double t = std::isnan(time) ? 0.0 : std::clamp(static_cast<double>(time), -3.2e10, 3.2e10);
  long long m = static_cast<long long>(std::floor(t / 60));
  // Remainder with the sign of time, rounded half to even.
  const int mode = std::fegetround();
  // nearbyint follows the thread's current rounding mode, so the mode is set for this one call and
  // then put back for other code. Halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
  std::fesetround(FE_TONEAREST);
  long long s = static_cast<long long>(std::nearbyint(std::fmod(t, 60)));
  std::fesetround(mode);
  // Rounding can lift the remainder to a full minute. 59.7 gives 0 minutes and 60 seconds, which
  // the carry turns into "01:00" instead of "00:60".
  if (s >= 60) {
    s -= 60;
    m += 1;
  } else if (s <= -60) {
    s += 60;
    m -= 1;
  }
  return TwoDigits(m) + ":" + TwoDigits(s);
}

// DeActiveFreeze stops the colour tween but leaves the colour where it was; this puts the normal
// one back. Call it after such a tween is stopped, since a running one would overwrite the colour.
void UIGame::InitColorTime() {
  if (_textTime) _textTime->color = normal;
}

// Each call with true gives a single pulse: 0.4 s up and 0.4 s back, ending transparent. The clock
// text keeps the warning colour until a call with false.
void UIGame::WarningEffect(bool isWarning) {
  if (!_warning) return;
  // Stops a pulse still under way, so that the new one can start from alpha 0 without two fades
  // competing.
  wk::DOKill(_warning);
  if (isWarning) {
    if (!_warning->sprite) _warning->sprite = play_art::WarningGlow();
    _warning->color = _warning->color.WithAlpha(0);
    _warning->node()->SetActive(true);
    if (_textTime && !(_textTime->color == warning)) _textTime->color = warning;
    wk::DOFade(_warning, 1, 0.4f)->SetEase(wk::Ease::Linear)->SetLoops(2, wk::LoopType::Yoyo);
  } else {
    if (_textTime && !(_textTime->color == normal)) _textTime->color = normal;
    _warning->node()->SetActive(false);
  }
}

// Showing takes twice timeTween: the frost, frozen face and text colour fade in together, and then
// the ice grows. With 0.5 that is 1 s in all. Hiding runs everything at once and takes timeTween.
void UIGame::FreezeEffect(float timeTween, bool isShow) {
  if (!freeze_effect || !clock_freeze || !ice || !_textTime) return;
  // All four targets are stopped before either branch. A hide still running would otherwise switch
  // the nodes off from its completion in the middle of a new show.
  wk::DOKill(freeze_effect);
  wk::DOKill(clock_freeze);
  wk::DOKill(ice);
  wk::DOKill(_textTime);
  wk::Image* fe = freeze_effect;
  wk::Image* cf = clock_freeze;
  wk::Node* ic = ice;
  if (isShow) {
    if (!fe->sprite) fe->sprite = play_art::FrostOverlay();
    fe->color = wk::Color::White().WithAlpha(0);
    cf->color = cf->color.WithAlpha(0);
    _textTime->color = normal;
    ic->localScale = {0, 0};
    fe->node()->SetActive(true);
    ic->SetActive(true);
    cf->node()->SetActive(true);
    wk::DOFade(fe, 1, timeTween);
    wk::DOColor(_textTime, colorFreeze, timeTween);
    wk::DOFade(cf, 1, timeTween)->OnComplete([ic, timeTween] { wk::DOScale(ic, 1.0f, timeTween); });
  } else {
    // Frost, text colour and ice jump to their fully frozen values first, so a hide that
    // interrupts a show still starts from a known state. The frozen face fades from whatever alpha
    // it has reached.
    fe->color = wk::Color::White();
    _textTime->color = colorFreeze;
    ic->localScale = {1, 1};
    wk::DOFade(fe, 0, timeTween);
    wk::DOColor(_textTime, normal, timeTween);
    wk::DOScale(ic, 0.0f, timeTween);
    // The tweens of this branch all last timeTween, so one completion can switch off all three
    // nodes.
    wk::DOFade(cf, 0, timeTween)->OnComplete([fe, cf, ic] {
      fe->node()->SetActive(false);
      ic->SetActive(false);
      cf->node()->SetActive(false);
    });
  }
}

// Ends the freeze at once, with no fade. Alphas and the ice's scale stay as they were, which is
// harmless because FreezeEffect sets them again when it shows.
void UIGame::DeActiveFreeze() {
  // Running fades would otherwise bring the frost or the frozen clock colour back.
  if (freeze_effect) {
    wk::DOKill(freeze_effect);
    freeze_effect->node()->SetActive(false);
  }
  if (ice) {
    wk::DOKill(ice);
    ice->SetActive(false);
  }
  if (clock_freeze) {
    wk::DOKill(clock_freeze);
    clock_freeze->node()->SetActive(false);
  }
  if (_textTime) wk::DOKill(_textTime);
}

// Runs for 2 s: the text pops up and fades in for 1 s, then shrinks, fades and flies to the clock
// for 1 s, and then done runs. If a text is missing, done runs immediately, so the caller's next
// step is not lost.
void UIGame::ShowTimeBonus(float value, std::function<void()> done) {
  if (!_textBonusTime || !_textTime) {
    if (done) done();
    return;
  }
  wk::Text* t = _textBonusTime;
  wk::Node* n = t->node();
  // Starts at the world origin as the camera shows it, converted to the space of the text's
  // parent.
  n->localPosition = ui::CanvasToLocal(n->parent(), ui::WorldToCanvas({0, 0}));
  n->localScale = {0, 0};
  SetAlpha(t, 0);
  t->text = "+" + Plain(value) + "s";
  // Scale and move tweens are keyed to the node and fades to the text, so both have to be stopped.
  wk::DOKill(n);
  wk::DOKill(t);
  n->SetActive(true);
  // The clock text is nested in the clock pill, so its position goes through canvas space. With
  // root_ unmoved and unscaled, (48, 0) inside a pill at (0, 690) becomes (48, 690).
  wk::Vec2 clockAt = ui::CanvasToLocal(n->parent(), ui::CanvasPosOf(_textTime->node()));
  wk::DOScale(n, 2.0f, 1)->SetEase(wk::Ease::OutBack)->OnComplete([t, n, clockAt, done] {
    wk::DOScale(n, 0.0f, 1)->SetEase(wk::Ease::Linear);
    wk::DOLocalMove(n, wk::Vec3(clockAt.x, clockAt.y, 0), 1)->SetEase(wk::Ease::Linear);
    wk::DOFade(t, 0, 1)->SetEase(wk::Ease::Linear)->OnComplete([n, done] {
      n->SetActive(false);
      if (done) done();
    });
  });
  // Lasts as long as the pop, so the fade-in is over when the fade-out begins on the same text.
  wk::DOFade(t, 1, 1)->SetEase(wk::Ease::Linear);
}

// The text grows, fades in and rises for 0.5 s, then fades out for 0.3 s. There is one shared
// label, so a second call within that time restarts it with the new value instead of showing two.
void UIGame::ShowTimeMinute(int value, wk::Node* at) {
  if (!_textMinuteTime) return;
  wk::Text* t = _textMinuteTime;
  wk::Node* n = t->node();
  wk::DOKill(n);
  wk::DOKill(t);
  // Without a node the text starts from the world origin.
  wk::Vec2 from = ui::WorldToCanvas(at ? at->position().xy() : wk::Vec2{0, 0});
  wk::Vec2 local = ui::CanvasToLocal(n->parent(), from);
  n->localPosition = wk::Vec3(local.x, local.y, 0);
  n->localScale = {0, 0};
  SetAlpha(t, 0);
  n->SetActive(true);
  t->text = "-" + std::to_string(value) + "s";
  wk::DOScale(n, 2.0f, 0.5f)->SetEase(wk::Ease::OutBack)->OnComplete([t, n] {
    wk::DOFade(t, 0, 0.3f)->SetEase(wk::Ease::Linear)->OnComplete([n] { n->SetActive(false); });
  });
  wk::DOFade(t, 1, 0.5f)->SetEase(wk::Ease::Linear);
  // The rise is one world unit, added in canvas units before the conversion: at 100 units per
  // world unit, (0, 0) rises to (0, 100).
  wk::Vec2 up = ui::CanvasToLocal(n->parent(), from + wk::Vec2{0, ui::CanvasPerWorld()});
  wk::DOLocalMove(n, wk::Vec3(up.x, up.y, 0), 0.5f)->SetEase(wk::Ease::Linear);
}

// Stopping a tween also drops its completion, so the done action of a bonus text still in flight
// does not run after this.
void UIGame::HideTimeTexts() {
  for (wk::Text* t : {_textBonusTime, _textMinuteTime}) {
    if (!t) continue;
    wk::DOKill(t->node());
    wk::DOKill(t);
    t->node()->SetActive(false);
  }
}

void UIGame::ShowBtnSkip(bool show) {
  if (_btnSkipLevel) _btnSkipLevel->node()->SetActive(show);
}

void UIGame::OnClickPause() {
  // The callback looks up the display when it runs instead of holding this.
  GameController::instance()->CheckInternet([] { UIGame::instance()->PauseLevel(); });
}

// Shared by the pause button and OnApplicationPause. While the tutorial is up it does nothing.
void UIGame::PauseLevel() {
  GameController* gc = GameController::instance();
  if (gc->isTutorial) return;
  gc->curState = StateGame::PAUSE;
  PopupController::instance()->ShowPopupPause(true);
}

void UIGame::OnApplicationPause(bool paused) {
  // Acts only when the app goes to the background; coming back leaves the pause popup for the
  // player to close.
  if (!paused || !isShown() || !GameController::isInstanceAlive()) return;
  if (GameController::instance()->curState != StateGame::PLAYING) return;
  // The curtain's second action sets PLAYING itself, over any popup.
  if (Loading::isInstanceAlive() && Loading::instance()->isLoading) return;
  PauseLevel();
}

// Skips the level in stages: internet check, ad, end-of-level log, level step, then the curtain
// with its two actions. The callbacks capture nothing and fetch the singletons when they run, so
// none of them holds a pointer across the scene load.
void UIGame::OnClickNextLevel() {
  GameController::instance()->CheckInternet([] {
    GameController* gc = GameController::instance();
    // Only a level being played can be skipped, and once: a second press, or a press as the
    // level ends, finds it no longer PLAYING.
    if (gc->isTutorial || gc->curState != StateGame::PLAYING) return;
    // From here the old level is over: a cat leaving or the clock running out during the ad or
    // under the curtain must neither win nor lose it.
    gc->curState = StateGame::PAUSE;
    AdsManager::ShowInterAds(
        [] {
          GameController* gc = GameController::instance();
          // Checked again because time has passed since the press. If a tutorial is up by now, the
          // skip is dropped and the PAUSE set above is undone.
          if (gc->isTutorial) {
            gc->ChangeState(StateGame::PLAYING);
            return;
          }
          // Logged before CheckIncrementLevel, so CurLevel is read while it still stands for the
          // level being left.
          BaseService::LogcatUtils::LogEndLevel(PreData::CurLevel(), "", false);
          gc->CheckIncrementLevel();
          Loading::instance()->StartLoading(
              [] {
                // The old board is put away before the scene is loaded, and GameStart comes last
                // so that it runs on the new scene.
                BoardController::instance()->DeActiveBoard();
                wk::World& w = wk::World::Get();
                // The load is left out when the world has no scene of that name.
                if (w.SceneIndex("Main") >= 0) w.LoadScene("Main");
                GameController::instance()->GameStart();
              },
              [] {
                // Ends the PAUSE that has held since the press; until here the new level is not in
                // play.
                GameController::instance()->ChangeState(StateGame::PLAYING);
                BoosterManager::instance()->CheckUnlockBoosters();
                BoosterManager::instance()->ShowBooster();
              });
        },
        "", false);
  });
}

}  // namespace whiskers
