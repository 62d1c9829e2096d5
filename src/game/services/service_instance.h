// The services' own single-instance rule (not the shared single-instance base): the first
// component of its kind stores itself in its static `instance` and its object survives scene
// changes; a later one destroys its own object. Free of SDL.
#pragma once
#include "engine/object.h"

namespace whiskers {

/// Call from Awake. True when `self` is now the instance; false when another one already is,
/// and `self`'s object is being destroyed.
template <class T>
bool ClaimInstance(wk::Ref<T>& instance, T* self) {
  if (T* cur = instance.get(); cur && cur != self && !cur->IsDestroying() && !cur->node()->IsDestroying()) {
    wk::Destroy(static_cast<wk::Component*>(self));
    wk::Destroy(self->node());
    return false;
  }
  instance = self;
  // The object it sits on is kept (the services object: its root).
  wk::Node* root = self->node();
  while (root->parent()) root = root->parent();
  root->DontDestroyOnLoad();
  return true;
}

}  // namespace whiskers
