/*
 * Runs the curtain as a chain of tweens on one panel. Create builds it hidden; StartLoading puts
 * the panel at its rest, shows it and slides it to the centre, where Arrived sets up both the
 * first action and the way back. The end of the way back hides the curtain, clears isLoading and
 * runs the second action. The panel's tweens ignore the game clock, while the pattern that Update
 * drifts follows it.
 */
#include "game/screens/loading.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/screens/screen_art.h"
#include "game/screens/ui_cat.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {
// Wider and taller than the canvas so no window shape shows the screen behind the cloth.
constexpr wk::Vec2 kPanelSize{1500, 2400};
}  // namespace

Loading* Loading::Create(wk::Node* parent) {
  wk::Node* n = wk::World::Get().CreateNode("Loading", parent);
  // A canvas of its own is added only when no parent already supplies one.
  if (!wk::CanvasOf(n)) n->AddComponent<wk::Canvas>()->sortingOrder = 100;
  auto* l = n->AddComponent<Loading>();
  l->root_ = ui::MakeRect(n, "curtain", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});
  // Invisible, yet it takes presses. It hangs on the root rather than the panel, so it covers the
  // screen while the panel is still sliding.
  l->mask = ui::MakeImage(l->root_, "mask", {0, 0}, {3000, 4000}, nullptr, wk::Color{0, 0, 0, 0});
  l->mask->raycastTarget = true;

  l->rect = ui::MakeRect(l->root_, "rect", l->initPos, kPanelSize);
  ui::MakeImage(l->rect, "cloth", {0, 0}, kPanelSize, screen_art::CurtainBackground());
  l->bg_scrolling = ui::MakeImage(l->rect, "bg_scrolling", {0, 0}, kPanelSize, screen_art::PawPattern());
  // One tile is 300 units wide, which gives 5 tiles across and 8 down.
  l->bg_scrolling->uvScale = {kPanelSize.x / 300, kPanelSize.y / 300};
  l->x = 0.06f;
  l->y = 0.1f;
  // Centred at y = -1235 and 100 high, the hem reaches up to -1185 and so overlaps the cloth's
  // lower edge at -1200 by 15 units.
  ui::MakeImage(l->rect, "hem", {0, -kPanelSize.y / 2 - 35}, {kPanelSize.x, 100}, screen_art::CurtainHem());
  ui::MakeImage(l->rect, "glow", {0, 40}, {760, 760}, screen_art::Glow());
  CatPuppet* cat = CatPuppet::Create(l->rect, "cat", {0, -170}, 420, "cat1");
  l->catAnim = cat->skeleton;
  l->textLoading = ui::MakeText(l->rect, "textLoading", "loading...", {0, -310}, {700, 110}, 80);
  l->textLoading->outlineColor = wk::Color::RGB(0xC43C5E);
  l->textLoading->outlineWidth = 5;
  // Three colours that read well on the pink cloth.
  l->listAnimCat = {"cat2", "cat6", "cat9"};
  l->animationName = {"idle", "happy", "run"};
  l->delay = 0.4f;
  // Only the inner root is hidden; the component's own node stays active.
  l->root_->SetActive(false);
  return l;
}

void Loading::StartLoading(std::function<void()> action1, std::function<void()> action2) {
  ++runCount_;
  if (!rect) {
    isLoading = true;
    if (action1) action1();
    isLoading = false;
    if (action2) action2();
    return;
  }
  isLoading = true;
  // Stops a slide of an earlier run, which would otherwise pull the panel against the new one.
  wk::DOKill(rect);
  rect->localPosition = initPos;
  if (mask) mask->node()->SetActive(true);

  if (textLoading) {
    if (textCycle_) textCycle_->Kill();
    textLoading->text = "loading.";
    textCycle_ = wk::DOText(textLoading, "loading...", 3)->SetLoops(-1)->SetUpdate(true);
  }
  if (catAnim) {
    // With five names only the first three are drawn from; with an empty list the cat keeps its
    // skin.
    const int skins = std::min<int>(3, static_cast<int>(listAnimCat.size()));
    if (skins > 0) catAnim->SetSkin(listAnimCat[static_cast<size_t>(wk::Random::Range(0, skins))]);
    if (!animationName.empty()) {
      const int k = wk::Random::Range(0, static_cast<int>(animationName.size()));
      catAnim->SetAnimation(0, animationName[static_cast<size_t>(k)], true);
    }
  }

  // Shown only once the panel is back at its rest, so its old position never flashes up.
  if (root_) root_->SetActive(true);
  wk::DOLocalMove(rect, wk::Vec3(0, 0, 0), duration)
      ->SetEase(easing)
      ->SetUpdate(true)
      ->OnComplete([this, first = std::move(action1), second = std::move(action2)]() mutable {
        Arrived(std::move(first), std::move(second));
      });
}

// With a duration of 1 and a delay of 0.4, the panel arrives at 1 s, the first action runs and the
// panel leaves at about 1.4 s, and the second action runs at about 2.4 s.
void Loading::Arrived(std::function<void()> first, std::function<void()> second) {
  // The way back is the panel's own tween, so a restart (which kills the panel's tweens) drops
  // `second`; `first` waits on its own and is not dropped.
  wk::DOLocalMove(rect, wk::Vec3(initPos.x, initPos.y, 0), duration)
      ->SetDelay(delay)
      ->SetUpdate(true)
      ->OnComplete([this, second = std::move(second)] {
        if (mask) mask->node()->SetActive(false);
        isLoading = false;
        if (textCycle_) textCycle_->Kill();
        if (root_) root_->SetActive(false);
        // Comes last, so a run started from inside it is not hidden again by the lines above.
        if (second) second();
      });
  if (delay > 0) {
    if (first) wk::DelayedCall(delay, std::move(first), true)->SetLink(this);
  } else if (first) {
    // The way back already exists here, so a StartLoading called by this action can replace it.
    first();
  }
}

void Loading::Update() {
  if (!isLoading || !bg_scrolling) return;
  const float dt = wk::Time::deltaTime;
  // The remainder keeps the offset below one tile: 0.99 + 0.03 becomes 0.02.
  bg_scrolling->uvOffset.x = std::fmod(bg_scrolling->uvOffset.x + x * dt, 1.0f);
  bg_scrolling->uvOffset.y = std::fmod(bg_scrolling->uvOffset.y + y * dt, 1.0f);
}

}  // namespace whiskers
