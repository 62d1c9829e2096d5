/*
 * Owns what surrounds the screens (the two backdrops, the coin counter and the black opening fade)
 * and switches between the home screen and the game display. Create builds these parts and picks
 * up the screens that already exist, Start fades the black mask away, and Init enters the home
 * screen with its music. The coin counter depends on two flags, homeShown_ and coinOnTop_;
 * whichever method changes one calls UpdateCoinVisibility, which derives the counter's activity,
 * place and size from both.
 */
#include "game/screens/ui_manager.h"

#include <string>

#include "engine/graphics.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/play/ui_game.h"
#include "game/progress/pre_data.h"
#include "game/screens/bg_scrolling.h"
#include "game/screens/loading.h"
#include "game/screens/popup_controller.h"
#include "game/screens/screen_art.h"
#include "game/screens/sound_manager.h"
#include "game/screens/ui_home.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {

/// Keeps a world sprite filling the main camera's view, behind everything the world draws.
class CameraBackdrop : public wk::Component {
 public:
  wk::Sprite* sprite = nullptr;
  void Update() override {
    wk::Camera* cam = wk::Camera::main();
    // Until there is a main camera the backdrop stays as it was. After that, position and size are
    // read anew on each update, so it follows panning, zooming and a change of main camera.
    if (!cam || !sprite) return;
    node()->SetPosition(cam->node()->position());
    // A little larger than the view: the board's camera may move between frames.
    sprite->size = {cam->orthographicWidth() * 2.2f, cam->orthographicSize * 2.2f};
  }
};

// The index is the animation track number. ShowUIHome loops over exactly these 5, so the list and
// that loop must change together.
const char* const kHomeTracks[] = {"long", "short", "medium", "very long", "water"};

}  // namespace

UIManager* UIManager::Create(wk::Node* canvas) {
  wk::Node* n = wk::World::Get().CreateNode("UIManager");
  n->DontDestroyOnLoad();
  auto* m = n->AddComponent<UIManager>();

  // Home backdrop: the sky with a slow drift of paw prints, under everything on the canvas. It
  // takes presses, so nothing behind the home screen can be tapped.
  wk::Image* sky = ui::MakeImage(canvas, "bgHome", {0, 0}, {1400, 2400}, screen_art::HomeBackground());
  sky->raycastTarget = true;
  sky->node()->SetAsFirstSibling();
  wk::Image* paws = ui::MakeImage(sky->node(), "pattern", {0, 0}, {1400, 2400}, screen_art::PawPattern());
  // One repeat per 320 units on both axes, 4.375 across and 7.5 down, so the pattern isn't
  // stretched by the tall picture.
  paws->uvScale = {1400.0f / 320, 2400.0f / 320};
  paws->color = wk::Color::RGB(0xFFFFFF, 0.6f);
  auto* drift = sky->node()->AddComponent<BGScrolling>();
  drift->img = paws;
  drift->x = 0.03f;
  drift->y = 0.05f;
  m->bgHome = sky->node();

  wk::Node* back = n->CreateChild("bgGame");
  auto* spr = back->AddComponent<wk::Sprite>();
  spr->sprite = screen_art::GameBackground();
  spr->sortingOrder = -10000;
  back->AddComponent<CameraBackdrop>()->sprite = spr;
  // Off until ShowUIGame(true) turns it on together with the game display.
  back->SetActive(false);
  m->bgGame = back;

  // Coin counter: a pill with a coin at the top left.
  wk::Node* coins = ui::MakeRect(canvas, "cointPanel", {-300, 846}, {360, 110});
  ui::MakeImage(coins, "pill", {20, 0}, {320, 100}, screen_art::CounterPill());
  ui::MakeImage(coins, "coin", {-130, 2}, {120, 120}, ui::CoinTexture());
  m->_textCoin = ui::MakeText(coins, "_textCoin", "0", {40, 2}, {220, 90}, 60);
  m->_textCoin->outlineColor = wk::Color::RGB(0x2A1A45);
  m->_textCoin->outlineWidth = 4;
  m->cointPanel = coins;
  wk::UiPaths::Register("UIManager/_textCoin", m->_textCoin->node());

  wk::Node* fade = wk::World::Get().CreateNode("FadeMask", n);
  fade->AddComponent<wk::Canvas>()->sortingOrder = 120;
  m->mask = ui::MakeImage(fade, "mask", {0, 0}, {3000, 4000}, nullptr, wk::Color::Black());
  // While the mask is active it also takes presses, so the screen can't be used during the opening
  // fade. Start deactivates it at the end; a merely transparent image would go on blocking.
  m->mask->raycastTarget = true;

  // Asks isInstanceAlive first, because instance() alone can create the object. A screen made
  // after this point is found later by ShowUIHome or ShowUIGame.
  if (UIHome::isInstanceAlive()) m->uiHome = UIHome::instance();
  if (UIGame::isInstanceAlive()) m->uiGame = UIGame::instance();
  if (Loading::isInstanceAlive()) m->loading = Loading::instance();
  return m;
}

void UIManager::Start() {
  // Remembers the counter's place among its siblings before ShowCoinUnder raises it;
  // ShowCoinUnder(false) puts it back at this index.
  if (cointPanel) indexCoint = cointPanel->GetSiblingIndex();
  // Held as a Ref so that the end of the fade does nothing if the mask has been destroyed by then.
  wk::Ref<wk::Image> img = mask;
  FadeImage(mask.get(), 1, 0, _timeFade, [img] {
    if (img) img->node()->SetActive(false);
  });
}

void UIManager::Init() {
  ++initCount_;
  if (PreData::IsFirstPlayGame()) {
    // The flag is updated as the story opens, not when the player finishes it.
    PreData::SetIsFirstPlayGame();
    PopupController::instance()->ShowPopupStory();
  }
  SoundManager::instance()->PlayMusic(TypeSound::HOME, 0.7f);
  UpdateTextCoin();
  ShowUIHome(true);
  ShowUIGame(false);
}

void UIManager::ShowUIHome(bool show) {
  // Recorded even when there is no UIHome, since the coin counter's place depends on it.
  homeShown_ = show;
  // Prefers the screen found in Create, then one that is alive now. With neither, nothing is
  // created and just the backdrop and counter change.
  UIHome* home = uiHome ? uiHome.get() : (UIHome::isInstanceAlive() ? UIHome::instance() : nullptr);
  if (home) home->Show(show);
  if (uiHomeAnim)
    for (int track = 0; track < 5; ++track) uiHomeAnim->SetAnimation(track, kHomeTracks[track], true);
  if (bgHome) bgHome->SetActive(show);
  UpdateCoinVisibility();
}

void UIManager::ShowUIGame(bool show) {
  UIGame* game = uiGame ? uiGame.get() : (UIGame::isInstanceAlive() ? UIGame::instance() : nullptr);
  if (game) game->Show(show);
  if (bgGame) bgGame->SetActive(show);
}

void UIManager::UpdateTextCoin() {
  if (_textCoin) _textCoin->text = std::to_string(PreData::CurCoin());
}

// Goes through the Loading curtain and leaves the mask image alone; that one serves the fade in
// Start.
void UIManager::FadeMask(std::function<void()> action1, std::function<void()> action2) {
  Loading* curtain = loading ? loading.get() : Loading::instance();
  curtain->StartLoading(std::move(action1), std::move(action2));
}

void UIManager::FadeImage(wk::Image* img, float alphaStart, float alphaTarget, float timeFade,
                          std::function<void()> action) {
  if (!img) {
    // Without an image there is nothing to wait for, so the action runs at once and the caller's
    // sequence still continues.
    if (action) action();
    return;
  }
  // Stops a fade already running on this image; otherwise two tweens would write its alpha at the
  // same time.
  wk::DOKill(img);
  // Replaces the image's colour with black, so this suits masks and not tinted pictures.
  img->color = wk::Color(0, 0, 0, alphaStart);
  img->node()->SetActive(true);
  wk::DOFade(img, alphaTarget, timeFade)->SetEase(wk::Ease::Linear)->OnComplete([action = std::move(action)] {
    if (action) action();
  });
}

void UIManager::ShowCoinUnder(bool isUnder) {
  // True raises the counter above its siblings and keeps it visible without the home screen; false
  // returns it to the index saved in Start.
  coinOnTop_ = isUnder;
  if (cointPanel) {
    if (isUnder) cointPanel->SetAsLastSibling();
    else cointPanel->SetSiblingIndex(indexCoint);
  }
  UpdateCoinVisibility();
}

void UIManager::UpdateCoinVisibility() {
  if (!cointPanel) return;
  // Home decides the layout. With home shown the counter is at -300 in full size, raised or not;
  // with home off and the counter raised it is at 335 and 0.8 size; with both flags off it is
  // hidden.
  cointPanel->SetActive(homeShown_ || coinOnTop_);
  // Over a level the pause button and the level number hold the top-left and the middle: the
  // counter goes to the free top-right corner, a little smaller.
  cointPanel->localPosition = {homeShown_ ? -300.0f : 335.0f, 846.0f, 0.0f};
  cointPanel->localScale = homeShown_ ? wk::Vec2{1, 1} : wk::Vec2{0.8f, 0.8f};
}

}  // namespace whiskers
