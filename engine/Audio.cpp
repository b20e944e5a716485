// AudioClip's Ogg Vorbis and WAV readers, the silent default backend and AudioSource's virtual play head.
#include "engine/Audio.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

namespace {

// Assembles the value byte by byte, low byte first, so it works at any alignment and on any host:
// 01 02 00 00 gives 513. The caller must have checked that four bytes are there.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t u64(const uint8_t* p) { return uint64_t(u32(p)) | uint64_t(u32(p + 4)) << 32; }

// Never returns, so the code after each check in the readers can rely on the condition having
// held.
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
  // The size is tested first so memcmp never reads past a very short file. Whatever lacks the Ogg
  // mark goes to the WAV reader, which refuses it unless it is RIFF/WAVE.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return FromOggBytes(std::move(bytes), fullPath);
  return FromWavBytes(std::move(bytes), fullPath);
}

namespace {

// The Ogg pages' checksum: CRC-32 with polynomial 0x04c11db7, not reflected, no final inversion, over
// the page with its checksum field zeroed.
uint32_t oggCrc(const uint8_t* p, size_t n) {
  // Built once, on the first call. Entry i is the remainder left by byte i after its eight bits
  // are shifted out at the top, which lets the loop below take a whole byte per step.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    // Bytes 22 to 25 hold the stored checksum itself. It was computed with them as zero, so
    // counting their real values would make every page fail.
    uint8_t byte = (i >= 22 && i < 26) ? 0 : p[i];
    crc = (crc << 8) ^ table[(crc >> 24) ^ byte];
  }
  return crc;
}

}  // namespace

// Walks the file page by page and decodes no sound: format comes from the first page, length from
// the running sample count. Pages with another serial number are still checked for damage but
// change neither the count nor the end. Bytes after the stream's last page are not looked at.
std::shared_ptr<AudioClip> AudioClip::FromOggBytes(std::vector<uint8_t> bytes, const std::string& source) {
  const size_t n = bytes.size();
  const uint8_t* b = bytes.data();
  constexpr size_t kHeader = 27;
  constexpr uint8_t kFirstPage = 2, kLastPage = 4;
  int channels = 0;
  uint32_t rate = 0, serial = 0;
  uint64_t granule = 0;
  bool first = true, ended = false;
  for (size_t at = 0, page = 0; at < n && !ended; ++page) {
    const std::string where = "page " + std::to_string(page) + " (byte " + std::to_string(at) + ")";
    // Written as n - at, which cannot wrap because the loop holds at < n.
    if (n - at < kHeader || std::memcmp(b + at, "OggS", 4) != 0)
      bad(source, first ? "not an Ogg file" : where + " is not an Ogg page");
    if (b[at + 4] != 0) bad(source, where + ": Ogg version " + std::to_string(b[at + 4]) + " is not supported");
    const uint8_t flags = b[at + 5];
    const size_t segments = b[at + 26];
    if (n - at < kHeader + segments) bad(source, where + " is cut short");
    size_t body = 0;
    // The body length is the sum of the segment table: two entries of 255 and 45 give a body of
    // 300 and a page of 27 + 2 + 300 = 329 bytes.
    for (size_t k = 0; k < segments; ++k) body += b[at + kHeader + k];
    const size_t size = kHeader + segments + body;
    if (n - at < size) bad(source, where + " is cut short");
    // Must follow the length check above, since the checksum reads all of the page's bytes.
    if (oggCrc(b + at, size) != u32(b + at + 22)) bad(source, where + ": checksum does not match, the file is damaged");
    const uint8_t* packet = b + at + kHeader + segments;
    if (first) {
      if (!(flags & kFirstPage)) bad(source, "the first page does not begin a stream");
      // The identification header: type 1, "vorbis", version, channels, rate.
      if (body < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0)
        bad(source, "not an Ogg Vorbis stream (another codec, or no identification header)");
      if (u32(packet + 7) != 0) bad(source, "Vorbis version " + std::to_string(u32(packet + 7)) + " is not supported");
      // Offset 11 follows the type byte, the six letters of "vorbis" and the four-byte version.
      channels = packet[11];
      rate = u32(packet + 12);
      serial = u32(b + at + 14);
      first = false;
    } else if (u32(b + at + 14) == serial) {
      // -1 marks a page on which no packet ends; the count stays the last one given.
      if (uint64_t g = u64(b + at + 6); g != ~uint64_t(0)) granule = g;
      ended = (flags & kLastPage) != 0;
    }
    at += size;
  }
  // Reached with first still set only for empty input; any other file has thrown or passed its
  // first page by now.
  if (first) bad(source, "not an Ogg file");
  if (channels == 0) bad(source, "zero channels");
  if (rate == 0) bad(source, "zero sample rate");
  if (!ended) bad(source, "ends before its last page: the file is cut short");

  auto clip = std::make_shared<AudioClip>();
  // The count is per channel, so 88200 at a rate of 44100 makes length() 2 seconds.
  clip->samples_ = int64_t(granule);
  clip->channels_ = channels;
  clip->frequency_ = int(rate);
  clip->bits_ = 16;
  clip->bytes_ = std::move(bytes);
  return clip;
}

// Collects the format and data chunks in whatever order they come and skips the others. The values
// are judged only after the walk, because the data chunk may precede the format.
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
    // Held in 64 bits so that body + size below cannot wrap, even for a size field of 0xFFFFFFFF.
    uint64_t size = u32(chunk + 4);
    size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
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
    // A 5-byte chunk is followed by one pad byte, so the next header starts 6 bytes after its
    // body.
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
  // Two channels of 16 bits need a block of 4. As channels and bits are already known to be
  // nonzero, passing this also keeps the division below from dividing by zero.
  if (blockAlign != channels * (bits / 8))
    bad(source, "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                    " channels of " + std::to_string(bits) + " bits");

  auto clip = std::make_shared<AudioClip>();
  // Whole frames only: 10 data bytes in blocks of 4 count as 2 frames.
  clip->samples_ = int64_t(dataSize / blockAlign);
  clip->channels_ = channels;
  clip->frequency_ = int(rate);
  clip->bits_ = bits;
  clip->bytes_ = std::move(bytes);
  return clip;
}

// Keeps what follows the last '/'; a path without one is returned whole.
std::string AudioClip::name() const {
  const std::string& p = resourcePath();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

namespace {

// Lets sources call a backend without a null check. Play heads still run, since they depend on
// world time and not on the device.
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
AudioBackend* g_backend = &g_silent;

// Incremented before use, so the first source gets 1 and 0 stays the unset value of AudioVoice.
uint64_t g_nextVoice = 0;

}  // namespace

// Voices are not carried over: a new backend first hears of a sounding source at its next Play,
// Stop, mute or volume change.
void AudioBackend::Set(AudioBackend* backend) { g_backend = backend ? backend : &g_silent; }
AudioBackend& AudioBackend::Current() { return *g_backend; }

AudioSource::AudioSource() : voice_(++g_nextVoice) {}

AudioSource::~AudioSource() {
  if (playing_) g_backend->Stop(voice_);
}

// Without an object or a world the time is 0, so the head stands still.
double AudioSource::now() const {
  World* w = gameObject() ? gameObject()->world() : nullptr;
  return w ? w->time() : 0;
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  startTime_ = now();
  // Records what this Play already carries, so LateUpdate does not send it again.
  sentMute_ = mute;
  sentVolume_ = volume;
  AudioVoice v;
  v.voice = voice_;
  v.clip = clip.get();
  v.loop = loop;
  v.mute = mute;
  v.volume = volume;
  // Loop, blend and position reach the backend only here; later changes to them wait for the next
  // Play.
  v.spatialBlend = spatialBlend;
  v.position = transform()->position();
  g_backend->Play(v);
}

void AudioSource::Stop() {
  if (!playing_) return;
  // Cleared so that a second Stop, such as OnDisable after an explicit one, does not reach the
  // backend.
  playing_ = false;
  g_backend->Stop(voice_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  // An empty clip never counts as playing, which also keeps time() from taking a remainder by
  // zero.
  if (loop) return clip->length() > 0;
  // A head within kTimeSlack of the end already counts as finished.
  return now() - startTime_ + kTimeSlack < clip->length();
}

float AudioSource::time() const {
  if (!isPlaying()) return 0;
  double t = now() - startTime_;
  // Five seconds into a looping 2-second clip reads as 1.
  if (loop) t = std::fmod(t, clip->length());
  return float(t);
}

void AudioSource::SetTime(float seconds) {
  if (!isPlaying()) return;
  double len = clip->length();
  double t = seconds < 0 ? 0 : (seconds > len ? len : seconds);
  // The head is not stored but derived from the start time, so moving it shifts the start: at
  // world time 10, a seek to 1.5 sets 8.5. AudioBackend has no seek call, so only the virtual head
  // moves. Seeking a non-looping clip to its full length ends it.
  startTime_ = now() - t;
}

void AudioSource::OnEnable() {
  // Play does nothing unless isActiveAndEnabled() already holds, so the enabled state must be set
  // before this hook runs.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (!playing_) return;
  if (!isPlaying()) {
    // The head ran out; the device finished the sound on its own.
    playing_ = false;
    return;
  }
  // Compared once a frame, so several changes collapse into the last one, and a mute switched on
  // and off again within a frame sends nothing.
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
  // Templates and a button's PersistentCall refer to these strings, for example component
  // "AudioSource" with method "Play", so renaming one breaks the templates that use it.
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
