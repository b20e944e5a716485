// AudioClip's WAV reader, the silent default backend and AudioSource's virtual play head.
#include "engine/Audio.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

namespace {

// Reads WAV headers and runs each AudioSource's play head on the world's time, apart from the
// device that makes the sound. FromWavBytes walks the chunks, checks the format and stores the
// frame count that gives the clip its length. Play notes the start time and describes the voice to
// the current backend; isPlaying and time compare that start with the world's time, so they answer
// the same under the silent backend. LateUpdate retires a head that ran out and passes on changes
// of mute and volume.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Little-endian like u32, and put together from bytes so that neither alignment nor the host's
// byte order matters: 44 AC gives 44100.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

[[noreturn]] void bad(const std::string& source, const std::string& what) {
  throw std::runtime_error("audio clip " + source + ": " + what);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath) {
  std::vector<uint8_t> bytes;
  if (!Resources::ReadFile(fullPath, bytes)) bad(fullPath, "cannot be read");
  return FromWavBytes(std::move(bytes), fullPath);
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::vector<uint8_t> bytes, const std::string& source) {
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    bad(source, "not a RIFF/WAVE file");
  bool haveFmt = false, haveData = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t dataSize = 0;
  // The RIFF size field is often wrong in files from simple writers; the file's real length decides.
  for (size_t at = 12; at + 8 <= n;) {
    const uint8_t* chunk = b + at;
    // Held in 64 bits so that body + size in the bounds checks cannot wrap where size_t has 32.
    uint64_t size = u32(chunk + 4);
    size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below take up the first 16 bytes, the last being bits at offset 14.
      if (size < 16 || body + size > n) bad(source, "format chunk is cut short");
      format = u16(b + body);
      channels = u16(b + body + 2);
      rate = u32(b + body + 4);
      blockAlign = u16(b + body + 12);
      bits = u16(b + body + 14);
      if (format == kFormatExtensible) {
        if (size < 40) bad(source, "extensible format chunk is cut short");
        format = u16(b + body + 24);  // first two bytes of the sub-format GUID
      }
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (body + size > n)
        bad(source,
            "data chunk says " + std::to_string(size) + " bytes but the file holds " + std::to_string(n - body));
      dataSize = size;
      haveData = true;
    }
    // A 5-byte chunk moves the position by 8 + 6 bytes. Chunks other than format and data are
    // stepped over here, and one that claims more than the file holds ends the loop.
    at = body + size + (size & 1);  // chunks are padded to even length
  }
  if (!haveFmt) bad(source, "no format chunk");
  if (!haveData) bad(source, "no data chunk");
  if (format != kFormatPcm && format != kFormatFloat)
    bad(source, "sample format " + std::to_string(format) + " is not supported (PCM or float only)");
  bool bitsOk =
      format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
  if (!bitsOk) bad(source, std::to_string(bits) + " bits per sample is not supported");
  if (channels == 0) bad(source, "zero channels");
  if (rate == 0) bad(source, "zero sample rate");
  // Two channels of 16 bits need blocks of 4 bytes. Channels and bits are known to be non-zero
  // here, so a match also rules out a division by zero below.
  if (blockAlign != channels * (bits / 8))
    bad(source, "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                    " channels of " + std::to_string(bits) + " bits");

  auto clip = std::make_shared<AudioClip>();
  // 176400 bytes in blocks of 4 are 44100 frames; an incomplete block at the end is not counted.
  clip->samples_ = int64_t(dataSize / blockAlign);
  clip->channels_ = channels;
  clip->frequency_ = int(rate);
  clip->bits_ = bits;
  clip->bytes_ = std::move(bytes);
  return clip;
}

std::string AudioClip::name() const {
  const std::string& p = resourcePath();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

namespace {

class SilentBackend : public AudioBackend {
 public:
  void Play(const AudioVoice&) override {}
  void Stop(uint64_t) override {}
  void SetMute(uint64_t, bool) override {}
  void SetVolume(uint64_t, float) override {}
  void PauseAll() override {}
  void ResumeAll() override {}
};

SilentBackend g_silent;
// Never null: it starts at the silent backend and Set turns nullptr back into it, so callers use
// it unchecked.
AudioBackend* g_backend = &g_silent;

// Incremented before use, so the first source gets 1 and no source gets 0.
uint64_t g_nextVoice = 0;

}  // namespace

void AudioBackend::Set(AudioBackend* backend) { g_backend = backend ? backend : &g_silent; }
AudioBackend& AudioBackend::Current() { return *g_backend; }

AudioSource::AudioSource() : voice_(++g_nextVoice) {}

AudioSource::~AudioSource() {
  if (playing_) g_backend->Stop(voice_);
}

// Outside a world the time stays at 0, so a play head there does not advance.
double AudioSource::now() const {
  World* w = gameObject() ? gameObject()->world() : nullptr;
  return w ? w->time() : 0;
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  startTime_ = now();
  // Remembers the values sent with this voice, so LateUpdate does not send them a second time.
  sentMute_ = mute;
  sentVolume_ = volume;
  AudioVoice v;
  v.voice = voice_;
  v.clip = clip.get();
  v.loop = loop;
  v.mute = mute;
  v.volume = volume;
  v.spatialBlend = spatialBlend;
  v.position = transform()->position();
  g_backend->Play(v);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  g_backend->Stop(voice_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  // An empty looping clip counts as not playing, which also keeps time() from taking a remainder
  // by zero.
  if (loop) return clip->length() > 0;
  // The slack is added to the elapsed time so that summed frame times falling a rounding error
  // short of the length still count as the end.
  return now() - startTime_ + kTimeSlack < clip->length();
}

float AudioSource::time() const {
  if (!isPlaying()) return 0;
  double t = now() - startTime_;
  if (loop) t = std::fmod(t, clip->length());
  return float(t);
}

void AudioSource::SetTime(float seconds) {
  if (!isPlaying()) return;
  double len = clip->length();
  double t = seconds < 0 ? 0 : (seconds > len ? len : seconds);
  // The head moves by shifting its start: at world time 10, SetTime(3) on a 5-second clip stores
  // 7, and time() then gives 3.
  startTime_ = now() - t;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  // playing_ can still be true after the head ran out, because isPlaying() is const and does not
  // clear it. Clearing it here makes a later Stop skip the backend.
  if (!playing_) return;
  if (!isPlaying()) {
    // The head ran out; the device finished the sound on its own.
    playing_ = false;
    return;
  }
  if (mute != sentMute_) {
    sentMute_ = mute;
    g_backend->SetMute(voice_, mute);
  }
  if (volume != sentVolume_) {
    sentVolume_ = volume;
    g_backend->SetVolume(voice_, volume);
  }
}

}  // namespace engine

// Registrations live at global scope, where the generated per-layer list declares them.
VELMORA_REGISTER(AudioSource) {
  using namespace engine;
  registry.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("volume", &AudioSource::volume)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}
