// A test audio device that remembers which clips start.
#pragma once
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace velmora::test {

/// The audio device of the tests: the name of every clip that starts ("hint" for "Sounds/hint"), in
/// order. A sound still playing is not restarted by the sound manager, so it is counted once.
class SoundRecorder : public engine::AudioBackend {
 public:
  std::vector<std::string> started;
  /// How many times the clip `name` started.
  int Count(const std::string& name) const;
  void Play(const engine::AudioVoice& v) override { started.push_back(v.clip ? v.clip->name() : ""); }
  void Stop(uint64_t) override {}
  void SetMute(uint64_t, bool) override {}
  void SetVolume(uint64_t, float) override {}
  void PauseAll() override {}
  void ResumeAll() override {}
};

}  // namespace velmora::test
