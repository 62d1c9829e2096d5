/*
 * Plays named animations by time alone, on numbered tracks that each hold a current entry and a
 * queue. SetAnimation and AddAnimation create the entries, Step moves them forward and switches to
 * queued ones, and pose() returns a snapshot of names and times. Step first advances all tracks
 * while collecting the entries that completed, and only then calls the callbacks. Lengths come
 * from the component's own table, then from defaults shared by all skeletons, then from a fallback
 * of 1 s.
 */
#include "engine/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/time.h"

namespace wk {

SkeletonAnimation::SkeletonAnimation() { ComponentRegistry<SkeletonAnimation>::Add(this); }
SkeletonAnimation::~SkeletonAnimation() { ComponentRegistry<SkeletonAnimation>::Remove(this); }

namespace {

// Lets a 0.4 s animation at 1/60 s end on frame 24 despite float accumulation.
constexpr float kTimeSlack = 1e-5f;
// A frame far longer than an animation must not fire thousands of loop ends.
constexpr int kMaxLoopEventsPerStep = 64;

// Entries copy their length when they are made, so changing a default does not by itself alter one
// that is playing.
std::map<std::string, float>& Defaults() {
  static std::map<std::string, float> d{{"idle", 1.0f}, {"run", 0.5f}, {"impact", 0.4f}, {"eat", 0.4f}};
  return d;
}

}  // namespace

// Adds `e` to `out` for each end passed between `prev` and `now`. An entry that does not loop, or
// has no length, is reported once, guarded by `completed_`.
void SkeletonAnimation::FireCompletes(const TrackEntryPtr& e, float prev, float now, std::vector<TrackEntryPtr>& out) {
  if (e->duration <= 0 || !e->loop) {
    if (!e->completed_ && now + kTimeSlack >= e->duration) {
      e->completed_ = true;
      out.push_back(e);
    }
    return;
  }
  // Counts the loop ends crossed. With a length of 0.5, going from 0.4 to 1.1 gives 0 and 2, so
  // two completions. The slack is on both sides, so an end counted slightly early is not counted
  // again in the next step.
  auto before = static_cast<long>(std::floor((prev + kTimeSlack) / e->duration));
  auto after = static_cast<long>(std::floor((now + kTimeSlack) / e->duration));
  for (long k = before; k < after && k - before < kMaxLoopEventsPerStep; ++k) out.push_back(e);
}

// Time within the animation: at a length of 0.5 and a track time of 1.2, a loop gives 0.2, while a
// single run stays on its end at 0.5.
float TrackEntry::AnimationTime() const {
  if (duration <= 0) return 0;
  if (!loop) return std::clamp(trackTime, 0.0f, duration);
  float t = std::fmod(std::max(0.0f, trackTime), duration);
  return t;
}

void SkeletonAnimation::SetDefaultDuration(const std::string& name, float seconds) {
  Defaults()[name] = std::max(0.0f, seconds);
}

float SkeletonAnimation::DefaultDuration(const std::string& name) {
  auto& d = Defaults();
  auto it = d.find(name);
  return it != d.end() ? it->second : 1.0f;
}

// Merges into the table: names not given here keep the length they had.
void SkeletonAnimation::SetDurations(const std::map<std::string, float>& durations) {
  for (auto& [name, sec] : durations) durations_[name] = std::max(0.0f, sec);
  // Entries already playing follow the new lengths too.
  for (auto& tr : tracks_) {
    if (tr.current) tr.current->duration = DurationOf(tr.current->animation);
    for (auto& q : tr.queue) q->duration = DurationOf(q->animation);
  }
}

float SkeletonAnimation::DurationOf(const std::string& name) const {
  auto it = durations_.find(name);
  return it != durations_.end() ? it->second : DefaultDuration(name);
}

// Null for a negative index, or for a track that does not exist unless `create` is set. Creating
// track 3 also creates any lower tracks that are lacking, left empty.
SkeletonAnimation::Track* SkeletonAnimation::GetTrack(int track, bool create) {
  if (track < 0) return nullptr;
  auto i = static_cast<size_t>(track);
  if (i >= tracks_.size()) {
    if (!create) return nullptr;
    tracks_.resize(i + 1);
  }
  return &tracks_[i];
}

TrackEntryPtr SkeletonAnimation::MakeEntry(int track, const std::string& name, bool loop) {
  auto e = std::make_shared<TrackEntry>();
  e->track = track;
  e->animation = name;
  e->loop = loop;
  e->duration = DurationOf(name);
  // Update compares this with the current frame to hold a new entry at its start.
  e->setFrame_ = Time::frameCount;
  return e;
}

// Replaces the current entry at once and drops the queue, without reporting the replaced entry as
// complete.
TrackEntryPtr SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  Track* tr = GetTrack(track, true);
  if (!tr) return nullptr;
  auto e = MakeEntry(track, name, loop);
  tr->current = e;
  tr->queue.clear();
  return e;
}

TrackEntryPtr SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  Track* tr = GetTrack(track, true);
  if (!tr) return nullptr;
  auto e = MakeEntry(track, name, loop);
  // On an empty track the delay is time to wait before playing. Otherwise it shifts the start
  // relative to the end of the entry before, and a negative value starts earlier.
  if (!tr->current) {
    e->delay = std::max(0.0f, delay);
    tr->current = e;
    return e;
  }
  const bool lastIsCurrent = tr->queue.empty();
  const TrackEntryPtr& last = lastIsCurrent ? tr->current : tr->queue.back();
  float end = last->duration;
  // A playing loop is followed at its next loop end: at a length of 0.5 and a track time of 1.2
  // that is 1.5. A loop still in the queue counts as one pass.
  if (lastIsCurrent && last->loop && last->duration > 0)
    end = (std::floor((std::max(0.0f, last->trackTime) + kTimeSlack) / last->duration) + 1) * last->duration;
  // Measured on the track time of the entry before it, which is the current one by the time
  // AdvanceTrack compares the two.
  e->startAt_ = end + delay;
  tr->queue.push_back(e);
  return e;
}

void SkeletonAnimation::ClearTrack(int track) {
  if (Track* tr = GetTrack(track, false)) {
    tr->current.reset();
    tr->queue.clear();
  }
}

void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

TrackEntryPtr SkeletonAnimation::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)].current;
}

std::string SkeletonAnimation::currentAnimation(int track) const {
  auto e = GetCurrent(track);
  return e ? e->animation : std::string();
}

float SkeletonAnimation::trackTime(int track) const {
  auto e = GetCurrent(track);
  return e ? e->trackTime : 0.0f;
}

void SkeletonAnimation::onComplete(CompleteListener fn) {
  if (fn) listeners_.push_back(std::move(fn));
}

void SkeletonAnimation::ClearCompleteListeners() { listeners_.clear(); }

// Lists only tracks that have an entry, each with its index. Track 0 is also copied into the
// single-animation fields.
SkeletonPose SkeletonAnimation::pose() const {
  SkeletonPose p;
  p.skin = skin_;
  p.color = color;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const auto& e = tracks_[i].current;
    if (!e) continue;
    p.tracks.push_back({static_cast<int>(i), e->animation, e->AnimationTime(), e->duration, e->loop});
    if (i == 0) {
      p.animation = e->animation;
      p.time = e->AnimationTime();
      p.loop = e->loop;
      p.duration = e->duration;
    }
  }
  return p;
}

// Moves one track by `dt`, possibly through several queued entries. Completed entries go to
// `completed` instead of being called here, since a callback could change the tracks during the
// walk.
void SkeletonAnimation::AdvanceTrack(Track& tr, float dt, bool skipFresh, std::vector<TrackEntryPtr>& completed) {
  if (!tr.current) return;
  if (skipFresh && tr.current->setFrame_ >= Time::frameCount) return;
  float d = dt;
  // Bounds the switches in one step, for example through a queue of zero-length entries. Time left
  // over after the last one is dropped.
  for (int guard = 0; guard < 16 && tr.current; ++guard) {
    // The copy keeps the old entry alive after the switch below, where its timeScale is still
    // needed.
    TrackEntryPtr e = tr.current;
    float step = d * e->timeScale;
    // Only the part of the step beyond the delay moves the track time.
    if (e->delay > 0) {
      float used = std::min(e->delay, step);
      e->delay -= used;
      step -= used;
      if (e->delay > 0) return;
    }
    const float prev = e->trackTime;
    const float now = prev + step;
    if (!tr.queue.empty() && now + kTimeSlack >= tr.queue.front()->startAt_) {
      TrackEntryPtr next = tr.queue.front();
      // If the start already lies in the past, the switch happens at `prev`, so time does not run
      // backwards. At normal speed, with a start at 0.4 and a step from 0.39 to 0.41, the old
      // entry ends at 0.4 and the next receives 0.01.
      const float switchAt = std::max(prev, next->startAt_);
      FireCompletes(e, prev, switchAt, completed);
      e->trackTime = switchAt;
      tr.queue.erase(tr.queue.begin());
      tr.current = next;
      // What is left of this frame plays on the next entry, in its own speed.
      d = e->timeScale > 0 ? std::max(0.0f, now - switchAt) / e->timeScale : 0;
      continue;
    }
    FireCompletes(e, prev, now, completed);
    e->trackTime = now;
    return;
  }
}

void SkeletonAnimation::Step(float dt, bool skipFresh) {
  std::vector<TrackEntryPtr> completed;
  const float scaled = dt * timeScale;
  for (auto& tr : tracks_) AdvanceTrack(tr, scaled, skipFresh, completed);
  // Callbacks run after the state is consistent; they may set animations or add listeners.
  for (auto& e : completed) {
    if (e->onComplete) e->onComplete();
    // Listeners added by a callback wait for the next completed entry.
    const size_t n = listeners_.size();
    // The size is read again because a listener may clear the list.
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      // Called through a copy, as the listener may change `listeners_` and destroy the stored
      // function while it runs.
      CompleteListener fn = listeners_[i];
      fn(e->animation);
    }
  }
}

// Moves entries set in this frame too, whereas Update leaves them at their start until the next
// frame.
void SkeletonAnimation::Advance(float dt) { Step(dt, false); }
void SkeletonAnimation::Update() { Step(Time::deltaTime, true); }

}  // namespace wk
