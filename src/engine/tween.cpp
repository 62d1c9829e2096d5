/*
 * Animates values over frames. Factories build a shared Tween and Register puts it in one global
 * list; StepTweens, hooked into the world, advances that list by scaled or real time and then
 * drops what is finished. GotoElapsed is the core: it turns elapsed time into delay, loop number
 * and position within the loop, calls Startup on first use to read the start value, and passes the
 * eased progress to Apply. A Sequence is itself a tween, whose ApplyLoop seeks its children with
 * that same GotoElapsed. Children are marked nested, so the list pass skips them and only their
 * parent drives them.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/time.h"

namespace wk {

namespace {

// Frame times accumulate in float; the slack lets a 0.5 s tween at 1/60 s end on frame 30.
constexpr double kTimeSlack = 1e-5;

// Tweens step in order of registration, so when two write the same property in a frame, the later
// one's value stands.
std::vector<std::shared_ptr<Tween>>& Tweens() {
  static std::vector<std::shared_ptr<Tween>> tweens;
  return tweens;
}

// Runs on every Register, so an empty hook is filled again before a new tween needs it; a hook
// already set is left alone.
void EnsureInstalled() {
  auto& hook = World::Get().hooks.tweens;
  if (!hook) hook = [] { StepTweens(); };
}

float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
  if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

}  // namespace

// ---------------------------------------------------------------- easing

float Evaluate(Ease ease, float t) {
  // The ends are returned exactly because not every curve reaches them by formula: InElastic at 0
  // would come out near -0.0005. Between the ends, the Back and Elastic curves leave 0..1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float kBack = 1.70158f;
  constexpr float kTwoPi = 2 * kPi;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    // Overshoots by a tenth: the curve peaks near 1.1 at about t = 0.58 and then settles on 1.
    case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
      constexpr float s = kBack * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : (1 + OutBounce(2 * t - 1)) * 0.5f;
    case Ease::InElastic: {
      // Shifting by a quarter period puts the sine at -1 when u is 0, so the negated curve arrives
      // at exactly 1.
      constexpr float p = 0.3f, s = p / 4;
      float u = t - 1;
      return -(std::pow(2.0f, 10 * u) * std::sin((u - s) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      constexpr float p = 0.3f, s = p / 4;
      return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
      constexpr float p = 0.3f * 1.5f, s = p / 4;
      float u = t * 2 - 1;
      if (u < 0) return -0.5f * (std::pow(2.0f, 10 * u) * std::sin((u - s) * kTwoPi / p));
      return std::pow(2.0f, -10 * u) * std::sin((u - s) * kTwoPi / p) * 0.5f + 1;
    }
  }
  return t;
}

const char* EaseName(Ease ease) {
  static const char* const names[] = {"Linear",    "InQuad",    "OutQuad",    "InOutQuad",    "InCubic",
                                      "OutCubic",  "InOutCubic", "InSine",    "OutSine",      "InOutSine",
                                      "InBack",    "OutBack",   "InOutBack",  "InBounce",     "OutBounce",
                                      "InOutBounce", "InElastic", "OutElastic", "InOutElastic"};
  // The table must follow the order of Ease; a value past its end gives an empty string.
  auto i = static_cast<size_t>(ease);
  return i < std::size(names) ? names[i] : "";
}

// ---------------------------------------------------------------- TweenPtr

TweenPtr::TweenPtr(Tween* t) : p_(t ? t->shared_from_this() : nullptr) {}

// ---------------------------------------------------------------- Tween

Tween::Tween(float duration) : duration_(std::max(0.0f, duration)), ease_(defaultEase), createdFrame_(Time::frameCount) {}
Tween::~Tween() = default;

Tween* Tween::SetEase(Ease ease) { ease_ = ease; return this; }
Tween* Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1, which means endless, and 0 is raised to a single run.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return this;
}
Tween* Tween::SetDelay(float seconds) { delay_ = std::max(0.0f, seconds); return this; }
Tween* Tween::SetUpdate(bool unscaledTime) { unscaled_ = unscaledTime; return this; }
Tween* Tween::OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return this; }
Tween* Tween::OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return this; }
Tween* Tween::OnStepComplete(std::function<void()> fn) { onStepComplete_ = std::move(fn); return this; }
Tween* Tween::SetTarget(const void* target) { target_ = target; return this; }
Tween* Tween::SetTarget(std::nullptr_t) { target_ = nullptr; return this; }
// Besides marking the tween for DOKill and its like, this ties its life to the object. Passing
// null clears the mark but leaves links made earlier.
Tween* Tween::SetTarget(const Object* target) {
  target_ = target;
  if (target) SetLink(target);
  return this;
}
Tween* Tween::SetLink(const Object* o) {
  if (!o) return this;
  if (hasLink_ && !link_.expired()) {
    // Two links: the tween lives while both do. Keep the second in the first's place only if
    // the first is the same object.
    if (!link_.owner_before(o->LifeToken()) && !o->LifeToken().owner_before(link_)) return this;
    // If owner_before is false both ways, the tokens belong to one object, so this line is reached
    // only for a different one. Alive then needs both.
    extraLinks_.push_back(o->LifeToken());
    return this;
  }
  hasLink_ = true;
  link_ = o->LifeToken();
  return this;
}

// Only reports; the flags stay as they are until Step, Complete or a parent sequence acts on the
// answer.
bool Tween::Alive() const {
  if (hasLink_ && link_.expired()) return false;
  for (auto& l : extraLinks_)
    if (l.expired()) return false;
  return TargetAlive();
}

// Completion runs before killed_ is set, while the tween can still apply its end and fire
// callbacks. Complete may itself kill the tween, so OnKilled can run twice and an override must
// allow for that; Sequence's does, because Kill returns at once on a killed child.
void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete();
  killed_ = true;
  OnKilled();
}

// An endless tween has no end to jump to and is left alone, unless it is nested, where it counts
// as one loop.
void Tween::Complete() {
  if (Finished() || (loops_ < 0 && !nested_)) return;
  if (!Alive()) {
    Kill();
    return;
  }
  int loops = loops_ < 0 ? 1 : loops_;
  // Delay 0.2, duration 0.5 and three loops seek to 1.7. The slack makes sure rounding cannot
  // leave the tween just short of its end.
  GotoElapsed(delay_ + static_cast<double>(duration_) * loops + kTimeSlack);
}

void Tween::Pause() { paused_ = true; }
void Tween::Play() { paused_ = false; }
bool Tween::IsActive() const { return !killed_ && !complete_; }
bool Tween::IsPlaying() const { return IsActive() && !paused_; }

// With loops the delay is counted in as well; -1 stands for endless.
float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  if (loops_ < 0) return -1;
  return delay_ + duration_ * static_cast<float>(loops_);
}

// Unlike Duration this is always finite, counting an endless tween as one loop, because a sequence
// needs a length to place the next item.
double Tween::Span() const {
  int loops = loops_ < 0 ? 1 : loops_;
  return delay_ + static_cast<double>(duration_) * loops;
}

void Tween::Register(const std::shared_ptr<Tween>& t) {
  EnsureInstalled();
  Tweens().push_back(t);
}

void Tween::ApplyLoop(int loop, double t) {
  // Odd yoyo loops mirror the time before easing, so the way back retraces the same curve: t =
  // 0.25 in loop 1 is evaluated at 0.75.
  if (loopType_ == LoopType::Yoyo && (loop & 1)) t = 1 - t;
  Apply(Evaluate(ease_, static_cast<float>(t)));
}

void Tween::Step(double dt) {
  if (Finished()) return;
  // Comes before the pause test, so a paused tween is also removed when its target goes.
  if (!Alive()) {
    killed_ = true;
    OnKilled();
    return;
  }
  // A tween made in frame 10 first advances in frame 11, whether or not the list pass of frame 10
  // had already run.
  if (paused_ || Time::frameCount <= createdFrame_) return;
  GotoElapsed(elapsed_ + dt);
}

// Seeks to an absolute time, forwards or backwards; Step, Complete and Sequence all end up here.
// Callbacks run inside the seek, after the value has been applied or, for loop ends passed on the
// way, before the new loop's value.
void Tween::GotoElapsed(double e) {
  elapsed_ = std::max(0.0, e);
  if (elapsed_ + kTimeSlack < delay_) {
    if (started_) ApplyLoop(0, 0);  // a sequence rewinding into the delay
    return;
  }
  // Startup waits until the delay is over, so the start value is the one found then, not the one
  // at creation. It runs once; later loops and replays reuse that value.
  if (!started_) {
    started_ = true;
    Startup();
  }
  const double p = std::max(0.0, elapsed_ - delay_);
  const bool infinite = loops_ < 0 && !nested_;
  const int loops = loops_ < 0 ? 1 : loops_;
  // A zero duration ends here even when endless, which also keeps it from the divisions by
  // duration_ below.
  if (duration_ <= 0 || (!infinite && p + kTimeSlack >= static_cast<double>(duration_) * loops)) {
    // The last loop's index matters for yoyo: with two loops this is loop 1 at t = 1, which lands
    // back on the start value.
    ApplyLoop(loops - 1, 1.0);
    if (onUpdate_) onUpdate_();
    // One long frame may pass several loop ends, and each still gets its callback.
    while (completedLoops_ < loops) {
      ++completedLoops_;
      if (onStepComplete_) onStepComplete_();
    }
    // The flag is set before the callback, which therefore sees a finished tween. Seeking to the
    // end again, as a sequence may, does not fire it twice.
    if (!complete_) {
      complete_ = true;
      if (onComplete_) onComplete_();
    }
    return;
  }
  // With duration 0.5, p = 1.2 gives loop 2, local 0.2 and progress 0.4.
  int loop = static_cast<int>(std::floor(p / duration_));
  double local = p - static_cast<double>(loop) * duration_;
  if (local + kTimeSlack >= duration_) {  // a loop end reached within the slack
    ++loop;
    local = 0;
  }
  while (completedLoops_ < loop) {
    ++completedLoops_;
    if (onStepComplete_) onStepComplete_();
  }
  ApplyLoop(loop, local / duration_);
  if (onUpdate_) onUpdate_();
}

// Makes the callbacks able to fire again but leaves started_ set, so the next run begins from the
// same start value.
void Tween::ResetForReplay() {
  complete_ = false;
  completedLoops_ = 0;
  elapsed_ = 0;
}

// ---------------------------------------------------------------- concrete tweens

namespace {

template <class V>
V LerpValue(const V& a, const V& b, float t) {
  // t may lie outside 0..1 with Back and Elastic curves, and the result then passes beyond a or b.
  return a + (b - a) * t;
}
template <>
int LerpValue<int>(const int& a, const int& b, float t) {
  // Rounds rather than truncates, so 0 to 10 at t = 0.25 gives 3. The arithmetic is in double
  // because a float cannot hold every int.
  return static_cast<int>(std::lround(a + (b - a) * static_cast<double>(t)));
}
template <>
Color LerpValue<Color>(const Color& a, const Color& b, float t) {
  return Color::Lerp(a, b, t);
}

// Tweens to a fixed end value through a getter and a setter. With a node, the node's life bounds
// the tween's.
template <class V>
class ValueTween : public Tween {
 public:
  ValueTween(float d, std::function<V()> get, std::function<void(V)> set, V to)
      : Tween(d), get_(std::move(get)), set_(std::move(set)), to_(to) {}

  static TweenPtr Create(float d, std::function<V()> get, std::function<void(V)> set, V to,
                         Node* node = nullptr, bool forNode = false) {
    auto t = std::make_shared<ValueTween>(d, std::move(get), std::move(set), to);
    if (forNode) {
      t->forNode_ = true;
      t->node_ = node;
      t->SetTarget(static_cast<const Object*>(node));
    }
    Register(t);
    return t;
  }

 protected:
  // Read at the first start, so a tween appended to a sequence picks up where the one before it
  // left the value.
  void Startup() override {
    if (get_) from_ = get_();
  }
  void Apply(float e) override {
    if (set_) set_(LerpValue(from_, to_, e));
  }
  // forNode_ separates a plain value tween, which has no node and always counts as alive, from a
  // node tween whose node is gone.
  bool TargetAlive() const override { return !forNode_ || node_; }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V from_{}, to_{};
  Ref<Node> node_;
  bool forNode_ = false;
};

// Degrees, optionally the short way round.
class RotateTween : public Tween {
 public:
  RotateTween(Node* n, float to, float d, RotateMode mode, bool local)
      : Tween(d), node_(n), to_(to), mode_(mode), local_(local) {}
  static TweenPtr Create(Node* n, float to, float d, RotateMode mode, bool local) {
    auto t = std::make_shared<RotateTween>(n, to, d, mode, local);
    t->SetTarget(static_cast<const Object*>(n));
    Register(t);
    return t;
  }

 protected:
  void Startup() override {
    from_ = local_ ? node_->localRotation : node_->rotation();
    delta_ = to_ - from_;
    // Takes the short way round: from 350 to 10 the difference -340 becomes +20. The value
    // therefore ends at 370, the same angle as 10 but not the same number.
    if (mode_ == RotateMode::Fast) {
      delta_ = std::fmod(delta_, 360.0f);
      if (delta_ > 180) delta_ -= 360;
      if (delta_ < -180) delta_ += 360;
    }
  }
  void Apply(float e) override {
    float v = from_ + delta_ * e;
    if (local_) node_->localRotation = v; else node_->SetRotation(v);
  }
  bool TargetAlive() const override { return static_cast<bool>(node_); }

 private:
  Ref<Node> node_;
  float to_, from_ = 0, delta_ = 0;
  RotateMode mode_;
  bool local_;
};

// Offset of a punch at progress t: `vibrato` half-swings of a sine, alternately towards the punch
// and (scaled by elasticity) away from it, each smaller than the one before; 0 at both ends.
float PunchShape(float t, int vibrato, float elasticity) {
  if (t <= 0 || t >= 1) return 0;
  const int v = std::max(1, vibrato);
  const double x = static_cast<double>(t) * v;
  // With vibrato 4 and t = 0.375, x is 1.5 and k is 1: the second half-swing, at its top, with
  // amplitude 0.75 and pointing away from the punch. The limit keeps k valid should the product
  // round up to v.
  const int k = std::min(static_cast<int>(x), v - 1);
  const double amp = static_cast<double>(v - k) / v;
  const double s = std::sin(kPi * (x - k));
  return static_cast<float>((k % 2 == 0) ? amp * s : -amp * std::clamp(elasticity, 0.0f, 1.0f) * s);
}

template <class V>
class PunchTween : public Tween {
 public:
  PunchTween(Node* n, float d, std::function<V()> get, std::function<void(V)> set, V punch, int vibrato,
             float elasticity)
      : Tween(d), node_(n), get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(vibrato),
        elasticity_(elasticity) {}
  static TweenPtr Create(Node* n, float d, std::function<V()> get, std::function<void(V)> set, V punch,
                         int vibrato, float elasticity) {
    auto t = std::make_shared<PunchTween>(n, d, std::move(get), std::move(set), punch, vibrato, elasticity);
    t->SetTarget(static_cast<const Object*>(n));
    Register(t);
    return t;
  }

 protected:
  // The value at the start is also the resting value, as the shape is 0 at both ends. The sum is
  // taken from it on each step, so no error builds up.
  void Startup() override { from_ = get_(); }
  // Eased curves that overshoot (elastic) are clamped to the punch's own 0..1.
  void Apply(float e) override { set_(from_ + punch_ * PunchShape(e, vibrato_, elasticity_)); }
  bool TargetAlive() const override { return static_cast<bool>(node_); }

 private:
  Ref<Node> node_;
  std::function<V()> get_;
  std::function<void(V)> set_;
  V punch_, from_{};
  int vibrato_;
  float elasticity_;
};

// A tween of zero length whose delay is the wait: it completes, and so calls the function, in the
// first step that gets past the delay.
class CallTween : public Tween {
 public:
  CallTween() : Tween(0) {}
  static TweenPtr Create(float delay, std::function<void()> fn, bool unscaled) {
    auto t = std::make_shared<CallTween>();
    t->SetDelay(delay)->SetUpdate(unscaled)->OnComplete(std::move(fn));
    Register(t);
    return t;
  }
};

template <class V>
TweenPtr NodeTween(Node* n, float d, std::function<V()> get, std::function<void(V)> set, V to) {
  return ValueTween<V>::Create(d, std::move(get), std::move(set), to, n, true);
}

}  // namespace

// ---------------------------------------------------------------- Sequence

Sequence::Sequence(Key) : Tween(0) { SetEase(Ease::Linear); }

SequencePtr Sequence::Create() {
  auto s = std::make_shared<Sequence>(Key{});
  // The sequence is stepped from the global list like any other tween. Its children were
  // registered there too, until Add marks them nested and the next pass drops them.
  Register(s);
  return s;
}
SequencePtr CreateSequence() { return Sequence::Create(); }

// Ignores null and the sequence itself. The length grows to the latest end: an item at 0.5 with
// delay 0.1 and duration 0.3 needs 0.9.
void Sequence::Add(float at, TweenPtr t) {
  if (!t || t.get() == this) return;
  Tween* tw = t.get();
  tw->nested_ = true;
  at = std::max(0.0f, at);
  items_.push_back(Item{at, std::move(t), nullptr, false});
  duration_ = std::max(duration_, static_cast<float>(at + tw->Span()));
  // Only tweens move this mark, so a Join after an interval or a callback still lines up with the
  // last tween added.
  lastStart_ = at;
}

Sequence* Sequence::Append(TweenPtr t) { Add(duration_, std::move(t)); return this; }
Sequence* Sequence::Join(TweenPtr t) { Add(lastStart_, std::move(t)); return this; }
Sequence* Sequence::Insert(float atTime, TweenPtr t) { Add(atTime, std::move(t)); return this; }
Sequence* Sequence::AppendInterval(float seconds) {
  duration_ += std::max(0.0f, seconds);
  return this;
}
Sequence* Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(duration_, std::move(fn)); }
Sequence* Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  atTime = std::max(0.0f, atTime);
  items_.push_back(Item{atTime, nullptr, std::move(fn), false});
  duration_ = std::max(duration_, atTime);
  return this;
}

// Turns loop progress into a position in seconds and lets RunTo seek the items there. A change of
// loop is handled first, because flags and lastPos_ must suit the new direction before anything
// moves.
void Sequence::ApplyLoop(int loop, double t) {
  const bool yoyo = loopType() == LoopType::Yoyo;
  const bool backward = yoyo && (loop & 1);
  const double pos = Evaluate(ease(), static_cast<float>(backward ? 1 - t : t)) * duration_;
  if (loop != curLoop_) {
    // A frame rarely lands exactly on a loop's end. With duration 1, going from 0.95 to 1.1 first
    // runs to 1, so the last values and callbacks are not missed, and then starts the next loop at
    // 0.1. A backward loop ends at 0 instead.
    if (curLoop_ >= 0) RunTo(yoyo && (curLoop_ & 1) ? 0 : duration_);  // finish the loop left
    curLoop_ = loop;
    if (!backward) {
      // Going in reverse makes the earlier of two items on one property write its start value
      // last, which is the value the loop began with.
      if (loop > 0 && !yoyo) {
        // Restart: everything back to its start, last item first.
        for (size_t i = items_.size(); i-- > 0;)
          if (Tween* tw = items_[i].tween.get(); tw && tw->started_ && !tw->killed_ && tw->Alive()) tw->GotoElapsed(0);
      }
      for (auto& it : items_) {
        // Only forward loops clear these flags; callbacks do not fire on the way back.
        it.fired = false;
        if (it.tween) it.tween->ResetForReplay();
      }
      lastPos_ = 0;
    } else {
      // Starting from the far end makes RunTo see a falling position and treat the run as
      // backward.
      lastPos_ = duration_;
    }
  }
  RunTo(pos);
}

void Sequence::RunTo(double pos) {
  // Equal positions count as forward, so a callback at time 0 fires on the very first run, when
  // both are 0.
  const bool forward = pos >= lastPos_;
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (it.tween) {
      Tween* tw = it.tween.get();
      if (tw->killed_) continue;
      if (!tw->Alive()) {
        // A child whose target is gone is dropped alone; the rest of the sequence plays on.
        tw->killed_ = true;
        continue;
      }
      const double local = pos - it.start;
      if (local < 0) {
        // Rewinding to before the item's start puts its start value back; an item that never
        // started has nothing to undo.
        if (!forward && tw->started_) tw->GotoElapsed(0);
        continue;
      }
      const double span = tw->Span();
      // Leaving a finished child alone stops it from writing its end value each frame over another
      // tween of the same property.
      if (forward && tw->complete_ && local >= span) continue;  // already at its end
      // The extra slack carries the child over its own end test despite rounding, while the cap
      // keeps it from running beyond its span.
      tw->GotoElapsed(std::min(local, span + kTimeSlack));
    } else if (forward && !it.fired && it.start <= pos + kTimeSlack) {
      // Marked before the call, so a position reached again in the same loop does not fire it
      // twice.
      it.fired = true;
      if (it.callback) it.callback();
    }
  }
  lastPos_ = pos;
}

// Children are in no list of their own by now, so they must be ended here; they are killed without
// being completed.
void Sequence::OnKilled() {
  for (auto& it : items_)
    if (it.tween) it.tween->Kill();
}

// ---------------------------------------------------------------- factories

TweenPtr DOMove(Node* n, Vec3 to, float d) {
  // The lambdas hold the bare pointer. That works because the tween's life is tied to the node and
  // is checked before a step or a sequence runs them.
  return NodeTween<Vec3>(n, d, [n] { return n->position(); }, [n](Vec3 v) { n->SetPosition(v); }, to);
}
TweenPtr DOMoveX(Node* n, float to, float d) {
  // The setter reads the whole position afresh and replaces one axis, so an X and a Y tween can
  // run on a node together.
  return NodeTween<float>(n, d, [n] { return n->position().x; },
                          [n](float v) { Vec3 p = n->position(); p.x = v; n->SetPosition(p); }, to);
}
TweenPtr DOMoveY(Node* n, float to, float d) {
  return NodeTween<float>(n, d, [n] { return n->position().y; },
                          [n](float v) { Vec3 p = n->position(); p.y = v; n->SetPosition(p); }, to);
}
TweenPtr DOLocalMove(Node* n, Vec3 to, float d) {
  return NodeTween<Vec3>(n, d, [n] { return n->localPosition; }, [n](Vec3 v) { n->localPosition = v; }, to);
}
TweenPtr DOLocalMoveX(Node* n, float to, float d) {
  return NodeTween<float>(n, d, [n] { return n->localPosition.x; }, [n](float v) { n->localPosition.x = v; }, to);
}
TweenPtr DOLocalMoveY(Node* n, float to, float d) {
  return NodeTween<float>(n, d, [n] { return n->localPosition.y; }, [n](float v) { n->localPosition.y = v; }, to);
}
TweenPtr DOScale(Node* n, Vec2 to, float d) {
  return NodeTween<Vec2>(n, d, [n] { return n->localScale; }, [n](Vec2 v) { n->localScale = v; }, to);
}
TweenPtr DOScale(Node* n, float to, float d) { return DOScale(n, Vec2{to, to}, d); }
TweenPtr DOScaleX(Node* n, float to, float d) {
  return NodeTween<float>(n, d, [n] { return n->localScale.x; }, [n](float v) { n->localScale.x = v; }, to);
}
TweenPtr DOScaleY(Node* n, float to, float d) {
  return NodeTween<float>(n, d, [n] { return n->localScale.y; }, [n](float v) { n->localScale.y = v; }, to);
}
TweenPtr DORotate(Node* n, float toDeg, float d, RotateMode mode) { return RotateTween::Create(n, toDeg, d, mode, false); }
TweenPtr DOLocalRotate(Node* n, float toDeg, float d, RotateMode mode) {
  return RotateTween::Create(n, toDeg, d, mode, true);
}

// Punches work on local values, so the node swings about its place under the parent even while the
// parent moves.
TweenPtr DOPunchPosition(Node* n, Vec3 punch, float d, int vibrato, float elasticity) {
  return PunchTween<Vec3>::Create(n, d, [n] { return n->localPosition; }, [n](Vec3 v) { n->localPosition = v; },
                                  punch, vibrato, elasticity);
}
TweenPtr DOPunchScale(Node* n, Vec2 punch, float d, int vibrato, float elasticity) {
  return PunchTween<Vec2>::Create(n, d, [n] { return n->localScale; }, [n](Vec2 v) { n->localScale = v; }, punch,
                                  vibrato, elasticity);
}
TweenPtr DOPunchRotation(Node* n, float punchDeg, float d, int vibrato, float elasticity) {
  return PunchTween<float>::Create(n, d, [n] { return n->localRotation; }, [n](float v) { n->localRotation = v; },
                                   punchDeg, vibrato, elasticity);
}

namespace detail {
// No node bounds these tweens. Whatever the getter and setter capture must outlive the tween,
// unless SetTarget or SetLink ties it to an object.
TweenPtr MakeValueTween(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  return ValueTween<float>::Create(d, std::move(get), std::move(set), to);
}
TweenPtr MakeValueTween(std::function<int()> get, std::function<void(int)> set, int to, float d) {
  return ValueTween<int>::Create(d, std::move(get), std::move(set), to);
}
TweenPtr MakeValueTween(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float d) {
  return ValueTween<Vec2>::Create(d, std::move(get), std::move(set), to);
}
TweenPtr MakeValueTween(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d) {
  return ValueTween<Vec3>::Create(d, std::move(get), std::move(set), to);
}
TweenPtr MakeValueTween(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
  return ValueTween<Color>::Create(d, std::move(get), std::move(set), to);
}
}  // namespace detail

// Even a delay of 0 waits for a later frame, as a tween does not advance in the frame that made
// it.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  return CallTween::Create(delay, std::move(fn), ignoreTimeScale);
}

// ---------------------------------------------------------------- control

int DOKill(const void* target, bool complete) {
  // Tweens without a target hold null, so a null argument would otherwise match all of them.
  if (!target) return 0;
  auto& list = Tweens();
  int n = 0;
  // Completing may start new tweens on the same target; those stay.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, not a reference: callbacks may register tweens and make the list move its storage.
    std::shared_ptr<Tween> t = list[i];
    // Children of a sequence are passed over even if their target matches; they end with the
    // sequence.
    if (t->nested_ || t->Finished() || t->target_ != target) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}
int DOKill(const Object* target, bool complete) { return DOKill(static_cast<const void*>(target), complete); }

int DOComplete(const void* target) {
  if (!target) return 0;
  auto& list = Tweens();
  int n = 0;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<Tween> t = list[i];
    // Endless tweens are skipped because Complete does nothing for them, and counting them would
    // make the result wrong.
    if (t->nested_ || t->Finished() || t->target_ != target || t->loops_ < 0) continue;
    t->Complete();
    ++n;
  }
  return n;
}
int DOComplete(const Object* target) { return DOComplete(static_cast<const void*>(target)); }

// Here null means every target, unlike in DOKill and DOComplete. Tweens whose target has gone but
// which have not been stepped since are left out.
int TweenCount(const void* target) {
  int n = 0;
  for (auto& t : Tweens())
    if (!t->nested_ && !t->Finished() && t->Alive() && (!target || t->target_ == target)) ++n;
  return n;
}
int TweenCount(const Object* target) { return TweenCount(static_cast<const void*>(target)); }

int KillAllTweens(bool complete) {
  auto& list = Tweens();
  int n = 0;
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<Tween> t = list[i];
    if (t->nested_ || t->Finished()) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}

void StepTweens() {
  auto& list = Tweens();
  // Tweens made during this pass (in callbacks) start next frame anyway.
  const size_t count = list.size();
  // The second bound matters when a callback empties the list, as ResetTweens does.
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    std::shared_ptr<Tween> t = list[i];
    if (t->nested_ || t->Finished()) continue;
    // An exception from one tween's callback ends that tween only; the others still get their
    // step.
    try {
      t->Step(t->unscaled_ ? Time::unscaledDeltaTime : Time::deltaTime);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Tween stopped by an exception: %s\n", e.what());
      t->Kill();
    } catch (...) {
      std::fprintf(stderr, "Tween stopped by an exception\n");
      t->Kill();
    }
  }
  // Erasing waits until the loop is over so that indices stay valid during callbacks. Nested
  // tweens go too, since their sequence holds them.
  list.erase(std::remove_if(list.begin(), list.end(), [](auto& t) { return t->nested_ || t->Finished(); }),
             list.end());
}

void InstallTweens() { EnsureInstalled(); }

// Called by World::Reset: the tweens belong to the world that is going.
void ResetTweens() {
  // The list is emptied before anything is killed, so the kills work on a private copy. No
  // completion is asked for, so no end values are applied.
  auto list = std::move(Tweens());
  Tweens().clear();
  for (auto& t : list) t->Kill();
}

}  // namespace wk
