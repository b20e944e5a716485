// Sound: the AudioClip resource (Ogg Vorbis or WAV), the AudioSource component with its virtual play head, and the
// AudioBackend interface the mixer of a window implements.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Resources.h"

namespace engine {

/// A sound loaded by path: Resources::Load<AudioClip>("Sounds/bg") reads "resources/Sounds/bg.ogg" (the
/// shipped format), else "bg.wav". The headers are read here, so `length()` is exact without an audio
/// device; the whole file is kept for the mixer, which decodes it.
class AudioClip : public Resource {
 public:
  static std::span<const char* const> extensions() {
    static constexpr const char* e[] = {".ogg", ".wav"};
    return e;
  }
  /// Takes the file by its first bytes ("OggS" or "RIFF"), whatever its extension. Throws
  /// std::runtime_error naming the file for anything that is not a whole file of either kind.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath);
  /// A RIFF/WAVE PCM or IEEE-float file; refused: missing chunks, zero channels or rate, a data chunk
  /// longer than the file. `source` names the bytes in errors.
  static std::shared_ptr<AudioClip> FromWavBytes(std::vector<uint8_t> bytes, const std::string& source);
  /// An Ogg Vorbis stream; refused: another codec, a page whose checksum fails, a file that ends
  /// before its stream does (its length would be wrong). The length is the last page's sample count.
  static std::shared_ptr<AudioClip> FromOggBytes(std::vector<uint8_t> bytes, const std::string& source);

  /// Seconds: sample frames / rate.
  double length() const { return frequency_ > 0 ? double(samples_) / frequency_ : 0; }
  /// Sample frames per channel.
  int64_t samples() const { return samples_; }
  int channels() const { return channels_; }
  /// Sample frames per second.
  int frequency() const { return frequency_; }
  /// Of the stored samples; 16 for Ogg Vorbis, which the mixer decodes to 16 bits.
  int bitsPerSample() const { return bits_; }
  /// The file as read, for the mixer to decode.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  /// Last path component without extension ("bg" for "Sounds/bg").
  std::string name() const;

  /// Slot for the backend's decoded form of this clip (set once by the backend, freed with the clip).
  mutable std::shared_ptr<void> backendData;

 private:
  std::vector<uint8_t> bytes_;
  int64_t samples_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  int bits_ = 0;
};

/// What a backend is asked to play. `voice` identifies the source for later calls.
struct AudioVoice {
  uint64_t voice = 0;
  const AudioClip* clip = nullptr;
  bool loop = false;
  bool mute = false;
  float volume = 1;        ///< 0..1
  float spatialBlend = 0;  ///< 0 fully 2D .. 1 fully 3D
  Vector3 position{};      ///< world position of the source
};

/// The sound device behind every AudioSource: the window's mixer, or the silent default. Called on
/// the main thread only. A backend keeps no pointer to the clip beyond its own `backendData`.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts the voice from the beginning; a voice already sounding restarts.
  virtual void Play(const AudioVoice& v) = 0;
  /// Silences the voice for good; unknown or finished voices are ignored.
  virtual void Stop(uint64_t voice) = 0;
  /// Mute and volume of a sounding voice changed (sent once per change, at the end of the frame).
  virtual void SetMute(uint64_t voice, bool mute) = 0;
  virtual void SetVolume(uint64_t voice, float volume) = 0;
  /// Whole-device pause while the application is paused; play heads are not affected.
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;

  /// The backend in use; a silent one until Set. `nullptr` restores the silent one. The caller keeps
  /// ownership and must Set(nullptr) before destroying it.
  static void Set(AudioBackend* backend);
  static AudioBackend& Current();
};

/// Plays a clip. The play head is virtual and runs on the world's game time, in a window as well as
/// headless: `isPlaying()` is true for exactly `clip->length()` seconds after Play (or until Stop),
/// and always while looping until Stop. Muting silences the sound but the head runs on, so "a sound
/// still playing is not restarted" holds for muted sounds too. Disabling the component or its object
/// stops it; enabling it plays it again from the start when `playOnAwake` is set.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  /// Plays when the component becomes enabled (on creation in an active object, and each re-enable).
  bool playOnAwake = true;
  bool mute = false;
  float volume = 1;
  float spatialBlend = 0;

  /// From the start. Without a clip, or while disabled, nothing happens (no error: a missing sound is
  /// silent).
  void Play();
  void Stop();
  bool isPlaying() const;
  /// Seconds into the clip (wrapped when looping); 0 when not playing.
  float time() const;
  /// Moves the play head of a playing source (clamped to the clip); ignored when not playing.
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  double now() const;
  uint64_t voice_;
  bool playing_ = false;
  double startTime_ = 0;
  // What the backend was last told, so changes to the public fields reach it once.
  bool sentMute_ = false;
  float sentVolume_ = 1;
};

}  // namespace engine
