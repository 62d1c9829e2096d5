/*
 * Runs the start-up screen on one tween sequence: a node slides from x = -1500 to 0, a black cover
 * fades in, and then the scene "Main" loads. Update reads the bar's fill from the sliding node, so
 * the bar shows time passed and not painting done. It also gives queued painting jobs a slice of
 * each frame. Destroying the screen drops its splash and bar pictures.
 */
#include "game/screens/scene_loading.h"

#include <algorithm>

#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "engine/warmup.h"
#include "game/screens/art_warmup.h"
#include "game/screens/screen_art.h"
#include "game/screens/ui_cat.h"
#include "game/screens/widgets.h"

namespace whiskers {

SceneLoading* SceneLoading::Create() {
  wk::Node* n = wk::World::Get().CreateNode("SceneLoading");
  n->AddComponent<wk::Canvas>();
  ui::MakeImage(n, "bg", {0, 0}, {1400, 2400}, screen_art::SplashBackground());

  wk::Node* logo = ui::MakeImage(n, "logo", {0, 560}, {860, 287}, screen_art::LogoPlate())->node();
  wk::Text* title = ui::MakeText(logo, "title", "Whiskers", {0, -6}, {700, 150}, 118);
  ui::Outline(title, wk::Color::RGB(0xB9502C), 6);
  wk::Text* tag = ui::MakeText(n, "tagline", "Help every cat find its way!", {0, 360}, {900, 70}, 46);
  ui::Outline(tag, wk::Color::RGB(0x3A2D5C), 4);

  CatPuppet* cat = CatPuppet::Create(n, "cat", {0, -280}, 460, "cat2");
  cat->skeleton->SetAnimation(0, "happy", true);

  wk::Node* bar = ui::MakeImage(n, "bar", {0, -500}, {760, 64}, screen_art::BarTrack())->node();
  auto* p = n->AddComponent<SceneLoading>();
  p->barFill = ui::MakeImage(bar, "fill", {0, 0}, {760, 64}, screen_art::BarFill());
  p->barFill->fillAmount = 0;
  p->front = ui::MakeRect(n, "front", {kFrontStartX, 0}, {10, 10});
  p->_textLoading = ui::MakeText(n, "_textLoading", "loading", {0, -600}, {600, 90}, 64);
  ui::Outline(p->_textLoading, wk::Color::RGB(0x3A2D5C), 4);
  wk::Node* cover = wk::World::Get().CreateNode("mask", n);
  // A canvas of its own at order 120 puts the cover over this screen's default canvas.
  cover->AddComponent<wk::Canvas>()->sortingOrder = 120;
  p->mask = ui::MakeImage(cover, "mask", {0, 0}, {3000, 4000}, nullptr, wk::Color::Black());
  return p;
}

void SceneLoading::OnDestroy() { screen_art::ReleaseStartupArt(); }

void SceneLoading::Start() {
  // The screen shows for seconds anyway: the art of the whole game is painted meanwhile.
  QueueArtWarmup();
  if (mask) {
    // Create makes the cover opaque black, so it must be cleared here for the fade to 1 to start
    // from 0.
    mask->color = wk::Color(0, 0, 0, 0);
    mask->node()->SetActive(false);
  }
  if (front) front->localPosition = {kFrontStartX, 0, 0};
  if (_textLoading) {
    _textLoading->text = from;
    wk::DOText(_textLoading, to, timeText)->SetLoops(-1);
  }
  // One timeline, so the screen lasts exactly 0.5 + timeLoadScene + 1 seconds.
  auto seq = wk::CreateSequence();
  seq->AppendInterval(0.5f);
  if (front) seq->Append(wk::DOLocalMove(front, wk::Vec3(0, 0, 0), timeLoadScene)->SetEase(wk::Ease::Linear));
  else seq->AppendInterval(timeLoadScene);
  seq->AppendCallback([this] {
    if (mask) mask->node()->SetActive(true);
  });
  if (mask) seq->Append(wk::DOFade(mask, 1, 1)->SetEase(wk::Ease::Linear));
  else seq->AppendInterval(1);
  seq->AppendCallback([] { wk::World::Get().LoadScene("Main"); });
  // The cover callback holds a bare this, so the timeline is tied to the component.
  seq->SetLink(this);
  flow_ = seq;
}

void SceneLoading::Update() {
  wk::Warmup::Run(kWarmupBudgetMs);
  // Maps the slide to 0..1: at x = -750 it gives (-750 + 1500) / 1500 = 0.5.
  if (barFill && front)
    barFill->fillAmount = std::clamp((front->localPosition.x - kFrontStartX) / -kFrontStartX, 0.0f, 1.0f);
}

}  // namespace whiskers
