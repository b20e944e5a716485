// The window's sound: SDL2_mixer behind AudioBackend, one mixer channel per sounding source.
#pragma once
#include "engine/internal/Private.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

namespace engine {

/// Opens the audio device on Open(). Without a device every call is a no-op: the game runs silent
/// and the debug console says so once. Main thread only, like every AudioBackend.
class SdlAudio : public AudioBackend {
 public:
  SdlAudio() = default;
  /// Closes the device; the caller must have removed this backend from AudioBackend::Set first.
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// Initialises SDL audio and the mixer; false (and one console line) when there is no device.
  bool Open();
  bool isOpen() const { return open_; }

  void Play(const AudioVoice& v) override;
  void Stop(uint64_t voice) override;
  void SetMute(uint64_t voice, bool mute) override;
  void SetVolume(uint64_t voice, float volume) override;
  void PauseAll() override;
  void ResumeAll() override;

  /// Mixer channels in use now (sounding or paused), for tests.
  int busyChannels() const;

 private:
  struct Playing {
    int channel;
    float volume;
    bool mute;
  };
  int freeChannel();
  void applyVolume(const Playing& p);
  bool open_ = false;
  bool paused_ = false;
  std::unordered_map<uint64_t, Playing> voices_;
  std::vector<uint64_t> channelOwner_;  // voice per mixer channel, 0 when free
};

}  // namespace engine
