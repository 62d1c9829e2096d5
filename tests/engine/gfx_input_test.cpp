// Pointer routing (UI first, then world colliders), buttons, canvas groups and path presses.
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/ui.h"

namespace wk {
namespace {

// Counts presses and releases that get through to the world, which shows whether the UI in front
// let them pass.
struct TapCounter : Component {
  int downs = 0, ups = 0;
  void OnMouseDown() override { ++downs; }
  void OnMouseUp() override { ++ups; }
};

// Sets a 1 x 1 box with a tap counter at the middle of the world and an empty canvas in front of
// it. Pointer positions are in canvas units from the centre, so the box reaches 96 units to each
// side.
class GfxInput : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Input::Reset();
    UiPaths::Clear();
    Input::Install();
    Node* cam = World::Get().CreateNode("Camera");
    // The camera shows 2 * 5 = 10 world units of height, and 1920 / 10 = 192.
    cam->AddComponent<Camera>()->orthographicSize = 5;  // 192 canvas units per world unit
    Node* cat = World::Get().CreateNode("cat");
    cat->AddComponent<BoxCollider2D>()->size = {1, 1};
    counter = cat->AddComponent<TapCounter>();
    canvas = World::Get().CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override {
    Input::Reset();
    UiPaths::Clear();
    World::Reset();
  }
  void Frame() { World::Get().Frame(1 / 60.f); }
  // An injected tap is pressed in one frame and released in the next, so it takes two frames
  // before clicks and releases can be checked.
  void Tap(Vec2 p) {
    Input::InjectTap(p);
    Frame();
    Frame();
  }
  // UIRect gives the element its size and Image makes it something the pointer can hit; the
  // position is relative to the parent.
  Node* AddImage(Node* parent, const char* name, Vec2 pos, Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->localPosition = pos;
    n->AddComponent<UIRect>()->size = size;
    n->AddComponent<Image>();
    return n;
  }
  // The listener keeps the pointer, so the counter must outlive every click on the button.
  Button* AddButton(Node* parent, const char* name, Vec2 pos, int* clicks) {
    Node* n = AddImage(parent, name, pos, {200, 100});
    auto* b = n->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  TapCounter* counter = nullptr;
  Node* canvas = nullptr;
};

TEST_F(GfxInput, TapReachesTheColliderUnderItAndTheFlagsLastOneFrame) {
  Input::InjectTap({0, 0});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(counter->downs, 1);
  EXPECT_EQ(counter->ups, 0);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(counter->ups, 1);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Tap({200, 0});  // 200 canvas units = 1.04 world units: beside the 1 x 1 box
  EXPECT_EQ(counter->downs, 1);
}

TEST_F(GfxInput, UiInFrontTakesThePressUnlessItsGroupLetsItThrough) {
  Node* dim = AddImage(canvas, "dim", {0, 0}, {1080, 1920});
  Tap({0, 0});
  EXPECT_EQ(counter->downs, 0) << "a popup's dim layer blocks the board";
  EXPECT_TRUE(Input::IsPointerOverUI());
  dim->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({0, 0});
  EXPECT_EQ(counter->downs, 1);
  // Each switch is put back before the next one is tried, so every tap that reaches the box is due
  // to one cause.
  dim->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  dim->GetComponent<Image>()->raycastTarget = false;
  Tap({0, 0});
  EXPECT_EQ(counter->downs, 2);
  dim->GetComponent<Image>()->raycastTarget = true;
  dim->localScale = {0, 0};  // grown from nothing by a tween: not there yet
  Tap({0, 0});
  EXPECT_EQ(counter->downs, 3);
  dim->localScale = {1, 1};
  dim->SetActive(false);
  Tap({0, 0});
  EXPECT_EQ(counter->downs, 4);
  EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(GfxInput, ButtonClicksOnReleaseOverItselfOnly) {
  int clicks = 0;
  Button* b = AddButton(canvas, "btn", {0, 500}, &clicks);
  Input::InjectPointerDown({0, 500});
  Frame();
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(clicks, 0) << "a click happens on release";
  Input::InjectPointerUp({0, 500});
  Frame();
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks, 1);
  Input::InjectPointerDown({0, 500});
  // Both halves are handled in one frame and in order. The button is 100 high around y = 500, so y
  // = 0 is well outside it.
  Input::InjectPointerUp({0, 0});  // dragged off before release
  Frame();
  EXPECT_EQ(clicks, 1);
  // A press on an icon inside the button counts for the button.
  Node* icon = AddImage(b->node(), "icon", {50, 0}, {40, 40});
  (void)icon;
  // The icon sits at {50, 0} in the button, which is {50, 500} on the canvas.
  Tap({50, 500});
  EXPECT_EQ(clicks, 2);
}

TEST_F(GfxInput, NonInteractableButtonsStillBlockButDoNotClick) {
  int clicks = 0;
  Button* b = AddButton(canvas, "btn", {0, 0}, &clicks);
  struct Case {
    const char* what;
    // Every case is undone and tapped again: the click that then arrives proves that the switch
    // alone had held it back.
    std::function<void()> make, undo;
  } cases[] = {
      {"button not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
      {"group not interactable", [&] { canvas->AddComponent<CanvasGroup>()->interactable = false; },
       [&] { World::Get().Destroy(canvas->GetComponent<CanvasGroup>()); }},
  };
  for (auto& c : cases) {
    c.make();
    Tap({0, 0});
    EXPECT_EQ(clicks, 0) << c.what;
    EXPECT_EQ(counter->downs, 0) << c.what << ": the board behind stays blocked";
    c.undo();
    // One undo destroys a component, so a frame passes before the next tap.
    Frame();
    Tap({0, 0});
    EXPECT_EQ(clicks, 1) << c.what;
    // Each case expects 0 clicks and then 1, so the count starts afresh.
    clicks = 0;
  }
}

TEST_F(GfxInput, TopmostCanvasAndLaterSiblingWin) {
  int back = 0, front = 0, top = 0;
  AddButton(canvas, "back", {0, 0}, &back);
  AddButton(canvas, "front", {0, 0}, &front);
  Tap({0, 0});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  // Nothing moves: both buttons fill the same place, and the order among siblings alone decides
  // who gets the press.
  canvas->Find("back")->SetAsLastSibling();
  Tap({0, 0});
  EXPECT_EQ(back, 1);
  Node* over = World::Get().CreateNode("Over");
  over->AddComponent<Canvas>()->sortingOrder = 10;
  AddButton(over, "top", {0, 0}, &top);
  // The older canvas is raised too but stays below 10, so the higher order must win.
  canvas->GetComponent<Canvas>()->sortingOrder = 5;
  Tap({0, 0});
  EXPECT_EQ(top, 1);
  // One click each from the first two taps; the third reached the top button alone.
  EXPECT_EQ(back + front, 2);
}

TEST_F(GfxInput, ListenersCanBeRemovedEvenWhileClicking) {
  UIEvent ev;
  std::vector<int> calls;
  // Declared ahead of the first listener, which captures it by reference: the id it removes is
  // known only after the second AddListener.
  int second = 0;
  int first = ev.AddListener([&] {
    calls.push_back(1);
    ev.RemoveListener(second);  // removed during the call: skipped this time already
  });
  second = ev.AddListener([&] { calls.push_back(2); });
  ev.AddListener([&] { calls.push_back(3); });
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  ev.RemoveListener(first);
  calls.clear();
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{3}));
  ev.RemoveAllListeners();
  ev.Invoke();
  EXPECT_EQ(ev.listenerCount(), 0);
  // Still the one call from the Invoke before, so the last Invoke reached no listener.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(GfxInput, ButtonListenersComeOffTogetherAndSurviveADestroyedButton) {
  // ownClicks is counted by the listeners AddButton puts on, heard by those added through
  // ButtonListeners, so the two kinds can be told apart on the same button.
  int ownClicks = 0, heard = 0;
  Button* a = AddButton(canvas, "a", {-300, 0}, &ownClicks);
  Button* b = AddButton(canvas, "b", {300, 0}, &ownClicks);
  ButtonListeners listeners;
  listeners.Add(a, [&] { ++heard; });
  listeners.Add(b, [&] { ++heard; });
  // A null button is skipped, and the count of 2 below shows that nothing was hooked up for it.
  listeners.Add(nullptr, [&] { ++heard; });
  a->onClick.Invoke();
  b->onClick.Invoke();
  EXPECT_EQ(heard, 2);
  World::Get().Destroy(b->node());
  Frame();
  // Clear has to notice by itself that b was destroyed in the meantime and must not reach into it.
  listeners.Clear();  // b is gone: only a's listener is left to take off
  EXPECT_TRUE(listeners.empty());
  a->onClick.Invoke();
  EXPECT_EQ(heard, 2);
  // The button listeners ran for a, for b and for a again after Clear.
  EXPECT_EQ(ownClicks, 3) << "listeners added elsewhere stay";
}

TEST_F(GfxInput, PressByPathChecksWhatAPlayerCouldPress) {
  int clicks = 0;
  Node* popup = canvas->CreateChild("PopupWin");
  auto* group = popup->AddComponent<CanvasGroup>();
  Button* next = AddButton(popup, "_btnNext", {0, 0}, &clicks);
  UiPaths::Register("PopupWin/_btnNext", next->node());
  UiPaths::Register("PopupWin/panel", AddImage(popup, "panel", {300, 0}, {10, 10}));
  // Added after the popup, so it lies in front, and its 50 x 50 cover the centre of the button. It
  // has to be inactive for a press to succeed, hence the reset in the loop.
  Node* dimmer = AddImage(canvas, "dimmer", {0, 0}, {50, 50});
  struct Case {
    const char* path;
    std::function<void()> setup;
    bool ok;
    // Part of the reason Press is expected to give; it is searched for within the whole text.
    const char* why;
  } cases[] = {
      {"PopupWin/_btnNext", [] {}, true, ""},
      {"PopupWin/nothing", [] {}, false, "no element registered"},
      {"PopupWin/panel", [] {}, false, "no Button"},
      {"PopupWin/_btnNext", [&] { popup->SetActive(false); }, false, "not active"},
      {"PopupWin/_btnNext", [&] { group->interactable = false; }, false, "non-interactable CanvasGroup"},
      {"PopupWin/_btnNext", [&] { next->interactable = false; }, false, "not interactable"},
      {"PopupWin/_btnNext", [&] { dimmer->SetActive(true); }, false, "covered by"},
  };
  int expected = 0;
  for (auto& c : cases) {
    // Back to a state in which the press works, so that each setup spoils a single thing and its
    // reason cannot come from an earlier case.
    popup->SetActive(true);
    group->interactable = true;
    next->interactable = true;
    dimmer->SetActive(false);
    c.setup();
    std::string why;
    EXPECT_EQ(UiPaths::Press(c.path, &why), c.ok) << c.path;
    if (c.ok) ++expected;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // Checked after refused presses too: a press that returns false must not have clicked.
    EXPECT_EQ(clicks, expected);
  }
  Vec2 at;
  ASSERT_TRUE(UiPaths::CanvasPosition("PopupWin/_btnNext", &at));
  EXPECT_EQ(at, (Vec2{0, 0}));
  World::Get().Destroy(popup);
  Frame();
  std::string why;
  // The path is still remembered well enough to answer "destroyed" and not "no element
  // registered", though Paths no longer lists it.
  EXPECT_FALSE(UiPaths::Press("PopupWin/_btnNext", &why));
  EXPECT_NE(why.find("destroyed"), std::string::npos);
  EXPECT_TRUE(UiPaths::Paths().empty());
}

TEST_F(GfxInput, KeysAreDownForOneFrameAndHeldUntilUp) {
  // One call brings both halves: the key goes down in the next frame and up in the one after.
  Input::InjectKey(Key::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetKeyDown(Key::A));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(GfxInput, WorldReleaseGoesToThePressedNodeEvenIfItWasDestroyed) {
  Input::InjectPointerDown({0, 0});
  Frame();
  // The press is tied to the node it hit, and the release goes to that node, so the node may be
  // gone by the time the pointer comes up.
  EXPECT_EQ(Input::worldPressTarget(), counter->node());
  World::Get().Destroy(counter->node());
  Frame();
  Input::InjectPointerUp({0, 0});
  Frame();  // must not touch the freed node
  // Null once the release is handled, so no pointer to the destroyed node stays behind. The
  // fixture's counter went with that node and must not be used from here on.
  EXPECT_EQ(Input::worldPressTarget(), nullptr);
}

}  // namespace
}  // namespace wk
