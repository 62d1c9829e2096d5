/*
 * Slides a panel in and out over a dimming mask. BuildFrame makes the mask, the panel and its
 * group and leaves the popup inactive; Show resets them and tweens them in, and Hide tweens them
 * out and switches the node off. The group's interactable flag doubles as the record of being
 * fully entered: it is set when the slide in ends and cleared as soon as Hide begins.
 */
#include "game/screens/popup.h"

#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/screens/sound_manager.h"
#include "game/screens/widgets.h"

namespace whiskers {

// Overwrites an initPos set before Awake runs.
void Popup::Awake() { initPos = {0, 60}; }

bool Popup::isShown() const {
  return node()->activeInHierarchy() && mainGroup && mainGroup->interactable;
}

// The paths start with the type's own name. The first button found showing decides the result,
// even if its press returns false.
bool Popup::OnBack() {
  const std::string owner = TypeName();
  for (const char* field : {"/btnClose", "/_btnClose", "/btnNoThanks", "/_btnNoThanks"}) {
    wk::Node* button = wk::UiPaths::Find(owner + field);
    if (button && button->activeInHierarchy()) return wk::UiPaths::Press(owner + field);
  }
  return false;
}

void Popup::Show() {
  if (mainGroup) {
    mainGroup->alpha = 0;
    mainGroup->interactable = false;
  }
  if (main) main->localPosition = startPos;
  if (mask) mask->color.a = 0;
  // Ends a Hide still under way; its completion is dropped, and with it the action it was given.
  wk::DOKill(main);
  wk::DOKill(mainGroup);
  wk::DOKill(mask);
  node()->SetActive(true);
  if (SoundManager::isInstanceAlive()) SoundManager::instance()->PlaySoundByType(TypeSound::POPUPOPEN);
  if (mask) wk::DOFade(mask, 0.8f, timeShow)->SetEase(wk::Ease::Linear);
  if (mainGroup) wk::DOFade(mainGroup, 1, timeShow)->SetEase(easing);
  if (main) {
    // The completion comes later, so it holds a checked reference instead of the bare pointer.
    wk::Ref<wk::CanvasGroup> group = mainGroup;
    wk::DOLocalMove(main, initPos, timeShow)->SetEase(easing)->OnComplete([group] {
      if (group) group->interactable = true;
    });
  } else if (mainGroup) {
    mainGroup->interactable = true;
  }
}

void Popup::Hide(std::function<void()> action) {
  wk::DOKill(main);
  wk::DOKill(mainGroup);
  wk::DOKill(mask);
  if (mainGroup) mainGroup->interactable = false;
  if (mask) wk::DOFade(mask, 0, 1)->SetEase(wk::Ease::Linear);
  if (mainGroup) wk::DOFade(mainGroup, 0, timeShow)->SetEase(easing);
  wk::Ref<wk::Node> self = node();
  // The node goes inactive before the action runs, so an action that shows this popup again is not
  // undone.
  auto done = [self, action = std::move(action)] {
    if (self) self->SetActive(false);
    if (action) action();
  };
  if (main) wk::DOLocalMove(main, endPos, timeShow)->SetEase(easing)->OnComplete(done);
  else done();
}

wk::Node* Popup::BuildFrame(wk::Vec2 panelSize, const std::string& title) {
  wk::Node* root = node();
  if (!root->GetComponent<wk::UIRect>()) root->AddComponent<wk::UIRect>()->size = {1080, 1920};
  // Oversized so that the dim covers the letterbox bars of any window shape.
  mask = ui::MakeImage(root, "mask", {0, 0}, {3000, 4000}, nullptr, wk::Color{0, 0, 0, 0});
  // Takes the presses that land beside the panel.
  mask->raycastTarget = true;
  main = ui::MakeRect(root, "main", startPos, panelSize);
  mainGroup = main->AddComponent<wk::CanvasGroup>();
  ui::MakeImage(main, "panel", {0, 0}, panelSize, ui::PanelTexture());
  if (!title.empty()) {
    // Placed from the panel's top edge: a panel 1000 high has its ribbon centred at 490 and its
    // title at 504. Both are children of the panel, so they slide and fade with it.
    ui::MakeImage(main, "ribbon", {0, panelSize.y / 2 - 10}, {700, 188}, ui::RibbonTexture(ui::colors::kTitle));
    titleText = ui::MakeText(main, "title", title, {0, panelSize.y / 2 + 4}, {560, 120}, 72);
    titleText->outlineColor = wk::Color::RGB(0xB9502C);
    titleText->outlineWidth = 4;
  }
  root->SetActive(false);
  return main;
}

}  // namespace whiskers
