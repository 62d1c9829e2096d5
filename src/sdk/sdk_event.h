// The notifications an outside SDK raises: a list of listeners that game code adds itself to and
// takes itself off again. Must not depend on the game.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace whiskers::sdk {

template <class... Args>
class SdkEvent {
 public:
  using Listener = std::function<void(Args...)>;
  /// Returns an id for Remove.
  int Add(Listener fn) {
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
  }
  void Remove(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
  }
  void Clear() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  /// Calls every listener present now, in the order added. A listener may add or remove others.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 1;
};

}  // namespace whiskers::sdk
