// Frame animation: named clips of sprite frames played onto the Image of the same object.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Registry.h"
#include "engine/Sprite.h"

namespace engine {

/// {"name": "Click", "frames": ["Effects/click0", "Effects/click1"], "fps": 12, "loop": false}
struct AnimationClip {
  std::string name;
  std::vector<std::shared_ptr<Sprite>> frames;
  float fps = 12.0f;
  bool loop = false;
  /// frames / fps seconds.
  float length() const { return fps > 0 ? float(frames.size()) / fps : 0.0f; }
};

/// Template: { "type": "Animation", "clips": [ ... ], "clip": "Click", "playAutomatically": false }.
/// While playing, each Update shows the current frame in the object's Image (if it has one). A clip
/// that does not loop stops after its length and keeps its last frame.
class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  /// Name of the clip Play() plays and playAutomatically starts.
  std::string clip;
  bool playAutomatically = true;

  /// Plays the default clip from its start; false when there is none.
  bool Play();
  /// Plays the named clip from its start (restarting it when it already plays); false, with a log
  /// line, when no clip has that name.
  bool Play(const std::string& name);
  void Stop();
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(const std::string& name) const;
  const AnimationClip* GetClip(const std::string& name) const;
  /// Seconds since the playing clip started.
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void showFrame();
  int playing_ = -1;  // index into clips: the list may grow while a clip plays
  float time_ = 0;
};

template <>
struct FieldCodec<AnimationClip> {
  static void Read(const Value& v, AnimationClip& out, LoadContext& ctx);
  static Value Write(const AnimationClip& c, SaveContext& ctx);
};

}  // namespace engine
