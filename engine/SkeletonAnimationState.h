// The animation state of a skeleton: which animation plays on each track, and for how long.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/SkeletonData.h"

namespace engine {

class Skeleton;

/// One animation set on a track. Kept alive by the shared pointer, so it may be held after it has
/// been replaced (its callbacks are then simply not called any more).
struct TrackEntry {
  const SkeletonAnimation* animation = nullptr;
  int trackIndex = 0;
  bool loop = false;
  /// Seconds played, before wrapping; grows past the duration for a finished one-shot.
  float trackTime = 0;
  /// Queued entries: seconds after the previous entry's first end at which this one takes over
  /// (negative overlaps the end). An entry on an empty track waits this long before it plays.
  float delay = 0;
  float timeScale = 1;
  /// Called each time the animation reaches its end: every loop, or once for a one-shot. Runs after
  /// the whole state has advanced; it may set or add animations.
  engine::Function<void(TrackEntry&)> onComplete;

  /// Seconds into the animation: wrapped when looping, held at the end otherwise.
  float AnimationTime() const;
  /// A one-shot that has played to its end.
  bool IsComplete() const;
};

/// Tracks are applied in index order, a higher track overwriting what a lower one animates. There
/// is no cross-fade: a new animation takes over at once.
class SkeletonAnimationState {
 public:
  explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data);

  /// Multiplies the time every track advances by.
  float timeScale = 1;
  /// Called for every entry that completes, after the entry's own callback.
  engine::Function<void(TrackEntry&)> onComplete;

  /// Plays `name` on `track` from its start, replacing what plays there and dropping what was
  /// queued. nullptr, with a log line naming the data, when there is no such animation.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  /// Queues `name` after what is set or queued on `track` (see TrackEntry::delay); on an empty track
  /// it is set at once, waiting `delay` seconds.
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  /// nullptr when nothing plays there.
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  /// Advances every track by `dt` seconds (times timeScale), then calls completion callbacks.
  void Update(float dt);
  /// Poses `skeleton` with the current animation of every track. Bones and slots no track animates
  /// keep their values; call SetToSetupPose first to start from the setup pose.
  void Apply(Skeleton& skeleton) const;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::deque<std::shared_ptr<TrackEntry>> queue;
  };
  std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop, const char* op);
  Track& track(int index);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<std::shared_ptr<TrackEntry>> completed_;
};

}  // namespace engine
