// Live instances of a component type in creation order, kept as they are made and freed, so
// that finding the main camera, the canvases or the colliders under a tap walks only those
// instead of every component. Main thread only. Free of SDL.
#pragma once
#include <algorithm>
#include <vector>

namespace wk {

template <class T>
class ComponentRegistry {
 public:
  /// Every live instance (active or not, destroying or not), oldest first.
  static const std::vector<T*>& All() { return List(); }
  static void Add(T* t) { List().push_back(t); }
  static void Remove(T* t) {
    auto& l = List();
    if (auto it = std::find(l.rbegin(), l.rend(), t); it != l.rend()) l.erase(std::next(it).base());
  }

 private:
  static std::vector<T*>& List() {
    static auto* list = new std::vector<T*>();
    return *list;
  }
};

}  // namespace wk
