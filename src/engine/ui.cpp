/*
 * Places canvas elements, orders canvases for drawing and delivers button clicks, including clicks
 * addressed by path. Geometry comes from walking a node's parents: UiAffine builds the transform,
 * and both hit tests and element positions use it, so they follow the shrinking of a held button.
 * Group alpha and interactability are gathered by the same kind of walk. UiPaths keeps a
 * process-wide map from path to node; Press resolves a path through it, checks the node, its
 * button, its groups and what covers it, then fires the button's UIEvent.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/font.h"
#include "engine/input.h"
#include "engine/paint.h"
#include "engine/registry.h"
#include "engine/tape.h"

namespace wk {

namespace {
uint64_t g_canvasCreation = 0;
}

// Pre-increment gives the first canvas 1 and each later one a higher number, which breaks ties
// between equal sortingOrder values.
Canvas::Canvas() : creationIndex_(++g_canvasCreation) { ComponentRegistry<Canvas>::Add(this); }
Canvas::~Canvas() { ComponentRegistry<Canvas>::Remove(this); }

// ---------------------------------------------------------------- rectangles and transforms

Rect UIRect::LocalRect() const {
  // Rect holds its centre, so this is the offset from pivot to centre: a 200 x 100 rectangle with
  // pivot {0, 0} is centred at {100, 50}.
  return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, size.x, size.y};
}

bool UIRect::Contains(Vec2 canvasPoint) const {
  Affine2D m = UiAffine(node());
  if (std::abs(m.Determinant()) < 1e-12f) return false;  // scaled to nothing
  Vec2 local = m.Inverse().Apply(canvasPoint);
  Rect r = LocalRect();
  // A negative size still covers an area; its centre is already right, so only the extents lose
  // their sign.
  r.w = std::abs(r.w);
  r.h = std::abs(r.h);
  return r.Contains(local);
}

Rect UiLocalRect(const Node* node) {
  if (auto* r = node->GetComponent<UIRect>()) return r->LocalRect();
  return {0, 0, 100, 100};
}

Affine2D UiAffine(const Node* node) {
  Affine2D m;
  for (const Node* n = node; n; n = n->parent()) {
    Affine2D l = LocalAffine(*n);
    // Multiplied on the node's local side, so a held button shrinks about its own origin and takes
    // its children along: at 0.93 a width of 100 becomes 93.
    if (auto* b = n->GetComponent<Button>(); b && b->pressed()) l = l * Affine2D::Scale(b->pressedScale);
    m = l * m;
  }
  return m;
}

Vec2 UiTransformPoint(const Node* node, Vec2 local) { return UiAffine(node).Apply(local); }

Canvas* CanvasOf(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    if (auto* c = n->GetComponent<Canvas>()) return c;
  return nullptr;
}

// Walks to the root without stopping at a canvas. Nested groups multiply, so 0.5 inside 0.5 gives
// 0.25, and a disabled group counts as absent.
float GroupAlpha(const Node* node) {
  float a = 1;
  for (const Node* n = node; n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
  return a;
}

bool GroupsInteractable(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  return true;
}

std::vector<Canvas*> CanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : ComponentRegistry<Canvas>::All()) {
    if (!c->enabled() || !c->node() || c->IsDestroying() || !c->node()->activeInHierarchy()) continue;
    // The search starts at the parent because CanvasOf on the node itself would find this same
    // canvas.
    const Node* p = c->node()->parent();
    if (p && CanvasOf(p) && !c->overrideSorting) continue;  // drawn inline by its parent canvas
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationIndex() < b->creationIndex();
  });
  return out;
}

// ---------------------------------------------------------------- Image, Text

void Image::SetNativeSize() {
  if (!sprite) return;
  auto* r = node()->GetComponent<UIRect>();
  if (!r) r = node()->AddComponent<UIRect>();
  // A painted picture's size, whatever texels it holds.
  r->size = sprite->worldSize() * kPaintPixelsPerUnit;
}

Vec2 Text::PreferredSize() {
  Font::Style s;
  // The style takes whole pixels, at least 1: 47.6 becomes 48 and 0.2 becomes 1.
  s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
  s.bold = bold;
  s.align = alignH;
  if (wrap)
    if (auto* r = node()->GetComponent<UIRect>()) s.wrapWidth = std::max(1, static_cast<int>(r->size.x));
  return Font::Measure(text, s);
}

// ---------------------------------------------------------------- events and buttons

int UIEvent::AddListener(std::function<void()> fn) {
  // Ids count up and are not reused, so a stale id cannot remove a later listener.
  int id = next_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void UIEvent::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
                   listeners_.end());
}

void UIEvent::RemoveAllListeners() { listeners_.clear(); }

void ButtonListeners::Add(Button* button, std::function<void()> fn) {
  if (button) added_.emplace_back(button, button->onClick.AddListener(std::move(fn)));
}

void ButtonListeners::Clear() {
  for (auto& [button, id] : added_)
    if (button) button->onClick.RemoveListener(id);
  added_.clear();
}

void UIEvent::Invoke() {
  // Listeners may add or remove listeners (or destroy the button): call a snapshot, skipping any
  // that were removed meanwhile.
  auto snapshot = listeners_;
  for (auto& [id, fn] : snapshot) {
    // Looks the id up in the live list before each call. A listener added during the call is not
    // in the snapshot and first runs on the next Invoke.
    bool still = std::any_of(listeners_.begin(), listeners_.end(), [key = id](auto& l) { return l.first == key; });
    if (still && fn) fn();
  }
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsInteractable(node());
}

// ---------------------------------------------------------------- UiPaths

namespace {
std::map<std::string, Ref<Node>>& Registry() {
  // Allocated once and not deleted, so the map stays usable while other statics are destroyed.
  static auto* m = new std::map<std::string, Ref<Node>>();
  return *m;
}
}  // namespace

void UiPaths::Register(const std::string& path, Node* node) { Registry()[path] = node; }

void UiPaths::Unregister(const std::string& path) { Registry().erase(path); }

// A node marked for destruction counts as gone, though its entry stays until it is unregistered,
// replaced or cleared.
Node* UiPaths::Find(const std::string& path) {
  auto it = Registry().find(path);
  if (it == Registry().end()) return nullptr;
  Node* n = it->second.get();
  return n && !n->IsDestroying() ? n : nullptr;
}

bool UiPaths::Press(const std::string& path, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = path + ": " + reason;
    return false;
  };
  Node* n = Find(path);
  // The leftover entry of a dead node tells a destroyed element from a path that is not
  // registered.
  if (!n) return fail(Registry().count(path) ? "destroyed" : "no element registered");
  if (!n->activeInHierarchy()) return fail("not active");
  auto* b = n->GetComponent<Button>();
  if (!b) return fail("no Button");
  if (!b->enabled()) return fail("button disabled");
  if (!b->interactable) return fail("button not interactable");
  if (!GroupsInteractable(n)) return fail("under a non-interactable CanvasGroup");
  // A player's finger cannot reach a button under a popup or its dimmer; neither may a script.
  if (Vec2 at; CanvasPosition(path, &at))
    if (Node* hit = Input::RaycastUI(at)) {
      // The hit may be a label or icon inside the button, so climb to the nearest Button. Ending
      // on another button, or on none, means something else is in front.
      Node* owner = hit;
      while (owner && !owner->GetComponent<Button>()) owner = owner->parent();
      if (owner != n) {
        std::string where = hit->name;
        for (Node* up = hit->parent(); up; up = up->parent()) where = up->name + "/" + where;
        return fail("covered by " + where);
      }
    }
  TapeEvent e;
  e.kind = TapeEvent::Kind::Press;
  e.path = path;
  // Noted once the checks have passed but before the listeners run, so a press made by a listener
  // is recorded after this one.
  Tape::Note(e);
  b->onClick.Invoke();
  return true;
}

bool UiPaths::CanvasPosition(const std::string& path, Vec2* out) {
  Node* n = Find(path);
  if (!n) return false;
  Rect r = UiLocalRect(n);
  Vec2 p = UiAffine(n).Apply({r.x, r.y});
  // On a world-space canvas p is in world units; the main camera turns it into the screen point
  // that Press hands to the raycast.
  if (Canvas* c = CanvasOf(n); c && c->worldSpace)
    if (Camera* cam = Camera::main()) p = cam->WorldToScreenPoint(p);
  if (out) *out = p;
  return true;
}

std::vector<std::string> UiPaths::Paths() {
  std::vector<std::string> out;
  // The map iterates in key order, which is what sorts the result.
  for (auto& [p, r] : Registry())
    if (r.get() && !r->IsDestroying()) out.push_back(p);
  return out;
}

void UiPaths::Clear() { Registry().clear(); }

}  // namespace wk
