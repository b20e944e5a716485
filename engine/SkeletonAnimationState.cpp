// The animation state: tracks, queued entries, completion callbacks and posing.
#include "engine/SkeletonAnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Skeleton.h"

namespace engine {

float TrackEntry::AnimationTime() const {
  float d = animation ? animation->duration : 0.0f;
  // An empty animation has only time 0, and returning here also avoids fmod by zero. For a length
  // of 2 and a track time of 5, a loop gives 1, while a single play gives 2 and so holds its last
  // pose.
  if (d <= 0) return 0;
  return loop ? std::fmod(trackTime, d) : std::min(trackTime, d);
}

bool TrackEntry::IsComplete() const { return animation && !loop && trackTime >= animation->duration; }

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

SkeletonAnimationState::Track& SkeletonAnimationState::track(int index) {
  // Tracks appear on first use. Growing the vector invalidates earlier Track references, and a
  // negative index must have been refused by makeEntry before this call.
  if (index >= int(tracks_.size())) tracks_.resize(index + 1);
  return tracks_[index];
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::makeEntry(int track, const std::string& name, bool loop,
                                                              const char* op) {
  const SkeletonAnimation* anim = data_->FindAnimation(name);
  // Logs and returns null; both callers then leave without touching the track, so what was playing
  // goes on.
  if (!anim || track < 0) {
    Debug::LogError("skeleton " + data_->source() + ": " + op + ": " +
                    (track < 0 ? "track " + std::to_string(track) + " is negative" : "no animation \"" + name + "\""));
    return nullptr;
  }
  auto e = std::make_shared<TrackEntry>();
  e->animation = anim;
  e->trackIndex = track;
  e->loop = loop;
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::SetAnimation(int index, const std::string& name, bool loop) {
  auto e = makeEntry(index, name, loop, "SetAnimation");
  if (!e) return nullptr;
  Track& t = track(index);
  t.current = e;
  // Queued entries were timed against the replaced one, so they go with it. The switch itself
  // reports no completion for any of them.
  t.queue.clear();
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::AddAnimation(int index, const std::string& name, bool loop,
                                                                 float delay) {
  auto e = makeEntry(index, name, loop, "AddAnimation");
  if (!e) return nullptr;
  e->delay = delay;
  Track& t = track(index);
  if (!t.current) {
    // With nothing playing, the delay counts from now and cannot be negative. On a queued entry a
    // negative delay is kept and starts it before the previous one ends.
    e->delay = std::max(0.0f, delay);
    t.current = e;
  } else {
    t.queue.push_back(e);
  }
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimationState::GetCurrent(int index) const {
  return index >= 0 && index < int(tracks_.size()) ? tracks_[index].current : nullptr;
}

void SkeletonAnimationState::ClearTrack(int index) {
  if (index < 0 || index >= int(tracks_.size())) return;
  // No skeleton is touched, so the last applied pose stays until something else changes it.
  tracks_[index].current.reset();
  tracks_[index].queue.clear();
}

void SkeletonAnimationState::ClearTracks() { tracks_.clear(); }

void SkeletonAnimationState::Update(float dt) {
  for (Track& t : tracks_) {
    auto cur = t.current;
    if (!cur) continue;
    float step = dt * timeScale * cur->timeScale;
    if (cur->delay > 0) {
      // An entry set on an empty track with a delay waits before its time runs.
      cur->delay -= step;
      if (cur->delay > 0) continue;
      // The time left over after the delay is not lost: with a delay of 0.1 and a step of 0.25,
      // the entry plays its first 0.15 in this update.
      step = -cur->delay;
      cur->delay = 0;
    }
    float d = cur->animation->duration;
    float before = cur->trackTime;
    cur->trackTime += step;
    if (d <= 0) {
      if (before <= 0 && cur->trackTime > 0) completed_.push_back(cur);  // an empty animation ends once
    } else if (cur->loop) {
      // Counts the loop ends crossed in this step. With a length of 0.5, going from 0.4 to 1.1
      // gives 2 - 0, so completion is reported twice.
      long ends = long(std::floor(cur->trackTime / d)) - long(std::floor(before / d));
      for (long i = 0; i < ends; ++i) completed_.push_back(cur);
    } else if (before < d && cur->trackTime >= d) {
      completed_.push_back(cur);
    }
    // Queued entries take over once the one before has played its length plus their delay.
    while (!t.queue.empty()) {
      auto next = t.queue.front();
      // With a length of 1 and a delay of -0.25 the switch is due at 0.75; at track time 0.8 the
      // next entry starts with 0.05 already played. The loop can pass several short entries in one
      // update.
      float at = std::max(0.0f, t.current->animation->duration + next->delay);
      if (t.current->trackTime < at) break;
      float carry = t.current->trackTime - at;
      t.queue.pop_front();
      // The delay is already part of the due time. Left in place, it would make the entry wait
      // again in the next update and keep Apply from posing it.
      next->delay = 0;
      next->trackTime = carry;
      t.current = next;
    }
  }
  if (completed_.empty()) return;
  // Callbacks run after every track has moved, so one that sets animations sees a settled state.
  std::vector<std::shared_ptr<TrackEntry>> done;
  // The callbacks work through a local list, so one that calls Update again can fill completed_
  // without disturbing this loop. The shared pointers keep an entry alive even if a callback
  // clears its track.
  done.swap(completed_);
  for (auto& e : done) {
    if (e->onComplete) {
      // Moved out for the call, so a callback that replaces its own slot does not destroy itself.
      auto fn = std::move(e->onComplete);
      fn(*e);
      // Put back only if the callback did not install a new one.
      if (!e->onComplete) e->onComplete = std::move(fn);
    }
    if (onComplete) {
      auto fn = std::move(onComplete);
      fn(*e);
      if (!onComplete) onComplete = std::move(fn);
    }
  }
}

void SkeletonAnimationState::Apply(Skeleton& skeleton) const {
  for (const Track& t : tracks_) {
    // A track still waiting out its delay leaves the pose alone. The others are applied in index
    // order, each on top of what the lower tracks left.
    if (!t.current || t.current->delay > 0) continue;
    t.current->animation->Apply(skeleton, t.current->AnimationTime());
  }
}

}  // namespace engine
