// Work handed from other threads to the main thread, run at frame step 2.
// Must not depend on SDL or on the game.
#pragma once
#include <cstddef>
#include <functional>

namespace wk {

class MainThreadDispatcher {
 public:
  /// Queues `fn` for the main thread. Safe from any thread. A Post from the main thread also
  /// installs the dispatcher into the frame if it is not there yet.
  static void Post(std::function<void()> fn);
  /// Runs what was queued before this call, in posting order (work posted meanwhile waits for the
  /// next call). A task that throws is logged and the others still run. Main thread only.
  static void RunPending();
  /// Number of queued tasks.
  static size_t Pending();
  /// Drops queued tasks without running them (tests, shutdown).
  static void Clear();
  /// Puts RunPending into World::Get().hooks.dispatcher (idempotent; call again after World::Reset).
  static void Install();
  /// True on the thread that loaded the engine (the one running the frame).
  static bool IsMainThread();
};

}  // namespace wk
