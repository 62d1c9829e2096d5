// Work done ahead of need, a little each frame: the art is painted while the start-up screen
// shows, so no later frame stalls on it. Jobs run on the main thread in the order queued.
// Free of SDL.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace wk {

class Texture;

class Warmup {
 public:
  static void Add(std::function<void()> job);
  /// Runs queued jobs until `budgetMs` of this thread's CPU time went into them, at least one
  /// when the budget is above 0 (a job is never cut: the last one may end past the budget);
  /// returns how many ran.
  static int Run(double budgetMs);
  /// Runs every queued job now.
  static void Finish();
  static size_t pending();
  /// Drops the queue (tests).
  static void Clear();
  /// Set by a renderer with a window: every texture a job makes is then uploaded by a job of
  /// its own right after (so its CPU copy goes early and the first frame uploads nothing).
  static void SetUploader(std::function<void(const std::shared_ptr<Texture>&)> upload);
};

}  // namespace wk
