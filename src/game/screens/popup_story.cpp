#include "game/screens/popup_story.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/play/game_controller.h"
#include "game/screens/screen_art.h"
#include "game/screens/ui_cat.h"
#include "game/screens/widgets.h"

namespace whiskers {

namespace {

struct Beat {
  float start;
  const char* caption;
  const char* catAnimation;
};
// The tale in three beats; the last one stays on screen.
constexpr Beat kBeats[3] = {
    {0.0f, "Three little cats lived on the rooftops of a cosy town.", "sleepy"},
    {3.5f, "One windy night, they all got tangled up together!", "run"},
    {7.0f, "Tap a cat to send it on its way. Free them all before time runs out!", "happy"},
};
constexpr float kFade = 0.45f;
constexpr wk::Vec2 kSpots[3] = {{-300, -430}, {0, -400}, {300, -430}};

}  // namespace

PopupStory* PopupStory::Create(wk::Node* canvas) {
  wk::Node* n = ui::MakeRect(canvas, "PopupStory", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});
  auto* s = n->AddComponent<PopupStory>();
  wk::Node* m = ui::MakeRect(n, "main", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});
  s->main = m->AddComponent<wk::CanvasGroup>();
  // Painted when the story is first shown: most starts never show it.
  s->tale_ = ui::MakeRect(m, "tale", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight});

  wk::Node* anim = m->CreateChild("animator");
  s->animator = anim->AddComponent<wk::SkeletonAnimation>();
  s->animator->SetDurations({{"Story", kStoryLength}});
  s->animator->drawer = [s](const wk::SkeletonPose& pose, wk::Node*) { s->Pose(pose.time); };

  // Clear of the bottom banner's strip, which takes every press on its place.
  s->btnSkip = ui::MakeSpriteButton(m, "btnSkip", screen_art::SkipPill(), {360, -770}, {300, 110},
                                    "PopupStory/btnSkip");
  s->uiBtnSkip = s->btnSkip->node()->GetComponent<wk::Image>();
  // Dark on the white pill, so it reads over the roof however the pill blinks.
  s->skipLabel_ = ui::MakeText(s->btnSkip->node(), "label", "Skip", {-30, 4}, {200, 80}, 54, wk::Color::RGB(0x8C2F0E));
  s->skipId_ = s->btnSkip->onClick.AddListener([s] { s->OnClickBtnSkip(); });
  n->SetActive(false);
  return s;
}

void PopupStory::BuildTale() {
  if (!tale_ || sky_) return;
  wk::Image* sky = ui::MakeImage(tale_, "sky", {0, 0}, {1400, 2400}, screen_art::StoryNight());
  sky->raycastTarget = true;  // the story takes every tap but the skip button's
  sky_ = sky->node();
  // Once the tale has been told, a tap anywhere goes on as skip does.
  btnTale = sky_->AddComponent<wk::Button>();
  btnTale->pressedScale = 1;
  wk::UiPaths::Register("PopupStory/btnTale", sky_);
  btnTale->onClick.AddListener([this] {
    if (taleEnded()) wk::UiPaths::Press("PopupStory/btnSkip");
  });
  ui::MakeImage(tale_, "roof", {0, -700}, {1400, 700}, screen_art::StoryRoof());
  const char* skins[3] = {"cat1", "cat4", "cat7"};
  for (int i = 0; i < 3; ++i)
    cats_[static_cast<size_t>(i)] = CatPuppet::Create(tale_, "cat" + std::to_string(i), kSpots[i],
                                                      i == 1 ? 330.f : 290.f, skins[i]);

  wk::Node* plate = ui::MakeImage(tale_, "caption", {0, 560}, {960, 260}, screen_art::CaptionPlate())->node();
  for (int i = 0; i < 3; ++i) {
    wk::Text* t = ui::MakeText(plate, "line" + std::to_string(i), kBeats[i].caption, {0, 6}, {860, 230}, 52,
                               ui::colors::kInk);
    t->color.a = 0;
    captions_[static_cast<size_t>(i)] = t;
  }
}

void PopupStory::DropTale() {
  if (!tale_) return;
  for (const auto& child : tale_->children()) wk::Destroy(child.get());
  sky_ = nullptr;
  btnTale = nullptr;
  captions_ = {};
  cats_ = {};
  screen_art::ReleaseStoryArt();
}

bool PopupStory::isShown() const { return node()->activeInHierarchy(); }

void PopupStory::ShowStory() {
  BuildTale();
  phase_ = -1;
  if (main) {
    wk::DOKill(main);
    main->alpha = 1;
  }
  node()->SetActive(true);
  if (animator) {
    animator->timeScale = 1;
    animator->SetAnimation(0, "Story", false);
  }
  for (CatPuppet* c : cats_)
    if (c) c->skeleton->timeScale = 1;
  ShowSkip();
  Pose(0);
}

void PopupStory::ShowSkip() {
  if (!uiBtnSkip) return;
  wk::DOKill(uiBtnSkip);
  uiBtnSkip->color = wk::Color::White().WithAlpha(0);
  // A button that cannot be seen yet takes no tap.
  if (btnSkip) btnSkip->interactable = false;
  wk::Image* img = uiBtnSkip;
  wk::Button* btn = btnSkip;
  auto fadeIn = wk::DOFade(img, 1, 1)->SetDelay(kSkipDelay)->SetEase(wk::Ease::Linear);
  if (btn) fadeIn->OnUpdate([btn] { btn->interactable = true; });
  // The blink never fades the button away: half to full opacity, a second each way.
  fadeIn->OnComplete([img] {
    wk::DOFade(img, kSkipBlinkLow, 1)->SetEase(wk::Ease::Linear)->SetLoops(-1, wk::LoopType::Yoyo);
  });
}

void PopupStory::OnClickBtnSkip() {
  if (btnSkip) btnSkip->interactable = false;
  wk::Ref<PopupStory> self(this);
  wk::DelayedCall(1, [self] {
    if (!self || !self->main) return;
    wk::DOFade(self->main, 0, 1)->SetEase(wk::Ease::Linear)->OnComplete([self] {
      if (!self) return;
      self->node()->SetActive(false);
      self->DropTale();
    });
  })->SetLink(this);
  if (animator) animator->timeScale = 0;
  for (CatPuppet* c : cats_)
    if (c) c->skeleton->timeScale = 0;
  if (uiBtnSkip) wk::DOKill(uiBtnSkip);

  GameController::instance()->LoadLevelFromHome();
}

bool PopupStory::taleEnded() const {
  wk::TrackEntryPtr tale = animator ? animator->GetCurrent(0) : nullptr;
  return tale && tale->animation == "Story" && tale->IsComplete();
}

void PopupStory::Update() {
  // The back key does what the skip button does, once the button can be seen.
  if (wk::Input::GetKeyDown(wk::Key::Escape) && btnSkip && btnSkip->interactable)
    wk::UiPaths::Press("PopupStory/btnSkip");
  if (animator) animator->Draw();
  // The label comes in with the button, then stays fully readable through the blink.
  if (skipLabel_ && uiBtnSkip) skipLabel_->color.a = std::min(1.0f, uiBtnSkip->color.a / kSkipBlinkLow);
}

void PopupStory::Pose(float t) {
  int phase = 0;
  for (int i = 0; i < 3; ++i)
    if (t >= kBeats[i].start) phase = i;
  if (phase != phase_) {
    phase_ = phase;
    for (CatPuppet* c : cats_)
      if (c) c->skeleton->SetAnimation(0, kBeats[phase].catAnimation, true);
  }
  for (int i = 0; i < 3; ++i) {
    const float start = kBeats[i].start;
    const float end = i < 2 ? kBeats[i + 1].start : 1e9f;
    float a = 0;
    if (t >= start && t < end) {
      a = std::min(1.0f, (t - start) / kFade);
      if (i < 2) a = std::min(a, (end - t) / kFade);
    }
    if (wk::Text* caption = captions_[static_cast<size_t>(i)]) caption->color.a = std::clamp(a, 0.0f, 1.0f);
  }
  // The windy beat shakes the cats about.
  for (int i = 0; i < 3; ++i) {
    float dx = 0;
    if (phase == 1) dx = 40 * std::sin((t - kBeats[1].start) * 5.0f + static_cast<float>(i) * 2.1f);
    if (CatPuppet* c = cats_[static_cast<size_t>(i)]) c->node()->localPosition = {kSpots[i].x + dx, kSpots[i].y, 0};
  }
}

}  // namespace whiskers
