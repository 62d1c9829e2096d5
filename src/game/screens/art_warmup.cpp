#include "game/screens/art_warmup.h"

#include "engine/font.h"
#include "engine/paint.h"
#include "engine/renderer.h"
#include "engine/ui.h"
#include "engine/warmup.h"
#include "game/board/board_art.h"
#include "game/board/board_controller.h"
#include "game/board/data_sprite.h"
#include "game/cat/cat_art.h"
#include "game/progress/pre_data.h"
#include "game/play/play_art.h"
#include "game/play/ui_game.h"
#include "game/play/type_booster.h"
#include "game/progress/popup_art.h"
#include "game/screens/home_scene.h"
#include "game/screens/screen_art.h"
#include "game/screens/widgets.h"
#include "sdk/ad_overlay.h"

namespace whiskers {

namespace {
// Works the warm-up queue after the start-up screen (which works it while it shows).
class WarmupKeeper : public wk::Component {
 public:
  void Update() override {
    if (wk::Warmup::pending()) wk::Warmup::Run(1);
  }
};

void EnsureKeeper() {
  if (wk::World::Get().FindComponent<WarmupKeeper>()) return;
  wk::Node* keeper = wk::World::Get().CreateNode("WarmupKeeper");
  keeper->AddComponent<WarmupKeeper>();
  keeper->DontDestroyOnLoad();
}

// The frost covers the screen only while a freeze runs: it is painted once the freeze booster
// is unlocked (a claim's presentation lasts long enough for its steps), not held before.
class FrostWhenFreezeUnlocks : public wk::Component {
 public:
  void Update() override {
    if (++frames_ % 15 != 0 || !PreData::GetBoosterUnlock(TypeBooster::FREEZE)) return;
    play_art::QueueFrostOverlay();
    EnsureKeeper();
    wk::Destroy(node());
  }

 private:
  int frames_ = 0;
};
}  // namespace

void QueueTextWarmup() {
  wk::Renderer* r = wk::Renderer::Get();
  if (!r || r->headless()) return;
  EnsureKeeper();
  const float scale = r->outputScale();
  // What shows now and the level's display (a level starts from here): a popup's few texts are
  // laid out when it first opens, well within its frame; laid out ahead, every popup's texts
  // would be held from the start, each a texture (a GL texture costs tens of kilobytes whatever
  // its size).
  wk::Node* level = UIGame::isInstanceAlive() ? UIGame::instance()->node() : nullptr;
  auto inLevel = [level](const wk::Node* n) {
    for (; n && level; n = n->parent())
      if (n == level) return true;
    return false;
  };
  for (wk::Text* t : wk::World::Get().FindComponents<wk::Text>(true))
    if (t->node()->activeInHierarchy() || inLevel(t->node()))
      wk::Warmup::Add([text = wk::Ref<wk::Text>(t), scale] {
        if (text && !text->text.empty()) wk::Font::Layout(*text, scale);
      });
}

void ChooseTextureScale() {
  wk::Renderer* r = wk::Renderer::Get();
  // The window is as large as the display lets it be at start-up; a later, larger one shows the
  // pictures a little soft.
  wk::Image32::SetTextureScale(r && !r->headless() && r->outputScale() <= 0.6f ? 0.5f : 1);
}

void QueueArtWarmup() {
  using wk::Warmup;
  namespace sa = screen_art;
  namespace pa = play_art;
  // The ads' pictures first: a banner comes up half a second into the start-up screen.
  sdk::AdOverlay::QueueArt();
  // Text faces, so the home screen's texts are laid out within its first frame (headless draws
  // no text).
  if (wk::Renderer* r = wk::Renderer::Get(); r && !r->headless()) wk::Font::QueueWarmup();
  // The biggest pictures first, while few others are held: the float buffer they are painted in
  // then adds to little (the peak of memory is the pictures held plus the one being painted).
  if (PreData::GetBoosterUnlock(TypeBooster::FREEZE)) {
    pa::QueueFrostOverlay();
  } else if (!wk::World::Get().FindComponent<FrostWhenFreezeUnlocks>()) {
    wk::Node* watch = wk::World::Get().CreateNode("FrostWhenFreezeUnlocks");
    watch->AddComponent<FrostWhenFreezeUnlocks>();
    watch->DontDestroyOnLoad();
  }
  // The home screen and what lies around it.
  for (auto* paint : {sa::HomeBackground, sa::GameBackground, sa::CurtainBackground, sa::CurtainHem, sa::Glow,
                      sa::PawPattern, sa::CounterPill, sa::GearIcon, sa::GiftIcon, sa::NoticeBadge, sa::PlusButton,
                      sa::InfinityHeart, sa::LightStrip, sa::SoftShadow, sa::MusicIcon, sa::SoundIcon,
                      sa::VibrateIcon, sa::SkipPill, sa::BowlGlass, sa::BowlWater, sa::Fish})
    Warmup::AddInTwo([paint] { paint(); });
  sa::QueuePlayButton();
  sa::QueueCushion();
  // The story shows on the very first start only: its pictures are not held otherwise.
  if (PreData::IsFirstPlayGame()) {
    Warmup::AddInTwo([] { sa::StoryNight(); });
    sa::QueueStoryRoof();
    Warmup::AddInTwo([] { sa::CaptionPlate(); });
  }
  QueueHomeSceneArt();
  for (int id = 1; id <= 9; ++id) Warmup::Add([id] { CatArt::Shared().Of(id); });
  // Sitting cats only in the colours the screens seat: the start-up screen's and the curtain's
  // (1, 2, 6, 9) and, on the first start, the story's (1, 4, 7).
  for (int id : {1, 2, 6, 9}) Warmup::Add([id] { sa::SittingBody(id); });
  if (PreData::IsFirstPlayGame())
    for (int id : {4, 7}) Warmup::Add([id] { sa::SittingBody(id); });
  Warmup::Add([] { CatArt::Shared().Burst(); });
  // Popups and their buttons.
  ui::QueuePanelTexture();
  // Only the colours the popups' buttons and discs wear.
  for (wk::Color c : {ui::colors::kGreen, ui::colors::kBlue, ui::colors::kOrange, ui::colors::kRed, ui::colors::kGrey,
                      wk::Color::RGB(0xE9C9A0), wk::Color::RGB(0xF3DEC4)})
    Warmup::Add([c] { ui::ButtonTexture(c); });
  for (wk::Color c : {ui::colors::kRed, ui::colors::kOrange, ui::colors::kTitle, wk::Color::RGB(0x8E6BE8),
                      wk::Color::RGB(0xFFFFFF)})
    Warmup::Add([c] { ui::DiscTexture(c); });
  Warmup::Add([] { ui::RibbonTexture(ui::colors::kTitle); });
  for (auto* paint : {ui::CoinTexture, ui::HeartTexture, ui::CloseIcon}) Warmup::Add([paint] { paint(); });
  Warmup::Add([] {
    ui::StarTexture(true);
    ui::StarTexture(false);
  });
  for (auto* paint : {art::AdIcon, art::ClockFace, art::RingTrack, art::RingFill, art::BrokenHeart, art::HeartPlus,
                      art::EmptyHeart, art::WifiOffIcon, art::SpinnerTexture, art::HomeIcon, art::ReplayIcon,
                      art::PlayIcon, art::RaysTexture})
    Warmup::Add([paint] { paint(); });
  Warmup::Add([] {
    art::CatFace(true);
    art::CatFace(false);
  });
  // The calendar, the wool box and the booster offer (its icons are the level's claim icons).
  for (bool today : {false, true}) {
    Warmup::Add([today] { art::DailySlot(today); });
    Warmup::AddInTwo([today] { art::DailySlotWide(today); });
  }
  for (int size = 1; size <= 3; ++size) Warmup::Add([size] { art::CoinPile(size); });
  art::QueueWoolBallBig();
  for (auto* paint : {art::ReceivedMark, art::FreeLives, art::YarnEnd, art::Sparkle})
    Warmup::Add([paint] { paint(); });
  // The level: its display, the board and what stands on it.
  for (TypeBooster t : kAllTypeBoosters) {
    Warmup::Add([t] { pa::BoosterButton(t); });
    Warmup::Add([t] { pa::BoosterIcon(t); });
    Warmup::AddInTwo([t] { pa::ClaimIcon(t); });
  }
  for (TypeBooster t : kAllTypeBoosters) Warmup::Add([t] { art::BoosterGift(t); });
  Warmup::Add([] { art::ComboGift(); });
  for (auto* paint : {pa::BarPanel, pa::Badge, pa::AddSign, pa::LockCover, pa::ClockIcon, pa::ClockPanel,
                      pa::ClockFrozen, pa::IcePiece, pa::WarningGlow, pa::PauseButton,
                      pa::SkipButton, pa::SpotRing, pa::MaskHole, pa::Paw, pa::Rays, pa::ClaimButton,
                      pa::WarningStrip, pa::WarningSign})
    Warmup::AddInTwo([paint] { paint(); });
  DataSpriteSO::QueueArt();
  BoardController::QueueArt();
  // Not a picture, but the main scene's build would otherwise parse them in its frame.
  BoardController::QueueLevelFiles();
}

}  // namespace whiskers
