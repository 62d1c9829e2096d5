// The object model: nodes with a transform, components on nodes, safe references,
// and the world that owns them and runs the frame.
// Must not depend on SDL or on the game.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.h"

namespace wk {

class Node;
class Component;
class World;

/// Base of everything that can be destroyed and referred to by Ref<T>.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  std::weak_ptr<char> LifeToken() const { return life_; }
  /// True once Destroy has been asked for (the object itself lives until the end of the frame).
  bool IsDestroying() const { return destroying_; }

 private:
  friend class World;
  friend class Node;
  std::shared_ptr<char> life_;
  bool destroying_ = false;
};

/// A reference that compares equal to null once its object has been freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : ptr_(p) {   // NOLINT
    if (p) life_ = static_cast<const Object*>(p)->LifeToken();
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

/// Demangled class name without namespaces ("whiskers::PopupWin" -> "PopupWin").
std::string ShortTypeName(const std::type_info& t);

/// Behaviour attached to a node. Override the hooks you need.
class Component : public Object {
 public:
  Node* node() const { return node_; }
  World& world() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  std::string TypeName() const { return ShortTypeName(typeid(*this)); }
  /// Rank among all components ever made: what "creation order" means for drawing and lookups.
  uint64_t creationOrder() const { return creationOrder_; }

  /// Creation step: when the node is first active in the hierarchy.
  virtual void Awake() {}
  /// Before the first Update of this component.
  virtual void Start() {}
  /// Once per frame while active and enabled (frame step 3).
  virtual void Update() { noUpdate_ = true; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// Called after a scene load finished building (keep-alive objects included).
  virtual void OnSceneLoaded(const std::string& /*scene*/) {}

  /// A tap went down / up on a collider of this node (world input; UI in front takes it first).
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
  /// The app is going to the background (true) or coming back (false); quitting.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() : creationOrder_(++nextCreationOrder_) {}

 private:
  friend class Node;
  friend class World;
  static inline uint64_t nextCreationOrder_ = 0;
  uint64_t creationOrder_;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // Its class has no Update of its own (the base one ran): the frame passes it by.
  bool noUpdate_ = false;
  // OnEnable ran without a matching OnDisable yet; keeps the pair balanced through destroys.
  bool enabledNotified_ = false;
  void NotifyEnable() { enabledNotified_ = true; OnEnable(); }
  void NotifyDisable() {
    if (!enabledNotified_) return;
    enabledNotified_ = false;
    OnDisable();
  }
};

/// A node of the scene tree: transform, children, components, active flag.
class Node : public Object {
 public:
  explicit Node(std::string name) : name(std::move(name)) {}
  ~Node() override;

  std::string name;
  /// Position relative to the parent (world units in the world, canvas units under a canvas).
  Vec3 localPosition;
  /// Degrees about the screen axis, counter-clockwise.
  float localRotation = 0;
  Vec2 localScale{1, 1};
  /// Free tag for renderers and input (for example "the canvas this node belongs to").
  int layer = 0;

  // --- transform ---
  Vec3 position() const;                  ///< world position
  void SetPosition(Vec3 world);
  float rotation() const;                 ///< world rotation, degrees
  void SetRotation(float worldDeg);
  Vec2 lossyScale() const;
  Vec2 TransformPoint(Vec2 local) const;  ///< local point -> world (or canvas) point
  Vec2 InverseTransformPoint(Vec2 world) const;
  Vec2 TransformVector(Vec2 local) const;

  // --- tree ---
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int i) const { return children_[static_cast<size_t>(i)].get(); }
  /// Moves this node under p (nullptr: to the root). worldPositionStays keeps its world transform.
  void SetParent(Node* p, bool worldPositionStays = true);
  Node* CreateChild(std::string childName);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// Child by name, or a path of names separated by '/'.
  Node* Find(std::string_view path) const;
  /// Names from the root down to this node, joined by '/'.
  std::string Path() const;

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  World& world() const;
  /// Survives scene loads (moved to the root first).
  void DontDestroyOnLoad();
  bool keepAlive() const { return keepAlive_; }

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActivation(bool nowActive);
  std::unique_ptr<Node> Detach();

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool keepAlive_ = false;
};

/// Owns every node, runs the per-frame updates, the deferred destroys and the scene loads.
/// There is one world per process; tests reset it.
class World {
 public:
  static World& Get();
  /// Destroys everything at once and starts empty (tests, shutdown).
  static void Reset();

  Node* CreateNode(std::string name, Node* parent = nullptr);
  /// Deferred to the end of the frame.
  void Destroy(Node* n);
  void Destroy(Component* c);
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  Node* FindNode(std::string_view path) const;  ///< "Root/Child/..."

  /// First active component of type T in the world, in creation order.
  template <class T>
  T* FindComponent() const {
    for (Component* c : components_)
      if (c && !c->IsDestroying())
        if (auto* t = dynamic_cast<T*>(c); t && c->node()->activeInHierarchy()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->IsDestroying())
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->node()->activeInHierarchy()))
          out.push_back(t);
    return out;
  }
  /// Every live component in creation order (may hold nulls during a frame).
  const std::vector<Component*>& allComponents() const { return components_; }

  // --- scenes ---
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  /// Carried out at the start of the next frame.
  void LoadScene(const std::string& name);
  /// Loads now (start-up, tests).
  void LoadSceneImmediate(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  /// Index of scenes in registration order ("build index").
  int SceneIndex(const std::string& name) const;
  void LoadScene(int buildIndex);

  // --- frame ---
  /// Hooks the frame calls in order; set by the app and the engine's modules.
  struct Hooks {
    std::function<void()> events;          // 1. platform events (input, lifecycle)
    std::function<void()> dispatcher;      // 2. work posted from other threads (run even when unset)
    std::function<void()> routines;        // 4. routines whose wait is over
    std::function<void()> tweens;          // 5. tweens and delayed calls
    std::function<void()> draw;            // 7. draw
  };
  Hooks hooks;
  /// Runs one frame of dt seconds of real time (game time is scaled by Time::timeScale).
  void Frame(float unscaledDt);

  /// Called by Node when a component attaches.
  void Register(Component* c);
  void Unregister(Component* c);

 private:
  World() = default;
  void DoLoadScene(const std::string& name);
  void RunUpdates();
  void FlushDestroyed();
  void FreeNow(Node* n);

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> components_;
  bool componentsDirty_ = false;
  // The components a frame updates, in creation order: those whose class has no Update of its
  // own leave after their first, so a frame does not even touch them.
  std::vector<Component*> updaters_;
  bool updatersDirty_ = false;
  std::vector<Ref<Node>> pendingNodes_;
  std::vector<Ref<Component>> pendingComponents_;
  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  friend class Node;
};

inline World& Component::world() const { return World::Get(); }
inline World& Node::world() const { return World::Get(); }

/// Shorthands in the engine's style.
inline void Destroy(Node* n) { if (n) World::Get().Destroy(n); }
inline void Destroy(Component* c) { if (c) World::Get().Destroy(c); }

}  // namespace wk
