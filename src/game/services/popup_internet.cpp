// The connectivity gate's popup: a wifi sign, "No connection" and a retry button.
#include "game/services/popup_internet.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_tween.h"
#include "game/progress/popup_art.h"
#include "game/screens/popup_controller.h"
#include "game/screens/widgets.h"

namespace whiskers {
namespace {

// With kCheckWait this sets the length of a retry: 3 rounds of 0.5 s, about 1.5 s plus a frame
// each, before reachability is tested once at the end.
constexpr int kChecks = 3;
constexpr float kCheckWait = 0.5f;

wk::Ref<PopupInternet>& Current() {
  static wk::Ref<PopupInternet> current;
  return current;
}

}  // namespace

PopupInternet::PopupInternet() {
  easing = wk::Ease::OutBack;
  timeShow = 0.3f;
  startPos = {0, -500};
  endPos = {0, 500};
}

PopupInternet* PopupInternet::Create(wk::Node* canvas) {
  if (!canvas) {
    // Above every other screen: the gate can open over any popup.
    canvas = wk::World::Get().CreateNode("InternetCanvas");
    canvas->AddComponent<wk::Canvas>()->sortingOrder = 90;
    // instance() can hand out this popup in any later scene, so its own canvas has to outlive a
    // scene change.
    canvas->DontDestroyOnLoad();
  }
  auto* p = MakePopupNode<PopupInternet>(canvas);
  wk::Node* panel = p->BuildFrame({820, 760}, "Oops!");
  ui::MakeImage(panel, "wifi", {0, 150}, {230, 230}, art::WifiOffIcon());
  ui::MakeText(panel, "message", "No internet connection.\nCheck your network\nand try again.",
               {0, -60}, {700, 200}, 46, ui::colors::kInk);
  p->_btnRetry = ui::MakeButton(panel, "_btnRetry", "Retry", {0, -260}, {420, 150}, ui::colors::kGreen,
                                "PopupInternet/_btnRetry", 64);
  // The spinner hangs on the popup's node rather than on the panel, so it stays in view while a
  // retry fades and moves the panel away.
  wk::Image* spinner = ui::MakeImage(p->node(), "_loadingInternet", {0, 0}, {170, 170}, art::SpinnerTexture());
  p->_loadingInternet = spinner->node();
  p->_loadingInternet->SetActive(false);
  // Bind does nothing until this is set, so an OnEnable that comes during construction cannot wire
  // a half-built popup.
  p->built_ = true;
  Current() = p;
  return p;
}

// A popup already being destroyed counts as gone, so a caller gets a fresh one instead of one
// about to vanish.
PopupInternet* PopupInternet::instance() {
  if (PopupInternet* p = Current().get(); p && !p->IsDestroying()) return p;
  return Create(nullptr);
}

bool PopupInternet::isInstanceAlive() {
  PopupInternet* p = Current().get();
  return p && !p->IsDestroying();
}

// Only one action can wait: a new one replaces the old, which is then dropped without having run.
void PopupInternet::AssignAction(std::function<void()> retryAction) {
  OnCompleteCheckInternetAction = std::move(retryAction);
}

bool PopupInternet::IsInternetConnected() { return wk::Platform::IsReachable(); }

void PopupInternet::CheckInternetConnection() {
  if (IsInternetConnected()) {
    if (node()->activeSelf()) Hide();
    ShowLoadingInternet(false);
    // Taken out first, so an action that asks the gate again keeps its own new action.
    auto action = std::move(OnCompleteCheckInternetAction);
    OnCompleteCheckInternetAction = nullptr;
    if (action) action();
    return;
  }
  ShowLoadingInternet(false);
  // After a failed retry the node is still active, so the popup remembered in behind_ is kept and
  // not looked up a second time.
  if (!node()->activeSelf()) StepBehindBack();
  node()->SetAsLastSibling();
  Show();
}

void PopupInternet::Hide(std::function<void()> action) {
  BringBehindBack();
  Popup::Hide(std::move(action));
}

// Remembers the top popup and fades its panel out. With no controller, no other popup on top, or
// one without a mainGroup, behind_ ends up null and BringBehindBack has nothing to do.
void PopupInternet::StepBehindBack() {
  behind_ = PopupController::isInstanceAlive() ? PopupController::instance()->TopPopup() : nullptr;
  if (behind_.get() == this || !behind_ || !behind_->mainGroup) {
    behind_ = nullptr;
    return;
  }
  wk::DOKill(behind_->mainGroup);
  wk::DOFade(behind_->mainGroup, 0, timeShow)->SetEase(wk::Ease::Linear);
}

void PopupInternet::BringBehindBack() {
  Popup* p = behind_.get();
  // Cleared before the checks, so when Hide is followed by OnDisable the second call finds null
  // and does not restart the fade.
  behind_ = nullptr;
  // A popup that has begun to leave (or is busy with its own fades) is left to itself.
  if (!p || !p->mainGroup || !p->node()->activeInHierarchy() || !p->mainGroup->interactable) return;
  wk::DOKill(p->mainGroup);
  wk::DOFade(p->mainGroup, 1, timeShow)->SetEase(wk::Ease::Linear);
}

void PopupInternet::ShowLoadingInternet(bool isShow) {
  if (!_loadingInternet) return;
  // The coroutine asks for the spinner in each round; testing activeSelf lets the rotation run on
  // instead of jumping back to 0.
  if (isShow && !_loadingInternet->activeSelf()) {
    _loadingInternet->SetActive(true);
    wk::DOKill(_loadingInternet);
    _loadingInternet->localRotation = 0;
    wk::DOLocalRotate(_loadingInternet, -360, 0.8f, wk::RotateMode::FastBeyond360)
        ->SetEase(wk::Ease::Linear)
        ->SetLoops(-1);
  } else if (!isShow) {
    // The rotation loops without end, so it has to be killed here; hiding the node is not what
    // stops it.
    wk::DOKill(_loadingInternet);
    _loadingInternet->SetActive(false);
  }
}

void PopupInternet::OnClickRetry() {
  if (checking_.IsRunning()) return;  // one retry at a time
  if (mainGroup) {
    mainGroup->interactable = false;
    wk::DOKill(mainGroup);
    wk::DOFade(mainGroup, 0, timeShow)->SetEase(easing);
  }
  if (main) {
    wk::DOKill(main);
    wk::DOLocalMove(main, endPos, timeShow)->SetEase(easing);
  }
  checking_ = wk::StartRoutine(this, CheckInternetCoroutine());
}

// The rounds only keep the spinner turning. The connection is tested after the last one, and
// CheckInternetConnection then either runs the waiting action or shows the popup again.
wk::Routine PopupInternet::CheckInternetCoroutine() {
  for (int i = 0; i < kChecks; ++i) {
    ShowLoadingInternet(true);
    co_await wk::WaitSeconds{kCheckWait};
    co_await wk::NextFrame{};
  }
  CheckInternetConnection();
}

bool PopupInternet::OnBack() {
  Hide();
  return true;
}

void PopupInternet::OnEnable() { Bind(true); }
void PopupInternet::OnDisable() {
  Bind(false);
  // Covers a popup switched off without Hide, for instance along with its parent; after a normal
  // Hide it does nothing.
  BringBehindBack();
}

void PopupInternet::Bind(bool bind) {
  if (!built_ || !_btnRetry) return;
  if (!bind) return listeners_.Clear();
  // A second enable without a disable between must not add the handler twice, or one tap would
  // call OnClickRetry twice.
  if (!listeners_.empty()) return;
  wk::Ref<PopupInternet> self(this);
  listeners_.Add(_btnRetry, [self] {
    if (self) self->OnClickRetry();
  });
}

}  // namespace whiskers
