/*
 * Runs coroutines as tasks kept in one static list. StartRoutine wraps a coroutine in a task and
 * resumes it up to its first wait; each co_await stores the suspended frame and its condition
 * through SetWait, and StepRoutines tests that condition in later frames and resumes the frame.
 * Stopping goes through Finish, which destroys the frames but leaves the task in the list.
 * Finished tasks are erased at the end of a StepRoutines pass, so loops that can run routine code
 * walk the list by index and hold their own shared_ptr.
 */
#include "engine/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/time.h"

namespace wk {

namespace detail {

enum class WaitKind { None, Frame, Seconds, Realtime, Until, While };

// One started routine: the outermost coroutine frame, the innermost one that is suspended (the
// one to resume), and what it waits for. Sub-routines share their caller's task.
struct RoutineTask {
  coro::coroutine_handle<> root;
  coro::coroutine_handle<> leaf;
  Ref<Component> owner;
  // Tells a routine started without an owner from one whose owner has since been freed; `owner` is
  // null in both cases.
  bool hasOwner = false;
  // Copied at the start so that an error can still be logged after the owner is gone.
  std::string ownerName;
  WaitKind wait = WaitKind::None;
  double remaining = 0;
  long waitFrame = 0;
  std::function<bool()> pred;
  bool running = false;
  bool done = false;      // the outermost routine returned
  bool finished = false;  // done or stopped; the frames are gone
  bool stopRequested = false;
  std::exception_ptr error;

  // Clears `root` before destroying it, so a nested call finds nothing to destroy twice. The empty
  // `leaf` then makes Resume return at once.
  void DestroyFrames() {
    // Destroying the outer frame destroys the sub-routines it awaits (they are temporaries in it).
    if (auto r = std::exchange(root, {})) r.destroy();
    leaf = {};
  }
};

}  // namespace detail

namespace {

using detail::RoutineTask;
using detail::WaitKind;

// Frame times accumulate in float; without a little slack 3 frames of 1/60 s could fall short of
// 0.05 s and cost a fourth frame.
constexpr double kTimeSlack = 1e-5;

std::vector<std::shared_ptr<RoutineTask>>& Tasks() {
  static std::vector<std::shared_ptr<RoutineTask>> tasks;
  return tasks;
}

// A hook that is already set is kept; only an empty one is filled.
void EnsureInstalled() {
  auto& hook = World::Get().hooks.routines;
  if (!hook) hook = [] { StepRoutines(); };
}

// Ends a task once. `finished` is set before the frames go, because destructors of their locals
// may stop routines again and must find this one already ended.
void Finish(RoutineTask& t) {
  if (t.finished) return;
  // A frame must not be destroyed while its code is executing. Resume sees the request as soon as
  // the coroutine has suspended.
  if (t.running) {  // stopped from inside itself: end it once it suspends
    t.stopRequested = true;
    return;
  }
  t.finished = true;
  t.pred = nullptr;
  t.DestroyFrames();
}

// Needs `error` to be set: rethrowing is the way to reach the message, and a null exception_ptr
// may not be rethrown.
void LogError(const RoutineTask& t) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(t.error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "Routine of %s stopped by an exception: %s\n",
               t.ownerName.empty() ? "no owner" : t.ownerName.c_str(), what.c_str());
}

// The caller must hold its own shared_ptr, since the list may change while the routine runs.
void Resume(const std::shared_ptr<RoutineTask>& t) {
  if (t->finished || !t->leaf) return;
  t->wait = WaitKind::None;
  t->running = true;
  t->leaf.resume();
  t->running = false;
  if (t->error) LogError(*t);
  // Control is back here, so the coroutine is suspended at a wait or at its end and its frames can
  // be destroyed.
  if (t->error || t->done || t->stopRequested) Finish(*t);
}

// Valid only after StartRoutine or Routine::Awaiter has put the task into the promise.
RoutineTask& TaskOf(Routine::Handle h) { return *h.promise().task; }

// Makes `h`, possibly a sub-routine deep inside the task, the frame to resume. The frame number
// recorded here makes even a wait of zero seconds last until a later frame.
void SetWait(Routine::Handle h, WaitKind kind, double seconds = 0, std::function<bool()> pred = {}) {
  RoutineTask& t = TaskOf(h);
  t.leaf = h;
  t.wait = kind;
  t.remaining = seconds;
  t.pred = std::move(pred);
  t.waitFrame = Time::frameCount;
}

// True when `node` is the owner's own node or one of its ancestors.
bool OwnedBy(const RoutineTask& t, const Node* node) {
  Component* c = t.owner.get();
  for (const Node* n = c ? c->node() : nullptr; n; n = n->parent())
    if (n == node) return true;
  return false;
}

bool OwnerDying(const RoutineTask& t) {
  Component* c = t.owner.get();
  if (!c || c->IsDestroying()) return true;
  for (const Node* n = c->node(); n; n = n->parent())
    if (n->IsDestroying()) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- Routine

Routine Routine::promise_type::get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }

// Keeps the exception for Resume to log. It also tells FinalAwaiter not to go on with the caller.
void Routine::promise_type::unhandled_exception() noexcept {
  if (task) task->error = std::current_exception();
}

// A sub-routine that ended well hands control straight to its caller, within the same frame. After
// an exception the no-op coroutine returns control to Resume, which ends the whole task, so a
// caller's try block does not see a sub-routine's exception. An outermost routine only marks
// itself done, and Resume then destroys it.
coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  RoutineTask* t = p.task;
  if (p.continuation) {
    if (t && !t->error) {
      t->leaf = p.continuation;
      return p.continuation;
    }
  } else if (t) {
    t->done = true;
  }
  return coro::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

// Frees a coroutine that was not started, or a sub-routine held by its caller's frame.
// StartRoutine has released the handle of a started one.
Routine::~Routine() {
  if (h_) h_.destroy();
}

// The child joins the caller's task and starts in this same resume call. Its first wait therefore
// suspends the whole chain.
coro::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  RoutineTask* t = parent.promise().task;
  child.promise().task = t;
  child.promise().continuation = parent;
  if (t) t->leaf = child;
  return child;
}

// ---------------------------------------------------------------- awaitables

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::Seconds, seconds); }
void WaitRealtime::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::Realtime, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::Frame); }
void WaitUntil::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::Until, 0, pred); }
void WaitWhile::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::While, 0, pred); }

bool RoutineHandle::IsRunning() const {
  auto t = task_.lock();
  return t && !t->finished;
}

// The weak pointer keeps the awaited task from being held alive by its waiter. Ending normally,
// being stopped and failing all let the waiter go on.
void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
  SetWait(h, WaitKind::Until, 0, [w = task_] {
    auto t = w.lock();
    return !t || t->finished;
  });
}

// ---------------------------------------------------------------- scheduling

RoutineHandle StartRoutine(Component* owner, Routine routine) {
  EnsureInstalled();
  if (!routine.valid()) return {};
  // Returning here destroys the unstarted coroutine along with the `routine` parameter.
  if (owner && (!owner->node() || !owner->node()->activeInHierarchy())) {
    std::fprintf(stderr, "Routine of %s not started: its node is inactive\n", owner->TypeName().c_str());
    return {};
  }
  auto t = std::make_shared<RoutineTask>();
  Routine::Handle h = routine.Release();
  h.promise().task = t.get();
  t->root = h;
  t->leaf = h;
  t->owner = owner;
  t->hasOwner = owner != nullptr;
  if (owner) t->ownerName = owner->TypeName();
  // Listed before its first part runs, so a StopAllRoutines call from inside that part already
  // finds it.
  Tasks().push_back(t);
  Resume(t);
  RoutineHandle handle;
  handle.task_ = t;
  return handle;
}

void StopRoutine(RoutineHandle& handle) {
  if (auto t = handle.task_.lock()) Finish(*t);
  handle.task_.reset();
}

// A null owner selects the routines started without one, not every routine.
void StopAllRoutines(Component* owner) {
  auto& tasks = Tasks();
  for (size_t i = 0; i < tasks.size(); ++i) {
    auto t = tasks[i];
    if (t->finished) continue;
    if (owner ? t->owner.get() == owner : !t->hasOwner) Finish(*t);
  }
}

void StopRoutinesOfNode(Node* node) {
  if (!node) return;
  auto& tasks = Tasks();
  for (size_t i = 0; i < tasks.size(); ++i) {
    auto t = tasks[i];
    // Routines whose owner has already been freed are stopped as well, whichever node was passed.
    if (!t->finished && t->hasOwner && (!t->owner || OwnedBy(*t, node))) Finish(*t);
  }
}

int RunningRoutineCount(const Component* owner) {
  int n = 0;
  for (auto& t : Tasks())
    if (!t->finished && (!owner || t->owner.get() == owner)) ++n;
  return n;
}

void StepRoutines() {
  auto& tasks = Tasks();
  // Routines started during this pass wait at least until the next frame anyway.
  const size_t n = tasks.size();
  // The second bound matters when a resumed routine causes the list to be emptied during the pass.
  for (size_t i = 0; i < n && i < tasks.size(); ++i) {
    std::shared_ptr<RoutineTask> t = tasks[i];
    if (t->finished || t->running) continue;
    if (t->hasOwner && !t->owner) {  // owner freed without telling us
      Finish(*t);
      continue;
    }
    // A wait begun in frame 10 is first tested in frame 11, which also keeps a routine from being
    // resumed twice in one pass.
    if (Time::frameCount <= t->waitFrame) continue;
    // An owner whose Destroy is pending is gone for the rest of the frame; the end of the frame
    // stops its routines.
    if (t->hasOwner && OwnerDying(*t)) continue;
    bool ready = false;
    try {
      switch (t->wait) {
        case WaitKind::None:
        case WaitKind::Frame: ready = true; break;
        case WaitKind::Seconds:
          // At 1/60 s per frame a 0.02 s wait has about 0.0033 s left after one frame and ends on
          // the second. The overshoot is not carried into the next wait.
          t->remaining -= Time::deltaTime;
          ready = t->remaining <= kTimeSlack;
          break;
        case WaitKind::Realtime:
          t->remaining -= Time::unscaledDeltaTime;
          ready = t->remaining <= kTimeSlack;
          break;
        // An empty predicate counts as fulfilled, here and for While, so the routine is not stuck
        // for good.
        case WaitKind::Until: ready = !t->pred || t->pred(); break;
        case WaitKind::While: ready = !t->pred || !t->pred(); break;
      }
    } catch (...) {
      // A throwing predicate ends its routine just as an exception in the routine's body would.
      t->error = std::current_exception();
      LogError(*t);
      Finish(*t);
      continue;
    }
    if (ready) Resume(t);
  }
  tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](auto& t) { return t->finished; }), tasks.end());
}

void InstallRoutines() { EnsureInstalled(); }

// Called by World::Reset once every node is gone: routines without an owner go too.
void ResetRoutines() {
  auto tasks = std::move(Tasks());
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. Code run by the
  // destructors below then sees a list without the old tasks.
  Tasks().clear();
  for (auto& t : tasks) {
    t->running = false;
    Finish(*t);
  }
}

}  // namespace wk
