// Thin curtain: the two halves run at once, in order.
#include "game/screens/loading.h"

namespace whiskers {

void Loading::StartLoading(std::function<void()> action1, std::function<void()> action2) {
  ++runCount_;
  isLoading = true;
  if (action1) action1();
  isLoading = false;
  if (action2) action2();
}

}  // namespace whiskers
