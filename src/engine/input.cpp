/*
 * Turns pointer and key events into per-frame input state and routes presses to buttons or world
 * colliders. SDL events and injected ones join one queue, and nothing takes effect until
 * ProcessFrame runs: it clears the last frame's edges, then hands each due event to Apply. Apply
 * updates the single shared State that the queries read, and hit-tests a press against the
 * canvases before the colliders. The target found on a press is remembered until the release, so
 * both ends of a gesture reach the same object.
 */
#include "engine/input.h"

#include <SDL.h>

#include <array>
#include <climits>
#include <cmath>
#include <deque>

#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/registry.h"
#include "engine/tape.h"
#include "engine/ui.h"

namespace wk {

namespace {
struct Event {
  enum Kind { Down, Up, Move, KeyDown, KeyUp } kind;
  Vec2 pos;
  Key key = Key::None;
  // Counted down by ProcessFrame: 0 applies in the next call, 1 in the one after.
  int delay = 0;  // frames to wait before applying
};

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

struct State {
  std::deque<Event> queue;
  Vec2 pos;
  // held lasts from press to release, while down and up are edges that last one frame. A press and
  // release applied in the same frame leave both edges true and held false.
  bool held = false, down = false, up = false;
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  Ref<Button> pressedButton;
  Ref<Node> worldTarget;
  std::function<bool(Key)> keyFilter;
};
State& S() {
  static auto* s = new State();
  return *s;
}

// Climbs from the hit node to the nearest enabled button, so a press on a button's label or icon
// counts for the button. Disabled buttons are passed over and the climb goes on.
Button* ButtonOf(Node* n) {
  for (; n; n = n->parent())
    if (auto* b = n->GetComponent<Button>(); b && b->enabled()) return b;
  return nullptr;
}

bool IsRaycastTarget(const Node* n) {
  if (auto* i = n->GetComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
  if (auto* t = n->GetComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
  if (auto* b = n->GetComponent<Button>(); b && b->enabled()) return true;
  return false;
}

// Raycast targets of one canvas in draw order (front-most last).
void CollectTargets(Node* n, bool root, std::vector<Node*>& out) {
  // Returning here drops the whole subtree, not just this node.
  if (!n->activeInHierarchy() || n->IsDestroying()) return;
  // The root is exempt, otherwise a canvas that overrides sorting would yield no targets when it
  // is itself the one being walked.
  if (!root)
    if (auto* c = n->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
  if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
  // A parent goes in before its children, so RaycastUI, reading the list backwards, meets the
  // children first.
  if (IsRaycastTarget(n)) out.push_back(n);
  for (int i = 0; i < n->childCount(); ++i) CollectTargets(n->GetChild(i), false, out);
}

// Takes references to the components first, since a handler may destroy components or change the
// node's list. Each one is checked again just before its call.
void CallOnNode(Node* n, bool down) {
  if (!n) return;
  std::vector<Ref<Component>> comps;
  for (auto& c : n->components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
    if (down) c->OnMouseDown(); else c->OnMouseUp();
  }
}

Key FromSdl(SDL_Keycode k) {
  // Relies on Key listing its letters, digits and function keys in unbroken order: SDLK_c is 2
  // past SDLK_a, which gives Key::A + 2, Key::C.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
  }
}

// Logical render coordinates (top-left origin, y down) to canvas units.
Vec2 FromLogical(float x, float y) { return {x - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - y}; }

void Apply(const Event& e) {
  State& s = S();
  switch (e.kind) {
    case Event::Move: s.pos = e.pos; break;
    case Event::Down: {
      s.pos = e.pos;
      s.held = true;
      s.down = true;
      s.pressedButton = nullptr;
      s.worldTarget = nullptr;
      if (Node* hit = Input::RaycastUI(e.pos)) {
        if (Button* b = ButtonOf(hit); b && b->IsInteractable()) {
          b->SetPressed(true);
          s.pressedButton = b;
        }
        break;  // the UI takes the press even where nothing reacts to it
      }
      if (Camera* cam = Camera::main())
        if (Collider2D* c = Input::RaycastWorld(cam->ScreenToWorldPoint(e.pos))) {
          // Set before the handlers run, so they can already see it through worldPressTarget.
          s.worldTarget = c->node();
          CallOnNode(c->node(), true);
        }
      break;
    }
    case Event::Up: {
      s.pos = e.pos;
      s.held = false;
      s.up = true;
      // The button loses its pressed look wherever the pointer is let go, but clicks only if the
      // release is over that same button and it is still interactable. The reference is cleared
      // before onClick, whose handlers may do anything, including Reset.
      if (Button* b = s.pressedButton.get()) {
        b->SetPressed(false);
        s.pressedButton = nullptr;
        Node* hit = Input::RaycastUI(e.pos);
        if (hit && ButtonOf(hit) == b && b->IsInteractable()) b->onClick.Invoke();
      }
      // The release goes to the node that took the press, even when the pointer has since left it.
      if (Node* n = s.worldTarget.get()) {
        s.worldTarget = nullptr;
        CallOnNode(n, false);
      }
      break;
    }
    case Event::KeyDown: {
      auto i = static_cast<size_t>(e.key);
      if (i == 0 || i >= kKeys) break;
      // A press the filter takes sets neither keyDown nor keyHeld, so its later release gives no
      // keyUp edge either.
      if (s.keyFilter && s.keyFilter(e.key)) break;
      // A second press of a key already held makes no new edge.
      if (!s.keyHeld[i]) s.keyDown[i] = true;
      s.keyHeld[i] = true;
      break;
    }
    case Event::KeyUp: {
      auto i = static_cast<size_t>(e.key);
      if (i == 0 || i >= kKeys) break;
      if (s.keyHeld[i]) s.keyUp[i] = true;
      s.keyHeld[i] = false;
      break;
    }
  }
}
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && S().down; }
bool Input::GetMouseButton(int b) { return b == 0 && S().held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().up; }
Vec2 Input::mousePosition() { return S().pos; }

bool Input::GetKeyDown(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kKeys && S().keyDown[i];
}
bool Input::GetKey(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kKeys && S().keyHeld[i];
}
bool Input::GetKeyUp(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kKeys && S().keyUp[i];
}

bool Input::IsPointerOverUI() { return RaycastUI(S().pos) != nullptr; }

void Input::InjectPointerDown(Vec2 p) { S().queue.push_back({Event::Down, p}); }
void Input::InjectPointerUp(Vec2 p) { S().queue.push_back({Event::Up, p}); }
void Input::InjectPointerMove(Vec2 p) { S().queue.push_back({Event::Move, p}); }

void Input::InjectTap(Vec2 p) {
  S().queue.push_back({Event::Down, p});
  // The delay of 1 keeps press and release in separate frames, so game code sees one frame with
  // the button held.
  S().queue.push_back({Event::Up, p, Key::None, 1});
}

void Input::InjectKey(Key k) {
  S().queue.push_back({Event::KeyDown, {}, k});
  S().queue.push_back({Event::KeyUp, {}, k, 1});
}

void Input::InjectKeyDown(Key k) { S().queue.push_back({Event::KeyDown, {}, k}); }
void Input::InjectKeyUp(Key k) { S().queue.push_back({Event::KeyUp, {}, k}); }

void Input::HandleSdlEvent(const SDL_Event& e) {
  // A replay plays the recorded pointer and keys; the real ones would change what happens.
  if (Tape::replaying()) return;
  State& s = S();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        s.queue.push_back({Event::Down, FromLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        s.queue.push_back({Event::Up, FromLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      break;
    case SDL_MOUSEMOTION:
      s.queue.push_back({Event::Move, FromLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat)
        if (Key k = FromSdl(e.key.keysym.sym); k != Key::None) s.queue.push_back({Event::KeyDown, {}, k});
      break;
    case SDL_KEYUP:
      if (Key k = FromSdl(e.key.keysym.sym); k != Key::None) s.queue.push_back({Event::KeyUp, {}, k});
      break;
    default: break;
  }
}

void Input::ProcessFrame() {
  State& s = S();
  s.down = s.up = false;
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  // Apply what is due, in order; what waits a frame keeps its place behind.
  std::deque<Event> due, later;
  for (Event& e : s.queue) {
    if (e.delay > 0) {
      --e.delay;
      later.push_back(e);
    } else {
      due.push_back(e);
    }
  }
  // The queue is replaced before anything is applied, so events that handlers inject meanwhile
  // wait for the next frame and do not disturb the loop below.
  s.queue = std::move(later);
  for (const Event& e : due) {
    // Noted as it is applied, with delays already resolved and before the key filter has its say.
    if (Tape::recording()) {
      TapeEvent t;
      t.kind = e.kind == Event::Down      ? TapeEvent::Kind::PointerDown
               : e.kind == Event::Up      ? TapeEvent::Kind::PointerUp
               : e.kind == Event::Move    ? TapeEvent::Kind::PointerMove
               : e.kind == Event::KeyDown ? TapeEvent::Kind::KeyDown
                                          : TapeEvent::Kind::KeyUp;
      t.pos = e.pos;
      t.key = static_cast<int>(e.key);
      Tape::Note(t);
    }
    Apply(e);
  }
}

void Input::Install() {
  World::Get().hooks.events = [] { ProcessFrame(); };
}

void Input::SetKeyFilter(std::function<bool(Key)> takesKey) { S().keyFilter = std::move(takesKey); }

void Input::Reset() {
  State& s = S();
  // Must come before the state is replaced, which forgets the button. The key filter is dropped
  // with the rest.
  if (Button* b = s.pressedButton.get()) b->SetPressed(false);
  s = State();
}

Node* Input::RaycastUI(Vec2 canvas) {
  auto canvases = CanvasesInDrawOrder();
  for (size_t ci = canvases.size(); ci-- > 0;) {
    Canvas* c = canvases[ci];
    Vec2 p = canvas;
    if (c->worldSpace) {
      Camera* cam = Camera::main();
      // A world-space canvas cannot be hit without a camera to map the point.
      if (!cam) continue;
      p = cam->ScreenToWorldPoint(canvas);
    }
    std::vector<Node*> targets;
    CollectTargets(c->node(), true, targets);
    for (size_t i = targets.size(); i-- > 0;) {
      Node* n = targets[i];
      Affine2D m = UiAffine(n);
      // Inverse gives identity for a singular transform, which would test the unmapped point
      // against the local rectangle.
      if (std::abs(m.Determinant()) < 1e-12f) continue;  // scaled to nothing: not hit
      Rect r = UiLocalRect(n);
      r.w = std::abs(r.w);
      r.h = std::abs(r.h);
      if (r.Contains(m.Inverse().Apply(p))) return n;
    }
  }
  return nullptr;
}

// The highest sortingOrder wins, and a node without a WorldRenderable counts as 0. Ties go to the
// collider created later: with orders 0, 2, 2 and creation indexes 9, 3, 8, the third is returned.
Collider2D* Input::RaycastWorld(Vec2 world) {
  Collider2D* best = nullptr;
  int bestOrder = INT_MIN;
  for (Collider2D* col : ComponentRegistry<Collider2D>::All()) {
    if (!col->node() || !col->isActiveAndEnabled() || !col->OverlapPoint(world)) continue;
    int order = 0;
    if (auto* r = col->node()->GetComponent<WorldRenderable>()) order = r->sortingOrder;
    if (!best || order > bestOrder || (order == bestOrder && col->creationIndex() > best->creationIndex())) {
      best = col;
      bestOrder = order;
    }
  }
  return best;
}

Node* Input::worldPressTarget() { return S().worldTarget.get(); }

}  // namespace wk
