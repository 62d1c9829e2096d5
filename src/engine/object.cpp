/*
 * Keeps a tree of nodes with their components and drives it frame by frame. The world owns the
 * root nodes and each node owns its children and components, while the world's component and
 * update lists only point at them. Those lists are walked by index and removed entries become null
 * until a later sweep, so hooks may add or remove objects during a walk. Destroy only marks and
 * queues an object; FlushDestroyed runs the teardown hooks and frees it after the updates,
 * routines and tweens of the frame. Attach, SetActive and SetParent all lead to Awake and the
 * enable or disable hooks when a node's effective activity calls for it.
 */
#include "engine/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/time.h"

namespace wk {

// Cuts everything up to the last "::", so a type wk::Node gives "Node". If demangling fails, the
// raw type name goes through the same cut.
std::string ShortTypeName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : t.name();
  // __cxa_demangle allocates its result with malloc, so it is released here, after the copy into
  // s. A null pointer is fine for free.
  std::free(d);
  if (auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
  return s;
}

// ---------------------------------------------------------------- Component

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Before Awake, or under an inactive node, only the flag changes. Attach or PropagateActivation
  // reads it when the node becomes active.
  if (!node_ || !node_->activeInHierarchy() || !awoken_) return;
  if (e) NotifyEnable(); else NotifyDisable();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy() && !IsDestroying();
}

// ---------------------------------------------------------------- Node

Node::~Node() = default;

namespace {
// 2D affine: [a c tx; b d ty]
struct Affine {
  // The defaults form the identity, which Inverse also returns when there is nothing to invert.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, since a direction or offset has no position.
  Vec2 ApplyVec(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // The product applies `o` first and then this one, so parent * child takes child coordinates to
  // the parent's space.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine Inverse() const {
    float det = a * d - b * c;
    // A scale of 0 flattens the plane and has no inverse. The identity is returned instead, so
    // InverseTransformPoint then gives the world point back unchanged.
    if (std::abs(det) < 1e-20f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse has to undo the translation after the inverse rotation and scale, hence the
    // negated offset run through the new matrix.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};
// Scales, then rotates, then moves. With rotation 90 and scale (2, 1) the point (1, 0) lands at
// (0, 2) from the node's position.
Affine LocalAffine(const Node& n) {
  float r = n.localRotation * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
  return {cs * n.localScale.x, sn * n.localScale.x, -sn * n.localScale.y, cs * n.localScale.y,
          n.localPosition.x, n.localPosition.y};
}
// Climbs to the root and multiplies each parent on the left, so the innermost transform is applied
// first.
Affine WorldAffine(const Node* n) {
  Affine m = LocalAffine(*n);
  for (const Node* p = n->parent(); p; p = p->parent()) m = LocalAffine(*p) * m;
  return m;
}
}  // namespace

// x and y go through the full transform of the parents, but z is a plain sum along the chain that
// neither scale nor rotation touches.
Vec3 Node::position() const {
  Vec2 p = parent_ ? parent_->TransformPoint(localPosition.xy()) : localPosition.xy();
  float z = localPosition.z;
  for (const Node* q = parent_; q; q = q->parent_) z += q->localPosition.z;
  return {p.x, p.y, z};
}

// The reverse of position(): with parents whose z adds up to 5, a world z of 7 is stored as a
// local 2.
void Node::SetPosition(Vec3 w) {
  float pz = 0;
  for (const Node* q = parent_; q; q = q->parent_) pz += q->localPosition.z;
  Vec2 l = parent_ ? parent_->InverseTransformPoint(w.xy()) : w.xy();
  localPosition = {l.x, l.y, w.z - pz};
}

// A plain sum of angles, not wrapped, so the result can exceed 360.
float Node::rotation() const {
  float r = 0;
  for (const Node* n = this; n; n = n->parent_) r += n->localRotation;
  return r;
}

void Node::SetRotation(float worldDeg) { localRotation = worldDeg - (parent_ ? parent_->rotation() : 0); }

// Multiplies the scales axis by axis and ignores rotation between levels, so under a rotated
// parent with uneven scale it only approximates the real shape.
Vec2 Node::lossyScale() const {
  Vec2 s{1, 1};
  for (const Node* n = this; n; n = n->parent_) s = {s.x * n->localScale.x, s.y * n->localScale.y};
  return s;
}

Vec2 Node::TransformPoint(Vec2 local) const { return WorldAffine(this).Apply(local); }
Vec2 Node::InverseTransformPoint(Vec2 w) const { return WorldAffine(this).Inverse().Apply(w); }
Vec2 Node::TransformVector(Vec2 local) const { return WorldAffine(this).ApplyVec(local); }

// Hands ownership to the caller with the subtree intact. Dropping the result frees the node, which
// is what FreeNow relies on. It runs no hooks and returns null if the node is not in its owner's
// list.
std::unique_ptr<Node> Node::Detach() {
  auto& list = parent_ ? parent_->children_ : World::Get().roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == this; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<Node> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (Node* q = p; q; q = q->parent_)
    if (q == this) return;  // would make a cycle
  // Activity and world values must be read before Detach, because they depend on the old parent.
  bool wasActive = activeInHierarchy();
  Vec3 wp = position();
  float wr = rotation();
  Vec2 ws = lossyScale();
  auto self = Detach();
  if (!self) return;
  parent_ = p;
  (p ? p->children_ : World::Get().roots_).push_back(std::move(self));
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec2 ps = p ? p->lossyScale() : Vec2{1, 1};
    // World scale 2 under a parent of scale 4 becomes local 0.5. On an axis where the parent's
    // scale is 0 the world scale is stored as it is, which avoids the division.
    localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
  }
  bool nowActive = activeInHierarchy();
  // Hooks run only if the move changed the effective activity, for example from an active parent
  // to an inactive one.
  if (wasActive != nowActive) PropagateActivation(nowActive);
}

Node* Node::CreateChild(std::string childName) { return World::Get().CreateNode(std::move(childName), this); }

int Node::GetSiblingIndex() const {
  auto& list = parent_ ? parent_->children_ : World::Get().roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index is the final position: moving A in [A, B, C] to 2 first leaves [B, C], then gives [B,
// C, A]. Values out of range are clamped to the first or last place.
void Node::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : World::Get().roots_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = std::move(list[static_cast<size_t>(cur)]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(self));
}

// Larger than any real index; the clamp in SetSiblingIndex turns it into the last one.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Follows names separated by '/' through direct children, taking the first match at each level.
// Inactive children are found, those marked for destruction are not. An empty path gives this
// node, a missing part gives null.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name == part && !ch->IsDestroying()) { next = ch.get(); break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(cur);
}

std::string Node::Path() const {
  std::string p = name;
  for (const Node* q = parent_; q; q = q->parent_) p = q->name + "/" + p;
  return p;
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  // Under an inactive ancestor the flag changes without any hook; it takes effect when that
  // ancestor is activated.
  if (was != now) PropagateActivation(now);
}

void Node::PropagateActivation(bool nowActive) {
  // Components may add children or toggle nodes from their hooks: iterate by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroying()) continue;
    if (nowActive) {
      // Awake runs once, on the first activation, and before the enable hook.
      if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
      // Checked again because Awake may have disabled or destroyed the component, or switched the
      // node off.
      if (c->enabled_ && !c->IsDestroying() && activeInHierarchy()) c->NotifyEnable();
    } else if (c->awoken_ && c->enabled_) {
      c->NotifyDisable();
    }
  }
  if (!nowActive && World::Get().hooks.routines) {
    // Deactivating an object stops its routines, as in the engines we mirror.
    extern void StopRoutinesOfNode(Node*);
    StopRoutinesOfNode(this);
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    Node* ch = children_[i].get();
    // Children switched off themselves do not change state. If a hook has toggled this node back
    // meanwhile, the nested call has already dealt with the children, so this pass leaves them
    // alone.
    if (ch->activeSelf_ && activeInHierarchy() == nowActive) ch->PropagateActivation(nowActive);
  }
}

// The owner is set and the component registered before Awake, so Awake can already use both. On an
// inactive node Awake waits for PropagateActivation.
void Node::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  World::Get().Register(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->IsDestroying() && activeInHierarchy()) raw->NotifyEnable();
  }
}

void Node::DontDestroyOnLoad() {
  // Only roots are checked for keepAlive_ when a scene unloads, so a child has to move to the top
  // first. It keeps its world position.
  if (parent_) SetParent(nullptr, true);
  keepAlive_ = true;
}

// ---------------------------------------------------------------- World

namespace {
World* g_world = nullptr;
}

World& World::Get() {
  if (!g_world) g_world = new World();
  return *g_world;
}

void World::Reset() {
  if (g_world) {
    World* w = g_world;
    // Free while still reachable: destructors of components may look the world up.
    while (!w->roots_.empty()) w->FreeNow(w->roots_.back().get());
    // Routines without an owner and every tween belong to the old world as well.
    extern void ResetRoutines();
    extern void ResetTweens();
    ResetRoutines();
    ResetTweens();
    // The frame's modules (input, routines, tweens, draw) stay installed in the new world.
    Hooks hooks = std::move(w->hooks);
    // Cleared before the delete, so a lookup from now on gets a fresh world and never the one
    // being torn down.
    g_world = nullptr;
    delete w;
    Get().hooks = std::move(hooks);
    return;
  }
  Get();
}

// The tree owns the node; the returned pointer is valid until the node is freed. A null parent
// makes it a root.
Node* World::CreateNode(std::string name, Node* parent) {
  auto n = std::make_unique<Node>(std::move(name));
  Node* raw = n.get();
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(n));
  return raw;
}

// Marks the node and queues it once; repeated calls and null do nothing. Descendants are not
// marked, which is why NodeDying looks up the parents.
void World::Destroy(Node* n) {
  if (!n || n->destroying_) return;
  n->destroying_ = true;
  pendingNodes_.push_back(n);
}

void World::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  c->destroying_ = true;
  pendingComponents_.push_back(c);
}

Node* World::FindNode(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_)
    if (r->name == head && !r->IsDestroying())
      return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
  return nullptr;
}

// Two lists with different lives: components_ serves the scene notification, updaters_ the
// per-frame pass, which some components leave early.
void World::Register(Component* c) {
  components_.push_back(c);
  updaters_.push_back(c);
}

// Entries are set to null, not erased, because RunUpdates or DoLoadScene may be walking these
// lists by index. A component that already left updaters_ is simply not found there.
void World::Unregister(Component* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) { *it = nullptr; componentsDirty_ = true; }
  auto u = std::find(updaters_.rbegin(), updaters_.rend(), c);
  if (u != updaters_.rend()) { *u = nullptr; updatersDirty_ = true; }
}

// A known name gets the new builder but keeps its place, so build indices stay the same.
void World::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& s : scenes_)
    if (s.first == name) { s.second = std::move(builder); return; }
  scenes_.emplace_back(name, std::move(builder));
}

// Only notes the name. The next Frame does the load, and a later call before then replaces the
// request.
void World::LoadScene(const std::string& name) { pendingScene_ = name; }

void World::LoadScene(int buildIndex) {
  if (buildIndex >= 0 && buildIndex < static_cast<int>(scenes_.size()))
    pendingScene_ = scenes_[static_cast<size_t>(buildIndex)].first;
  else
    DeviceLog::Error("Scene " + std::to_string(buildIndex) + " is not registered");
}

int World::SceneIndex(const std::string& name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].first == name) return static_cast<int>(i);
  return -1;
}

// Loads during the call, so nodes under roots that are not kept alive are already freed when it
// returns.
void World::LoadSceneImmediate(const std::string& name) { DoLoadScene(name); }

void World::DoLoadScene(const std::string& name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
  if (it == scenes_.end()) {
    DeviceLog::Error("Scene " + name + " is not registered; staying in " +
                     (activeScene_.empty() ? std::string("no scene") : activeScene_));
    return;
  }
  // Unload: everything but the kept-alive roots goes now. A teardown hook may make new objects
  // (a single-instance lookup that finds its manager already gone); they belong to the old scene
  // too and must not shadow the new scene's managers.
  for (int pass = 0; pass < 8; ++pass) {
    // The limit of eight passes ends the unload even if teardown hooks keep making new roots.
    bool freed = false;
    // Goes backwards and checks the size again, since a hook run by FreeNow can shorten the list.
    for (size_t i = roots_.size(); i-- > 0;)
      if (i < roots_.size() && !roots_[i]->keepAlive_) {
        FreeNow(roots_[i].get());
        freed = true;
      }
    if (!freed) break;
  }
  activeScene_ = name;
  SceneBuilder build = it->second;  // the builder may register scenes
  build(*this);
  // Walks by index because OnSceneLoaded may add components. Kept-alive components from earlier
  // scenes are told as well.
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && !c->IsDestroying() && c->awoken_) c->OnSceneLoaded(name);
}

void World::Frame(float unscaledDt) {
  // The frame begins before the load: what the new scene starts (routines, tweens) counts from
  // this frame and so waits for the next one, like anything started in Update.
  Time::unscaledDeltaTime = unscaledDt;
  // With timeScale 0 the scaled clock stands still while the unscaled ones run on.
  Time::deltaTime = unscaledDt * Time::timeScale;
  Time::unscaledTime += unscaledDt;
  Time::realtimeSinceStartup += unscaledDt;
  Time::time += Time::deltaTime;
  Time::frameCount++;
  if (!pendingScene_.empty()) {
    // Taken out before the load, so a LoadScene call from the builder or a hook is kept for the
    // next frame.
    std::string s = std::move(pendingScene_);
    pendingScene_.clear();
    DoLoadScene(s);
  }
  if (hooks.events) hooks.events();
  // Work posted only by other threads must run too, whether or not anyone installed the hook.
  if (hooks.dispatcher) hooks.dispatcher(); else MainThreadDispatcher::RunPending();
  RunUpdates();
  if (hooks.routines) hooks.routines();
  if (hooks.tweens) hooks.tweens();
  // After everything that may call Destroy and before drawing, so destroyed objects are no longer
  // in the tree when the frame is drawn.
  FlushDestroyed();
  if (hooks.draw) hooks.draw();
}

namespace {
// A node whose own or an ancestor's Destroy is pending is gone for the rest of the frame.
bool NodeDying(const Node* n) {
  for (; n; n = n->parent())
    if (n->IsDestroying()) return true;
  return false;
}
}  // namespace

void World::RunUpdates() {
  // Components created during this pass wait for the next frame, as Start does elsewhere.
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (!c || c->IsDestroying() || !c->enabled_ || !c->awoken_ || !c->node_->activeInHierarchy()) continue;
    if (NodeDying(c->node_)) continue;
    // Start runs once, directly before the first Update and in the same frame.
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      // Start may have removed or disabled the component. The slot is compared first: Unregister
      // has set it to null if the component was freed, and then c must not be touched.
      if (updaters_[i] != c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
    }
    c->Update();
    if (c->noUpdate_ && updaters_[i] == c) {
      // Leaves the update list only; components_ still holds it, so OnSceneLoaded reaches it.
      updaters_[i] = nullptr;
      updatersDirty_ = true;
    }
  }
  // Swept after the loop, because erasing earlier would shift entries under the index.
  if (updatersDirty_) {
    updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
    updatersDirty_ = false;
  }
}

void World::FreeNow(Node* n) {
  // OnDestroy for the whole subtree first, then free it in one go.
  std::function<void(Node*)> notify = [&](Node* x) {
    // Children come before their parent, so a parent's OnDestroy runs after those of its whole
    // subtree.
    for (auto& ch : x->children_) notify(ch.get());
    for (auto& c : x->components_) {
      // A component that was enabled and active is disabled before it is destroyed.
      c->destroying_ = true;
      c->NotifyDisable();
      if (c->awoken_) c->OnDestroy();
      // Must happen before the memory goes, or the world's lists would keep a dangling pointer.
      Unregister(c.get());
    }
    x->destroying_ = true;
  };
  notify(n);
  extern void StopRoutinesOfNode(Node*);
  StopRoutinesOfNode(n);
  auto self = n->Detach();  // freed here
}

void World::FlushDestroyed() {
  // Destroys may cascade (OnDestroy destroying others): loop until stable.
  while (!pendingComponents_.empty() || !pendingNodes_.empty()) {
    // Moved out first, so a hook that calls Destroy fills the emptied list for the next round and
    // does not disturb this loop. Components go before nodes: one queued along with its node is
    // already gone when FreeNow runs, and its OnDestroy is not called twice.
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      // Kept because erasing from the owner's list frees c.
      Node* owner = c->node_;
      extern void StopAllRoutines(Component*);
      c->NotifyDisable();
      StopAllRoutines(c);
      if (c->awoken_) c->OnDestroy();
      Unregister(c);
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; }), list.end());
    }
    auto nodes = std::move(pendingNodes_);
    pendingNodes_.clear();
    for (auto& r : nodes)
      if (Node* n = r.get()) FreeNow(n);
  }
  if (componentsDirty_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    componentsDirty_ = false;
  }
}

}  // namespace wk
