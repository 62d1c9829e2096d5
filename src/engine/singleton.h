// Single-instance components: the base of the managers that exist once and are reached from
// anywhere through T::instance().
//
//   class UIManager : public wk::Singleton<UIManager> { ... };
//   UIManager::instance()->ShowHome();
//
// The first component of type T to be activated registers itself; a later one destroys its own
// node. With keepAlive the registered component's node survives scene loads. Derived classes do
// not replace Awake; one that must calls Singleton<T>::Awake() first and returns unless
// isRegistered().
// Must not depend on SDL or on the game.
#pragma once
#include "engine/object.h"

namespace wk {

template <class T>
class Singleton : public Component {
 public:
  /// The registered component; else the first active one in the world that is not being
  /// destroyed; else a new one on a new root node named after T ("UIManager"). Never null.
  static T* instance() {
    if (T* cur = Current()) return cur;
    // A component whose object is being destroyed is none here too, or the lookup would hand
    // out the one that was just let go.
    for (T* found : World::Get().FindComponents<T>())
      if (!Dying(found)) {
        _instance = found;
        return found;
      }
    Node* n = World::Get().CreateNode(ShortTypeName(typeid(T)));
    T* made = n->AddComponent<T>();  // its Awake registers it
    if (!Current()) _instance = made;
    return made;
  }
  static T* Instance() { return instance(); }
  /// True while a registered component exists (one that Destroy was called on counts as gone).
  static bool isInstanceAlive() { return Current() != nullptr; }

  /// Set by the scene: the registered component's node survives scene loads. Read when the
  /// component is first activated; to set it later, use SetKeepAlive.
  bool keepAlive = false;
  void SetKeepAlive(bool keep) {
    keepAlive = keep;
    if (keep && node() && Current() == static_cast<T*>(this)) node()->DontDestroyOnLoad();
  }

  /// This component is the registered one (false for a late duplicate, whose node is going).
  /// A derived Awake calls Singleton<T>::Awake() first and stops when this is false.
  bool isRegistered() const { return Current() == static_cast<const T*>(this); }

  /// The creation step: keeps the first component of type T, destroys the node of any later one.
  void Awake() override {
    T* self = static_cast<T*>(this);
    T* cur = Current();
    if (cur && cur != self) {
      // The whole object goes; marking the component too keeps its OnEnable/Start/Update from
      // running in the frame that is left.
      World::Get().Destroy(static_cast<Component*>(this));
      World::Get().Destroy(node());
      return;
    }
    _instance = self;
    if (keepAlive) node()->DontDestroyOnLoad();
  }

 protected:
  Singleton() = default;

 private:
  // A component whose Destroy (or its node's, or an ancestor's) was asked for is already none.
  static bool Dying(const T* p) {
    if (p->IsDestroying()) return true;
    for (const Node* n = p->node(); n; n = n->parent())
      if (n->IsDestroying()) return true;
    return false;
  }
  static T* Current() {
    T* p = _instance.get();
    return p && !Dying(p) ? p : nullptr;
  }
  static inline Ref<T> _instance;
};

}  // namespace wk
