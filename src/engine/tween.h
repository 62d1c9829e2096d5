// Tweens: values animated over time with easing curves, loops, delays and callbacks, plus
// real-time delayed calls and small sequences. Stepped once per frame (frame step 5).
//
//   wk::DOScale(node, {1.2f, 1.2f}, 0.3f)->SetEase(wk::Ease::OutBack)->OnComplete([] { ... });
//   wk::DelayedCall(1.1f, [this] { Hide(); });   // real time by default
//
// A tween starts counting in the frame after the one it was made in and captures its start value
// when its delay is over. A tween whose target object has been freed stops silently (no
// OnComplete). Must not depend on SDL or on the game.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wk {

/// The standard easing curves (Penner): back overshoot 1.70158, elastic period 0.3 (0.45 in-out).
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};
/// Eased progress for t in 0..1 (t is clamped); 0 and 1 map exactly to 0 and 1. Back and elastic
/// curves overshoot in between.
float Evaluate(Ease ease, float t);
/// Name as written in this enum ("OutBack"); "" for an unknown value.
const char* EaseName(Ease ease);

enum class LoopType { Restart, Yoyo };
/// Fast: the shorter way round (never more than 180 degrees); FastBeyond360: exactly to - from.
enum class RotateMode { Fast, FastBeyond360 };

class Tween;
class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

/// Shared ownership of a tween; behaves like std::shared_ptr<Tween>, and also converts from the
/// Tween* the chained setters return, so `TweenPtr t = DOMove(...)->SetEase(...);` works.
class TweenPtr {
 public:
  TweenPtr() = default;
  TweenPtr(std::nullptr_t) {}  // NOLINT
  template <class T>
    requires std::is_base_of_v<Tween, T>
  TweenPtr(std::shared_ptr<T> p) : p_(std::move(p)) {}  // NOLINT
  TweenPtr(Tween* t);                                    // NOLINT
  Tween* get() const { return p_.get(); }
  Tween* operator->() const { return p_.get(); }
  Tween& operator*() const { return *p_; }
  explicit operator bool() const { return static_cast<bool>(p_); }
  operator std::shared_ptr<Tween>() const { return p_; }  // NOLINT
  void reset() { p_.reset(); }
  bool operator==(const TweenPtr& o) const { return p_ == o.p_; }
  bool operator==(std::nullptr_t) const { return !p_; }

 private:
  std::shared_ptr<Tween> p_;
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  /// Easing of tweens that do not set one (sequences use Linear).
  static inline Ease defaultEase = Ease::OutQuad;

  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween* SetEase(Ease ease);
  /// loops: how many times to play (1 = once; -1 = without end). Yoyo plays every second loop
  /// backwards, so 2 Yoyo loops go there and back.
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds to wait before the first loop (same clock as the tween).
  Tween* SetDelay(float seconds);
  /// true: advance by real time (Time::unscaledDeltaTime), unaffected by timeScale.
  Tween* SetUpdate(bool unscaledTime);
  /// Called once when the last loop ends (never for infinite loops, never when killed).
  Tween* OnComplete(std::function<void()> fn);
  /// Called after every step that applied a value.
  Tween* OnUpdate(std::function<void()> fn);
  /// Called at the end of every loop.
  Tween* OnStepComplete(std::function<void()> fn);
  /// The key DOKill uses. An Object target is also a lifetime link: freeing it kills the tween.
  Tween* SetTarget(const Object* target);
  Tween* SetTarget(const void* target);
  Tween* SetTarget(std::nullptr_t);
  /// Kills the tween silently when o is freed, without changing the target.
  Tween* SetLink(const Object* o);

  /// Stops the tween; with complete=true it first jumps to the end (OnComplete runs).
  void Kill(bool complete = false);
  /// Jumps to the end value and runs OnComplete; no effect on infinite loops or ended tweens.
  void Complete();
  void Pause();
  void Play();
  /// Not killed and not yet ended.
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const { return complete_; }
  /// One loop (includeLoops=false) or all loops plus delay; -1 for infinite loops.
  float Duration(bool includeLoops = true) const;
  /// Seconds advanced so far, delay included.
  float Elapsed() const { return static_cast<float>(elapsed_); }
  const void* target() const { return target_; }
  Ease ease() const { return ease_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  float delay() const { return delay_; }
  bool isUnscaled() const { return unscaled_; }

 protected:
  explicit Tween(float duration);
  /// When the delay is over, before the first value: capture start values.
  virtual void Startup() {}
  /// Apply the value at eased progress e (may lie outside 0..1 for back and elastic curves).
  virtual void Apply(float /*e*/) {}
  /// Plays loop `loop` at raw progress t (0..1); sequences replace this.
  virtual void ApplyLoop(int loop, double t);
  /// False when what the tween changes is gone.
  virtual bool TargetAlive() const { return true; }
  virtual void OnKilled() {}
  /// Registers a new tween with the stepper (factories call this).
  static void Register(const std::shared_ptr<Tween>& t);

  float duration_ = 0;

 private:
  friend class Sequence;
  friend void StepTweens();
  friend int DOKill(const void*, bool);
  friend int DOComplete(const void*);
  friend int KillAllTweens(bool);
  friend int TweenCount(const void*);
  void Step(double dt);
  void GotoElapsed(double elapsed);
  void ResetForReplay();
  bool Alive() const;
  bool Finished() const { return killed_ || complete_; }
  double Span() const;  // delay plus all loops, an infinite loop counted once

  Ease ease_;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float delay_ = 0;
  bool unscaled_ = false;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool nested_ = false;
  bool hasLink_ = false;
  int completedLoops_ = 0;
  long createdFrame_ = 0;
  double elapsed_ = 0;
  const void* target_ = nullptr;
  std::weak_ptr<char> link_;
  std::vector<std::weak_ptr<char>> extraLinks_;
  std::function<void()> onComplete_, onUpdate_, onStepComplete_;
};

/// Tweens on a timeline. Appended tweens are driven by the sequence only (their own
/// SetUpdate and infinite loops are ignored; an infinite loop plays once).
class Sequence : public Tween {
 public:
  /// New empty sequence, already registered with the stepper.
  static SequencePtr Create();
  /// After everything so far.
  Sequence* Append(TweenPtr t);
  /// At the same start as the last Append/Join/Insert.
  Sequence* Join(TweenPtr t);
  /// At atTime seconds from the sequence start.
  Sequence* Insert(float atTime, TweenPtr t);
  Sequence* AppendInterval(float seconds);
  Sequence* AppendCallback(std::function<void()> fn);
  Sequence* InsertCallback(float atTime, std::function<void()> fn);

  struct Key {
    explicit Key() = default;
  };
  explicit Sequence(Key);  // use Create()

 protected:
  void ApplyLoop(int loop, double t) override;
  void OnKilled() override;

 private:
  struct Item {
    float start = 0;
    TweenPtr tween;                 // or a callback
    std::function<void()> callback;
    bool fired = false;
  };
  void RunTo(double pos);
  void Add(float at, TweenPtr t);
  std::vector<Item> items_;
  float lastStart_ = 0;
  int curLoop_ = -1;
  double lastPos_ = 0;
};

/// Same as Sequence::Create().
SequencePtr CreateSequence();

// --- node tweens (target: the node) ---
/// World position.
TweenPtr DOMove(Node* n, Vec3 to, float duration);
TweenPtr DOMoveX(Node* n, float to, float duration);
TweenPtr DOMoveY(Node* n, float to, float duration);
/// Position relative to the parent.
TweenPtr DOLocalMove(Node* n, Vec3 to, float duration);
TweenPtr DOLocalMoveX(Node* n, float to, float duration);
TweenPtr DOLocalMoveY(Node* n, float to, float duration);
/// Local scale.
TweenPtr DOScale(Node* n, Vec2 to, float duration);
TweenPtr DOScale(Node* n, float to, float duration);
TweenPtr DOScaleX(Node* n, float to, float duration);
TweenPtr DOScaleY(Node* n, float to, float duration);
/// World rotation in degrees.
TweenPtr DORotate(Node* n, float toDeg, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Node* n, float toDeg, float duration, RotateMode mode = RotateMode::Fast);
/// Shakes the local position around its start and ends exactly on it. vibrato: number of swings
/// (1 = out and back); elasticity 0..1: how far each backswing goes past the start.
TweenPtr DOPunchPosition(Node* n, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchScale(Node* n, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchRotation(Node* n, float punchDeg, float duration, int vibrato = 10, float elasticity = 1);

// --- value tweens through a getter and a setter (no target unless SetTarget) ---
namespace detail {
TweenPtr MakeValueTween(std::function<float()> get, std::function<void(float)> set, float to, float d);
/// Rounded to the nearest whole number on every step.
TweenPtr MakeValueTween(std::function<int()> get, std::function<void(int)> set, int to, float d);
TweenPtr MakeValueTween(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float d);
TweenPtr MakeValueTween(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d);
TweenPtr MakeValueTween(std::function<Color()> get, std::function<void(Color)> set, Color to, float d);
}  // namespace detail

/// Tweens whatever get/set reach to `to` over duration seconds. The value type follows the
/// getter's return type: float, int, Vec2, Vec3 or Color.
template <class Get, class Set>
TweenPtr DOValue(Get&& get, Set&& set,
                 std::type_identity_t<std::decay_t<std::invoke_result_t<Get&>>> to, float duration) {
  using T = std::decay_t<std::invoke_result_t<Get&>>;
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
                    std::is_same_v<T, Vec3> || std::is_same_v<T, Color>,
                "DOValue: the getter must return float, int, Vec2, Vec3 or Color");
  return detail::MakeValueTween(std::function<T()>(std::forward<Get>(get)),
                                std::function<void(T)>(std::forward<Set>(set)), to, duration);
}

/// Calls fn after delay seconds, in real time unless ignoreTimeScale is false. Kill it to cancel.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);

/// Kills the running tweens whose target is target (complete=true: they jump to the end and run
/// OnComplete first). Returns how many.
int DOKill(const void* target, bool complete = false);
int DOKill(const Object* target, bool complete = false);
/// Completes the running tweens of target. Returns how many.
int DOComplete(const void* target);
int DOComplete(const Object* target);
/// Running tweens of target (nullptr: all).
int TweenCount(const void* target = nullptr);
int TweenCount(const Object* target);
int KillAllTweens(bool complete = false);

/// Advances every tween one frame. This is hooks.tweens; tests may call it directly.
void StepTweens();
/// Puts StepTweens into World::Get().hooks.tweens. Every factory does it by itself; after
/// World::Reset the first new tween installs again and drops the tweens of the old world.
void InstallTweens();
/// Kills every tween without callbacks (World::Reset calls it).
void ResetTweens();

}  // namespace wk
