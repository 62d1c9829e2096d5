/*
 * Builds the home screen, wires its three buttons and refreshes what depends on saved progress.
 * Create lays out the widgets, binds the buttons and leaves the screen hidden; a later Show(true)
 * activates the node, and OnEnable then updates the level text and the daily badge. A press first
 * goes to GameController's CheckInternet with a callback, and the callback opens a popup or starts
 * the level. Two flags guard the order: built_ holds back refreshes until Create is done, and
 * bound_ keeps listeners from being added twice.
 */
#include "game/screens/ui_home.h"

#include <string>

#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "game/play/game_controller.h"
#include "game/progress/popup_daily.h"
#include "game/progress/pre_data.h"
#include "game/progress/timer.h"
#include "game/screens/home_scene.h"
#include "game/screens/jelly_button.h"
#include "game/screens/popup_controller.h"
#include "game/screens/screen_art.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {

// Shared height of the top row: the energy display and the settings button use it, and UIManager
// places the coin counter at the same 846.
constexpr float kTopY = 846;

wk::Text* Label(wk::Node* parent, const std::string& name, const std::string& text, wk::Vec2 pos,
                wk::Vec2 size, float fontSize, wk::Color outline, float outlineWidth = 4) {
  wk::Text* t = ui::MakeText(parent, name, text, pos, size, fontSize);
  t->outlineColor = outline;
  t->outlineWidth = outlineWidth;
  return t;
}

// The energy display: a heart with the count, the countdown or "Full", the add button at 0 and
// the infinity heart of a free period. The Timer on it runs while the home screen is shown.
void BuildEnergy(wk::Node* home) {
  wk::Node* panel = ui::MakeRect(home, "energy", {120, kTopY}, {360, 110});
  panel->SetActive(false);  // the Timer reads its fields when it first wakes
  ui::MakeImage(panel, "pill", {10, 0}, {330, 100}, screen_art::CounterPill());
  wk::Image* heart = ui::MakeImage(panel, "heart", {-140, 4}, {130, 130}, ui::HeartTexture());
  wk::Text* count = Label(heart->node(), "energyText", "5", {0, 6}, {110, 80}, 58, wk::Color::RGB(0x8E1420), 5);
  wk::Image* infinity = ui::MakeImage(panel, "heartInfinity", {-140, 4}, {130, 130}, screen_art::InfinityHeart());
  wk::Text* time = Label(panel, "timeText", "Full", {2, 2}, {190, 80}, 46, wk::Color::RGB(0x2A1A45));
  wk::Button* add = ui::MakeSpriteButton(panel, "btnAdd", screen_art::PlusButton(), {160, 0}, {80, 80},
                                         "Timer/btnAdd");
  // Both start hidden, so the panel first appears as a plain count until the Timer, which gets
  // them below, decides otherwise.
  infinity->node()->SetActive(false);
  add->node()->SetActive(false);

  auto* timer = panel->AddComponent<Timer>();
  timer->energyText = count;
  timer->timeText = time;
  timer->btnAdd = add;
  timer->heartInfinity = infinity->node();
  // The add button got its path through the call that made it; these texts are registered by hand
  // under the same "Timer/" prefix.
  wk::UiPaths::Register("Timer/energyText", count->node());
  wk::UiPaths::Register("Timer/timeText", time->node());
  panel->SetActive(true);
}

}  // namespace

UIHome* UIHome::Create(wk::Node* canvas) {
  wk::Node* n = ui::MakeRect(canvas, "UIHome", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});
  auto* h = n->AddComponent<UIHome>();

  // Title.
  wk::Node* logo = ui::MakeImage(n, "logo", {0, 560}, {860, 287}, screen_art::LogoPlate())->node();
  Label(logo, "title", "Whiskers", {0, -6}, {700, 150}, 118, wk::Color::RGB(0xB9502C), 6);

  // The home scene: cats on a cushion and a fish bowl.
  h->homeAnim = BuildHomeScene(n, {0, -10});

  // Play.
  h->_btnPlay = ui::MakeSpriteButton(n, "_btnPlay", screen_art::PlayButton(), {0, -540}, {640, 220},
                                     "UIHome/_btnPlay");
  wk::Node* play = h->_btnPlay->node();
  wk::Node* shine = ui::MakeImage(play, "lightSweep", {-250, 10}, {110, 180}, screen_art::LightStrip())->node();
  h->_textLevel = Label(play, "_textLevel", "Level 1", {0, 12}, {560, 150}, 96, wk::Color::RGB(0x1F7A2E), 6);
  // Relies on MakeSpriteButton having put a JellyButton on the node. The play button's own sweep
  // and pulse values are set on it before Setup runs.
  auto* jelly = play->GetComponent<JellyButton>();
  jelly->lightSweep = shine;
  jelly->scaleFrequently = true;
  jelly->targetScale = {1.07f, 1.07f};
  jelly->delayScale = 1.2f;
  jelly->Setup();
  wk::UiPaths::Register("UIHome/_textLevel", h->_textLevel->node());
  Label(n, "hint", "Tap a cat to send it on its way!", {0, -720}, {900, 70}, 44, wk::Color::RGB(0x7A4B2A), 3);

  // Settings, top right.
  h->_btnSetting = ui::MakeIconButton(n, "_btnSetting", screen_art::GearIcon(), {440, kTopY}, 130,
                                      wk::Color::RGB(0x8E6BE8), "UIHome/_btnSetting");

  // Daily reward, on the left, with its badge.
  h->_btnDailyReward = ui::MakeIconButton(n, "_btnDailyReward", nullptr, {-400, 330}, 160,
                                          wk::Color::RGB(0xFFA935), "UIHome/_btnDailyReward");
  // The button is made without an icon, and the gift is added as its own child, raised by 8 units
  // above the caption's side.
  ui::MakeImage(h->_btnDailyReward->node(), "icon", {0, 8}, {112, 112}, screen_art::GiftIcon());
  Label(h->_btnDailyReward->node(), "caption", "Daily", {0, -92}, {200, 60}, 44, wk::Color::RGB(0xB4650F));
  h->noticeClaim = ui::MakeImage(h->_btnDailyReward->node(), "noticeClaim", {56, 56}, {64, 64},
                                 screen_art::NoticeBadge())->node();
  wk::UiPaths::Register("UIHome/noticeClaim", h->noticeClaim);

  BuildEnergy(n);
  // Bound now rather than at Start, so a press in the frame the screen first shows counts.
  h->Bind();
  // Set once the widgets exist and before the node is switched off, so the first Show(true) is the
  // first one that refreshes.
  h->built_ = true;
  n->SetActive(false);
  return h;
}

// Serves a UIHome that didn't come from Create; after Create, bound_ makes this a no-op.
void UIHome::Start() { Bind(); }

void UIHome::Bind() {
  if (bound_) return;
  // Set before the fields are looked at, so a button assigned after the first Bind gets no
  // listener.
  bound_ = true;
  if (_btnPlay) _btnPlay->onClick.AddListener([this] { OnClickPlay(); });
  if (_btnSetting) _btnSetting->onClick.AddListener([this] { OnClickSetting(); });
  if (_btnDailyReward) _btnDailyReward->onClick.AddListener([this] { OnClickDailyReward(); });
}

void UIHome::OnEnable() {
  // Skips an enable that arrives while Create is still building. built_ is set nowhere else, so a
  // UIHome made another way doesn't refresh here.
  if (!built_) return;
  UpdateTextLevel();
  CheckClaimed();
  wk::DeviceLog::Info(std::to_string(PreData::CurLevel()));
}

void UIHome::OnApplicationPause(bool paused) {
  // The date may have changed while the app was in the background. A hidden screen can skip this,
  // because OnEnable does the same check when it is next shown.
  if (!paused && isShown()) CheckClaimed();
}

void UIHome::Show(bool show) { node()->SetActive(show); }

// Also false when a parent is inactive, even after Show(true).
bool UIHome::isShown() const { return node()->activeInHierarchy(); }

void UIHome::UpdateTextLevel() {
  // CurLevel counts from 0, so a saved 0 reads "Level 1".
  if (_textLevel) _textLevel->text = "Level " + std::to_string(wk::SatAdd(PreData::CurLevel(), 1));
}

void UIHome::ResetReward() { DailyRules::ResetWeek(); }

bool UIHome::HasClaimedToday() { return DailyRules::HasClaimedToday(); }

void UIHome::CheckClaimed() {
  // Showing the screen or resuming the app can therefore change saved progress: a finished reward
  // week is rolled over here, before the badge is decided.
  ResetReward();
  ShowNoticeClaim(!HasClaimedToday());
}

void UIHome::ShowNoticeClaim(bool show) {
  if (noticeClaim) noticeClaim->SetActive(show);
}

// Doesn't look at energy itself. OnClickPlay decides whether a level may start, so another caller
// would bypass that check.
void UIHome::LoadGame() {
  // The switch to the game display hides this screen under the curtain.
  GameController::instance()->LoadLevelFromHome();
}

void UIHome::OnClickPlay() {
  // The callbacks may run later, when this screen could be gone. A Ref tests false once its object
  // is destroyed, whereas a captured this would dangle; that is why it is tested again after the
  // popup.
  wk::Ref<UIHome> self(this);
  GameController::instance()->CheckInternet([self] {
    if (!self) return;
    // Read when the gate lets the press through, not when the button was pressed. With 1 the level
    // loads at once; with 0 the popup opens and gets LoadGame as its callback.
    if (PreData::CurEnergy() > 0) {
      self->LoadGame();
      return;
    }
    // The ad lets this one level start with the count still at 0.
    PopupController::instance()->ShowPopupAddEnergy([self] {
      if (self) self->LoadGame();
    });
  });
}

void UIHome::OnClickSetting() {
  // Captures nothing, since the callback uses just the popup singleton and stays valid without
  // this screen.
  GameController::instance()->CheckInternet([] { PopupController::instance()->ShowPopupSetting(true); });
}

void UIHome::OnClickDailyReward() {
  GameController::instance()->CheckInternet([] { PopupController::instance()->ShowPopupDaily(); });
}

}  // namespace whiskers
