// Routines: C++20 coroutines owned by a component, resumed once per frame (frame step 4) when
// what they wait for is over. Game code writes them as member functions:
//
//   wk::Routine Worm::MoveStep() { co_await wk::WaitSeconds{0.02f}; ... }
//   _step = wk::StartRoutine(this, MoveStep());
//
// A routine stops without being resumed again when its owner is destroyed (from the moment
// Destroy is asked for) or its owner's node leaves the active hierarchy. Must not depend on SDL or on the game.
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/object.h"

// The web build's libc++ has coroutines only under their pre-standard name.
#if __has_include(<coroutine>)
#include <coroutine>
namespace wk {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace wk {
namespace coro = std::experimental;
}
#endif

namespace wk {

namespace detail {
struct RoutineTask;
}
class RoutineHandle;

/// A resumable routine. Nothing runs until it is started with StartRoutine or co_awaited by a
/// running routine (then it runs as a sub-routine to its end before the caller goes on).
/// An exception escaping a routine is written to stderr and stops the whole routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::RoutineTask* task = nullptr;   // the started routine this frame belongs to
    coro::coroutine_handle<> continuation;  // the caller when run as a sub-routine

    Routine get_return_object() noexcept;
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }

  /// `co_await Sub()` inside a routine: runs Sub at once until it first waits, and continues the
  /// caller when Sub has ended.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return Awaiter{h_}; }

 private:
  friend struct detail::RoutineTask;
  friend class RoutineHandle;
  friend RoutineHandle StartRoutine(Component*, Routine);
  Handle Release() { return std::exchange(h_, {}); }
  Handle h_;
};

/// Waits this many seconds of game time (Time::deltaTime, so timeScale 0 holds it).
/// Never resumes in the frame it started waiting: at least one frame always passes.
struct WaitSeconds {
  double seconds = 0;
  template <class T>
    requires std::is_arithmetic_v<T>
  explicit WaitSeconds(T s) : seconds(static_cast<double>(s)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits this many seconds of real time (Time::unscaledDeltaTime), at least one frame.
struct WaitRealtime {
  double seconds = 0;
  template <class T>
    requires std::is_arithmetic_v<T>
  explicit WaitRealtime(T s) : seconds(static_cast<double>(s)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the first later frame in which pred() is true (checked once per frame, from the
/// next frame on, so a true condition still costs one frame, like every wait).
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Resumes in the first later frame in which pred() is false.
struct WaitWhile {
  std::function<bool()> pred;
  explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// A started routine. Empty, finished and stopped handles are all "not running".
/// `co_await handle` inside another routine waits (frame by frame) until it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(std::nullptr_t) {}  // NOLINT
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle& o) const { return !task_.owner_before(o.task_) && !o.task_.owner_before(task_); }

  bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  friend RoutineHandle StartRoutine(Component*, Routine);
  friend void StopRoutine(RoutineHandle&);
  std::weak_ptr<detail::RoutineTask> task_;
};

/// Starts a routine owned by owner and runs it at once up to its first wait (so a routine started
/// in Update has done its first part before StartRoutine returns). owner may be nullptr: then only
/// StopRoutine ends it early. Starting on an owner whose node is not active in the hierarchy does
/// nothing (and logs to stderr), since such a routine would be stopped right away.
RoutineHandle StartRoutine(Component* owner, Routine routine);
/// Stops the routine without resuming it again and empties the handle. A routine may stop itself:
/// it then runs on until its next wait. Safe on empty or finished handles.
void StopRoutine(RoutineHandle& handle);
/// Stops every routine of owner.
void StopAllRoutines(Component* owner);
/// Stops the routines of every component on node and below it (the object model calls this when a
/// node is deactivated or destroyed).
void StopRoutinesOfNode(Node* node);
/// Number of running routines of owner (nullptr: of all owners together).
int RunningRoutineCount(const Component* owner = nullptr);

/// Resumes the routines whose wait is over. This is hooks.routines; tests may call it directly.
void StepRoutines();
/// Puts StepRoutines into World::Get().hooks.routines. StartRoutine does it by itself; after
/// World::Reset the first StartRoutine installs again and drops routines of the old world.
void InstallRoutines();
/// Stops every routine, ownerless ones too (World::Reset calls it).
void ResetRoutines();

}  // namespace wk
