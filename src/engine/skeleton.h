// SkeletonAnimation: the skeletal-animation stand-in. Named animations play on numbered tracks
// with a loop flag, a skin and a colour; the look is drawn by the game through `drawer`, which
// gets the current pose. Animations here only have a name and a duration.
//
//   skel->SetAnimation(0, "impact", false)->onComplete = [this] { PlayAnimHead("idle", true); };
//
// Must not depend on SDL or on the game.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wk {

/// One playing animation of a track.
class TrackEntry {
 public:
  int track = 0;
  std::string animation;
  bool loop = false;
  /// Seconds of one play of the animation.
  float duration = 1;
  /// Seconds played since it became current (keeps growing, also past the end of a non-looping
  /// animation, whose pose then holds its last frame).
  float trackTime = 0;
  /// Seconds to wait before trackTime starts to grow (set by AddAnimation on an empty track).
  float delay = 0;
  /// Multiplies the skeleton's time for this entry.
  float timeScale = 1;
  /// Runs when a play ends: once for a non-looping animation, at every loop end for a looping one.
  std::function<void()> onComplete;

  /// Seconds into the current play (0..duration).
  float AnimationTime() const;
  /// A non-looping animation has reached its end.
  bool IsComplete() const { return !loop && trackTime >= duration; }

 private:
  friend class SkeletonAnimation;
  float startAt_ = 0;  // queued: the previous entry's trackTime at which this one takes over
  long setFrame_ = 0;
  bool completed_ = false;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

struct SkeletonTrackPose {
  int track = 0;
  std::string animation;
  float time = 0;      ///< seconds into the current play
  float duration = 1;  ///< seconds of one play
  bool loop = false;
};

/// What the drawer needs: track 0's animation in the first fields, every track in `tracks`.
struct SkeletonPose {
  std::string animation;  ///< track 0; "" when it plays nothing
  float time = 0;         ///< seconds into the current play of track 0
  bool loop = false;
  std::string skin;
  Color color;
  float duration = 1;
  std::vector<SkeletonTrackPose> tracks;
};

class SkeletonAnimation : public Component {
 public:
  using CompleteListener = std::function<void(const std::string& animation)>;
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  /// Default durations, seconds: "idle" 1.0, "run" 0.5, "impact" 0.4, "eat" 0.4; others 1.0.
  static void SetDefaultDuration(const std::string& name, float seconds);
  static float DefaultDuration(const std::string& name);

  /// Plays name now on track, replacing what it played and dropping its queue.
  TrackEntryPtr SetAnimation(int track, const std::string& name, bool loop);
  /// Queues name on track after the last queued entry (or the current one) ends: a non-looping one
  /// at its end, a looping one at the end of the play in progress. delay: extra seconds after that
  /// end (negative starts earlier). On an empty track it starts after delay seconds.
  TrackEntryPtr AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void ClearTrack(int track);
  void ClearTracks();

  /// Animation playing on track; "" when none.
  std::string currentAnimation(int track = 0) const;
  TrackEntryPtr GetCurrent(int track = 0) const;
  /// Seconds the current entry of track has played; 0 when none.
  float trackTime(int track = 0) const;

  /// Adds a listener for every completion on every track (see TrackEntry::onComplete).
  void onComplete(CompleteListener fn);
  void ClearCompleteListeners();

  void SetSkin(const std::string& name) { skin_ = name; }
  const std::string& skin() const { return skin_; }
  /// Tint and alpha of the whole skeleton.
  Color color;
  /// Multiplies game time for every track.
  float timeScale = 1;
  /// Draw order among world renderables (higher in front).
  int sortingOrder = 0;

  /// Per-instance durations by animation name (added to and overriding the defaults).
  void SetDurations(const std::map<std::string, float>& durations);
  float DurationOf(const std::string& name) const;

  SkeletonPose pose() const;
  /// Set by the game: draws the pose at the node. The renderer calls it through Draw().
  std::function<void(const SkeletonPose&, Node*)> drawer;
  void Draw() const {
    if (drawer && node()) drawer(pose(), node());
  }

  /// Advances every track by dt seconds of game time (before timeScale) and fires completions.
  void Advance(float dt);
  /// Advances by Time::deltaTime; an entry set in this frame starts moving next frame.
  void Update() override;

 private:
  struct Track {
    TrackEntryPtr current;
    std::vector<TrackEntryPtr> queue;
  };
  Track* GetTrack(int track, bool create);
  TrackEntryPtr MakeEntry(int track, const std::string& name, bool loop);
  void AdvanceTrack(Track& tr, float dt, bool skipFresh, std::vector<TrackEntryPtr>& completed);
  void Step(float dt, bool skipFresh);
  static void FireCompletes(const TrackEntryPtr& e, float prev, float now, std::vector<TrackEntryPtr>& out);

  std::vector<Track> tracks_;
  std::map<std::string, float> durations_;
  std::vector<CompleteListener> listeners_;
  std::string skin_;
};

}  // namespace wk
