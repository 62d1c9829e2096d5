// The loading curtain that covers every change of screen: StartLoading(first, second) slides
// in, runs `first` while the screen is covered, slides out and runs `second`.
//
// First, thin form: both actions run at once, in order (no curtain yet). The curtain's slide,
// text cycle and cat come with the screens.
#pragma once
#include <functional>

#include "engine/singleton.h"

namespace whiskers {

class Loading : public wk::Singleton<Loading> {
 public:
  /// Seconds of each slide.
  float duration = 1;
  /// Seconds between covering the screen and running `first`.
  float delay = 0;
  bool isLoading = false;

  /// Either action may be empty.
  void StartLoading(std::function<void()> action1, std::function<void()> action2);

  /// Curtain runs started.
  int runCount() const { return runCount_; }

 private:
  int runCount_ = 0;
};

}  // namespace whiskers
