// Tests of Ogg Vorbis and WAV clips and audio sources: header reading, the virtual play head and the backend calls.
#include "engine/Audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Template.h"
#include "engine/World.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Writes the low byte first, as both WAV and Ogg store their numbers, whatever the byte order of
// the host: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Writes exactly four characters and no terminator, so `t` must have at least four.
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// What makeWav writes. The defaults describe half a second of silent 16-bit mono: 22050 frames at
// 44100 a second.
struct WavSpec {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint32_t frames = 22050;
  bool extraChunk = false;   // a "LIST" chunk of odd size before the data, as editors write
  int64_t dataSizeBias = 0;  // a data size that disagrees with the bytes present
};

// Without the extra chunk the layout is fixed, and the broken-file cases rely on it: 12 bytes of
// RIFF header, the format chunk's 8-byte header, its 16 fields from offset 20, the data chunk's
// header at 36 and the samples from 44.
std::vector<uint8_t> makeWav(const WavSpec& s) {
  std::vector<uint8_t> b;
  // Bytes in one frame, over all channels: 24-bit stereo gives 2 * 3 = 6.
  uint16_t block = uint16_t(s.channels * (s.bits / 8));
  uint32_t dataBytes = s.frames * block;
  tag(b, "RIFF");
  put32(b, 0);  // fixed below
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, s.format);
  put16(b, s.channels);
  put32(b, s.rate);
  put32(b, s.rate * block);
  put16(b, block);
  put16(b, s.bits);
  if (s.extraChunk) {
    tag(b, "LIST");
    // RIFF pads a chunk of odd size to an even offset without counting the pad. The size says 5
    // but 6 bytes follow, and a reader that skips only 5 misses the data chunk.
    put32(b, 5);
    for (char c : {'I', 'N', 'F', 'O', 'x', '\0'}) b.push_back(uint8_t(c));  // 5 bytes + pad
  }
  tag(b, "data");
  // Only the declared size takes the bias; the samples written below still number dataBytes. The
  // sum is done in 64 bits so that a negative bias works too.
  put32(b, uint32_t(int64_t(dataBytes) + s.dataSizeBias));
  b.resize(b.size() + dataBytes, 0);
  // The RIFF size leaves out its own tag and size field, 8 bytes, and is known only once
  // everything has been appended.
  uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

TEST(AudioClipTest, HeaderGivesTheExactLength) {
  struct Case {
    WavSpec spec;
    double length;
  };
  // The length is frames divided by rate, whatever the channels and sample width: 36000 / 48000 =
  // 0.75 for the stereo case. A clip without frames is valid and has length 0.
  const std::vector<Case> cases = {
      {{.frames = 22050}, 0.5},
      {{.channels = 2, .rate = 48000, .frames = 36000}, 0.75},
      {{.rate = 22050, .bits = 8, .frames = 11025}, 0.5},
      {{.format = 3, .channels = 2, .rate = 32000, .bits = 32, .frames = 8000}, 0.25},
      {{.channels = 2, .bits = 24, .frames = 44100, .extraChunk = true}, 1.0},
      {{.frames = 0}, 0.0},
  };
  for (const Case& c : cases) {
    auto clip = AudioClip::FromWavBytes(makeWav(c.spec), "case.wav");
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->length(), c.length);
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->frequency(), int(c.spec.rate));
    EXPECT_EQ(clip->bitsPerSample(), c.spec.bits);
    EXPECT_EQ(clip->samples(), int64_t(c.spec.frames));
    EXPECT_EQ(clip->bytes().size(), makeWav(c.spec).size()) << "the whole file is kept for the mixer";
  }
}

TEST(AudioClipTest, BrokenFilesAreRefusedNamingTheFileAndTheFault) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fault;
  };
  // Keeps the first n bytes. 36 stops just before the data chunk's tag, and 12 keeps only the RIFF
  // header.
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  // Overwrites one 16-bit field of the format chunk, whose body starts at byte 20. Offset 0 is the
  // sample format, 2 the channels, 12 the block size and 14 the bits per sample.
  auto withFmtField = [](size_t offset, uint16_t v) {
    auto b = makeWav({});
    b[20 + offset] = uint8_t(v);
    b[21 + offset] = uint8_t(v >> 8);
    return b;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
      {"no data chunk", cut(makeWav({}), 36), "no data chunk"},
      {"no format chunk", cut(makeWav({}), 12), "no format chunk"},
      {"data longer than file", makeWav({.dataSizeBias = 2}), "data chunk says"},
      {"compressed", withFmtField(0, 2), "sample format 2"},
      {"zero channels", withFmtField(2, 0), "zero channels"},
      {"zero rate",
       [] {
         auto b = makeWav({});
         // The sample rate is the 32-bit field at offset 4 of the format body, so at byte 24 of
         // the file.
         std::memset(b.data() + 24, 0, 4);
         return b;
       }(),
       "zero sample rate"},
      {"odd bits", withFmtField(14, 12), "12 bits"},
      {"block size", withFmtField(12, 3), "block size 3"},
  };
  for (const Case& c : cases) {
    // The loader has to throw. If it returns, the next line records a failure and the loop goes on
    // to the remaining cases.
    try {
      AudioClip::FromWavBytes(c.bytes, std::string("Sounds/") + c.name + ".wav");
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(std::string("Sounds/") + c.name + ".wav"), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << c.name << ": " << what;
    }
  }
}

// Ogg pages around a Vorbis identification header, checksummed as a real file's are; the audio
// packets are filler, since the clip reads only the headers (the mixer decodes).
struct OggSpec {
  // makeOgg copies exactly 7 bytes from here: the packet type byte 1 and "vorbis". A replacement
  // must be at least that long, as "OpusHea" is.
  const char* codec = "\x01vorbis";
  uint32_t version = 0;
  uint8_t channels = 1;
  uint32_t rate = 22050;
  std::vector<int64_t> granules = {-1, 11025, 22050};  // the audio pages'; -1: no packet ends there
  bool lastFlag = true;
};

// The CRC that Ogg uses: polynomial 0x04c11db7, highest bit first, starting at 0 and with no final
// inversion, so zlib's crc32 gives a different value. The page's own checksum field must be zero
// while this runs.
uint32_t oggCrc(const std::vector<uint8_t>& page) {
  uint32_t crc = 0;
  for (uint8_t byte : page) {
    crc ^= uint32_t(byte) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Builds the page in a buffer of its own and then appends it to `out`, so that the checksum covers
// this page alone and its offset counts from the page's start. In `flags`, 2 marks the first page
// of the stream and 4 the last.
void oggPage(std::vector<uint8_t>& out, uint8_t flags, int64_t granule, uint32_t sequence,
             const std::vector<uint8_t>& body) {
  std::vector<uint8_t> p;
  tag(p, "OggS");
  p.push_back(0);
  p.push_back(flags);
  // The 64-bit position is written as two 32-bit halves, low half first; -1 becomes eight 0xff
  // bytes.
  put32(p, uint32_t(uint64_t(granule)));
  put32(p, uint32_t(uint64_t(granule) >> 32));
  put32(p, 0x5eed);
  put32(p, sequence);
  put32(p, 0);  // the checksum, filled below
  // The body is one packet, described by a table of lengths: a 255 for each full 255 bytes, then
  // the rest, which ends the packet even when it is 0. A body of 300 gives 255 and 45. The count
  // is a single byte, so a body must stay below 255 * 255 bytes.
  p.push_back(uint8_t(body.size() / 255 + 1));
  for (size_t k = 0; k < body.size() / 255; ++k) p.push_back(255);
  p.push_back(uint8_t(body.size() % 255));
  p.insert(p.end(), body.begin(), body.end());
  uint32_t crc = oggCrc(p);
  // The checksum sits at byte 22, after the tag (4), version (1), flags (1), position (8), serial
  // number (4) and sequence number (4).
  for (int i = 0; i < 4; ++i) p[22 + size_t(i)] = uint8_t(crc >> (8 * i));
  out.insert(out.end(), p.begin(), p.end());
}

// The identification packet is 30 bytes, so the first page is 27 + 1 + 30 = 58 bytes. The header
// page after it is 27 + 2 + 300 = 329, and each audio page 27 + 1 + 100 = 128. The broken-file
// cases cut and insert at these sizes.
std::vector<uint8_t> makeOgg(const OggSpec& s) {
  std::vector<uint8_t> id(s.codec, s.codec + 7);
  put32(id, s.version);
  id.push_back(s.channels);
  put32(id, s.rate);
  for (int k = 0; k < 3; ++k) put32(id, 0);  // bit rates
  id.push_back(0xb8);                        // block sizes
  id.push_back(1);                           // framing
  std::vector<uint8_t> out;
  uint32_t sequence = 0;
  oggPage(out, 2, 0, sequence++, id);
  oggPage(out, 0, 0, sequence++, std::vector<uint8_t>(300, 3));  // comment and setup headers
  // Only the final audio page can carry the end flag, and it does so unless the spec turns
  // lastFlag off.
  for (size_t k = 0; k < s.granules.size(); ++k)
    oggPage(out, k + 1 == s.granules.size() && s.lastFlag ? 4 : 0, s.granules[k], sequence++,
            std::vector<uint8_t>(100, 7));
  return out;
}

TEST(AudioClipTest, AnOggVorbisClipsLengthIsItsLastPagesSampleCount) {
  struct Case {
    OggSpec spec;
    double length;
  };
  // The length is the last known position divided by the rate. In the third case the final page
  // holds -1, so the 6000 on the page before it counts: 6000 / 8000 = 0.75.
  const std::vector<Case> cases = {
      {{}, 1.0},
      {{.channels = 2, .rate = 44100, .granules = {33075}}, 0.75},
      {{.rate = 8000, .granules = {4000, -1, 6000, -1}}, 0.75},
  };
  for (const Case& c : cases) {
    auto clip = AudioClip::FromOggBytes(makeOgg(c.spec), "case.ogg");
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->length(), c.length);
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->frequency(), int(c.spec.rate));
    // Vorbis stores no sample width; the clip reports 16 for it.
    EXPECT_EQ(clip->bitsPerSample(), 16);
    EXPECT_EQ(clip->bytes(), makeOgg(c.spec)) << "the whole file is kept for the mixer";
  }
}

TEST(AudioClipTest, BrokenOggFilesAreRefusedNamingTheFileAndTheFault) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fault;
  };
  // Changes one byte and leaves the page's checksum as it was, so the two no longer agree.
  auto changed = [](size_t at, uint8_t v) {
    auto b = makeOgg({});
    b[at] = v;
    return b;
  };
  // Cutting 10 bytes leaves the last page with 90 of its 100 body bytes. Cutting 128 removes that
  // page whole, so the file ends neatly on a page boundary but without a page flagged as last.
  auto cut = [](size_t from_end) {
    auto b = makeOgg({});
    b.resize(b.size() - from_end);
    return b;
  };
  // Byte 12 of the body is the low byte of the rate, after the codec (7), version (4) and channels
  // (1). Turning 0x22 into 0x23 makes 22050 into 22051, a believable rate, so only the checksum
  // can show the damage.
  const size_t firstBody = 28;  // 27 header bytes and one lacing value
  // The cases made through OggSpec get correct checksums, because the fault is in place before the
  // page is summed. They therefore reach the check of the field itself.
  const std::vector<Case> cases = {
      {"opus", makeOgg({.codec = "OpusHea"}), "not an Ogg Vorbis stream"},
      {"version", makeOgg({.version = 1}), "Vorbis version 1"},
      {"zero channels", makeOgg({.channels = 0}), "zero channels"},
      {"zero rate", makeOgg({.rate = 0}), "zero sample rate"},
      {"damaged", changed(firstBody + 12, 0x23), "checksum does not match"},
      {"cut in a page", cut(10), "is cut short"},
      {"cut after a page", cut(128), "ends before its last page"},
      {"no last page", makeOgg({.lastFlag = false}), "ends before its last page"},
      {"garbage after a page",
       [] {
         auto b = makeOgg({});
         const char junk[] = "junk between the pages";
         b.insert(b.begin() + 58, junk, junk + sizeof junk);  // after the first page: 27 + 1 + 30 bytes
         return b;
       }(),
       "is not an Ogg page"},
  };
  for (const Case& c : cases) {
    try {
      AudioClip::FromOggBytes(c.bytes, std::string("Sounds/") + c.name + ".ogg");
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(std::string("Sounds/") + c.name + ".ogg"), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << c.name << ": " << what;
    }
  }
}

// Gives each test an empty resource directory of its own as the root that clip paths are resolved
// against.
class ResourceRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-audio-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards `tmpl` holds the name of the directory it
    // made.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root + "/Sounds");
    Resources::SetRoot(root);
  }
  void TearDown() override {
    // Loaded clips are cached by path. Without this, a later test using the same path could get a
    // clip from a directory that is gone.
    Resources::ClearCache();
    std::error_code ec;
    // The form taking an error_code does not throw when removal fails, so cleaning up cannot fail
    // a test that passed.
    fs::remove_all(root, ec);
  }
  // `path` is relative to the root and includes the extension, unlike the paths given to
  // Resources::Load.
  void writeWav(const std::string& path, const WavSpec& s) {
    auto b = makeWav(s);
    std::ofstream(root + "/" + path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  std::string root;
};

TEST_F(ResourceRootTest, ClipsLoadByPathWithoutExtension) {
  writeWav("Sounds/next button.wav", {.frames = 4410});
  auto clip = Resources::Load<AudioClip>("Sounds/next button");
  ASSERT_TRUE(clip);
  EXPECT_DOUBLE_EQ(clip->length(), 0.1);
  EXPECT_EQ(clip->name(), "next button");
  EXPECT_EQ(clip->resourcePath(), "Sounds/next button");
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/next button"), clip) << "cached";
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/lloo"), nullptr) << "a missing sound is no error";
}

TEST_F(ResourceRootTest, TheOggFileIsTakenBeforeAWavOfTheSameNameAndEitherIsKnownByItsBytes) {
  // This WAV lasts 0.1 s and the Ogg beside it 1 s, so the length alone tells which of the two was
  // loaded.
  writeWav("Sounds/bg.wav", {.frames = 4410});
  auto ogg = makeOgg({});
  std::ofstream(root + "/Sounds/bg.ogg", std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), ogg.size());
  auto clip = Resources::Load<AudioClip>("Sounds/bg");
  ASSERT_TRUE(clip);
  EXPECT_DOUBLE_EQ(clip->length(), 1.0) << "the Ogg file";
  // A file named for the other kind still loads as what it is.
  std::ofstream(root + "/Sounds/named.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(ogg.data()), ogg.size());
  auto named = Resources::Load<AudioClip>("Sounds/named");
  ASSERT_TRUE(named);
  EXPECT_DOUBLE_EQ(named->length(), 1.0);
}

TEST_F(ResourceRootTest, ABrokenClipFileNamesItsPath) {
  std::ofstream(root + "/Sounds/bad.wav") << "not audio at all";
  try {
    Resources::Load<AudioClip>("Sounds/bad");
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    // The caller gave no extension, yet the message must name the actual file that was tried.
    EXPECT_NE(std::string(e.what()).find("Sounds/bad.wav"), std::string::npos) << e.what();
  }
}

/// Records what the sources ask of the device.
class RecordingBackend : public AudioBackend {
 public:
  // Each call becomes one line of text starting with its kind and the voice number. Loop and mute
  // are added only when set, in that order.
  void Play(const AudioVoice& v) override {
    calls.push_back("play " + std::to_string(v.voice) + (v.loop ? " loop" : "") + (v.mute ? " mute" : ""));
  }
  void Stop(uint64_t voice) override { calls.push_back("stop " + std::to_string(voice)); }
  void SetMute(uint64_t voice, bool m) override {
    calls.push_back("mute " + std::to_string(voice) + " " + (m ? "on" : "off"));
  }
  void SetVolume(uint64_t voice, float v) override {
    // Volume is recorded in whole percent, cut off rather than rounded: 0.25 becomes 25.
    calls.push_back("volume " + std::to_string(voice) + " " + std::to_string(int(v * 100)));
  }
  void PauseAll() override {}
  void ResumeAll() override {}
  std::vector<std::string> calls;
};

// Runs sources in a world whose frames the test steps by hand, with the recording backend in place
// of a real device.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioBackend::Set(&backend);
    halfSecond = AudioClip::FromWavBytes(makeWav({.frames = 22050}), "half.wav");
  }
  // Unhooks the backend while it still exists. Members are destroyed in reverse order, so `world`,
  // declared first, outlives `backend`.
  void TearDown() override { AudioBackend::Set(nullptr); }
  /// A source on a fresh object; playOnAwake off so the test decides when it plays.
  AudioSource* source(bool playOnAwake = false) {
    GameObject* go = GameObject::Create("Sounds/win");
    // The component is added before it has a clip, so even with playOnAwake nothing starts here. A
    // test that wants that has to enable the source again.
    AudioSource* s = go->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->clip = halfSecond;
    return s;
  }
  // Steps the world at 60 frames a second until the source stops and returns how many frames that
  // took. The limit keeps a source that never stops from hanging the test.
  int framesPlaying(AudioSource* s, int limit = 1000) {
    int n = 0;
    while (s->isPlaying() && n < limit) {
      world.Frame(1.0f / 60);
      ++n;
    }
    return n;
  }
  World world;
  RecordingBackend backend;
  std::shared_ptr<AudioClip> halfSecond;
};

TEST_F(AudioSourceTest, PlaysForExactlyTheClipLength) {
  world.Frames(7);  // start at an odd time, not at zero
  AudioSource* s = source();
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(framesPlaying(s), 30) << "0.5 s at 60 frames a second";
  EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioSourceTest, PlayHeadAdvancesWithGameTimeAndPlayRestarts) {
  AudioSource* s = source();
  s->Play();
  world.Frames(12);
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  s->Play();  // from the start again
  EXPECT_FLOAT_EQ(s->time(), 0);
  // The full 30 frames again, not the 18 that were left before the second Play.
  EXPECT_EQ(framesPlaying(s), 30);
}

TEST_F(AudioSourceTest, SeekMovesTheHead) {
  AudioSource* s = source();
  s->Play();
  s->SetTime(0.4f);
  // From 0.4 s to the end at 0.5 s is 0.1 s, or 6 frames.
  EXPECT_EQ(framesPlaying(s), 6);
  s->SetTime(0.1f);  // ignored once finished
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStop) {
  AudioSource* s = source();
  s->loop = true;
  s->Play();
  // 10.2 s is twenty rounds of the 0.5 s clip and 0.2 s more, which is where the head must stand.
  world.Advance(10.2f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-3) << "the head wraps";
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioSourceTest, StopEndsAtOnceAndTellsTheDeviceOnce) {
  AudioSource* s = source();
  s->Play();
  world.Frames(3);
  s->Stop();
  // The second Stop finds nothing playing and must send nothing, hence two calls in all.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  ASSERT_EQ(backend.calls.size(), 2u);
  EXPECT_EQ(backend.calls[0].rfind("play ", 0), 0u);
  EXPECT_EQ(backend.calls[1].rfind("stop ", 0), 0u);
  // "play " and "stop " are both five characters long, so what is left of each is the voice
  // number.
  EXPECT_EQ(backend.calls[0].substr(5), backend.calls[1].substr(5)) << "same voice";
}

TEST_F(AudioSourceTest, MuteSilencesButTheHeadRunsOn) {
  AudioSource* s = source();
  s->Play();
  world.Frames(10);
  // Mute is a plain field, so setting it sends nothing by itself; the change goes out during the
  // next frame.
  s->mute = true;
  world.Frame(1.0f / 60);
  EXPECT_TRUE(s->isPlaying());
  // 10 frames ran before muting and 1 after, which leaves 19 of the clip's 30.
  EXPECT_EQ(framesPlaying(s), 19);
  ASSERT_EQ(backend.calls.size(), 2u);
  EXPECT_EQ(backend.calls[1].rfind("mute ", 0), 0u);
  EXPECT_NE(backend.calls[1].find(" on"), std::string::npos) << "sent once, at the frame's end";
}

TEST_F(AudioSourceTest, VolumeChangesReachTheDevice) {
  AudioSource* s = source();
  s->Play();
  s->volume = 0.25f;
  // Two frames run but only one volume call may appear: the value is sent when it changes, not
  // every frame.
  world.Frames(2);
  ASSERT_EQ(backend.calls.size(), 2u);
  EXPECT_NE(backend.calls[1].find("volume"), std::string::npos);
  EXPECT_NE(backend.calls[1].find(" 25"), std::string::npos);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
  AudioSource* s = source(true);
  EXPECT_FALSE(s->isPlaying()) << "the clip came after the component woke";
  // Switching the component off and on gives playOnAwake a second chance, now that the clip is
  // set.
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays on every enable";
  world.Frames(5);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying()) << "a deactivated source is stopped";
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "an inactive source cannot play";
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // Five frames had been played before the object was switched off. A source that resumed would
  // need only 25 more.
  EXPECT_EQ(framesPlaying(s), 30) << "from the start again";
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  AudioSource* s = source(true);
  s->clip = nullptr;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(backend.calls.empty());
}

TEST_F(AudioSourceTest, DestroyedSourceStopsItsVoice) {
  AudioSource* s = source();
  // A looping source does not end by itself, so the stop seen below can only come from the
  // destruction.
  s->loop = true;
  s->Play();
  Destroy(s->gameObject());
  world.Frame(1.0f / 60);
  ASSERT_EQ(backend.calls.size(), 2u);
  EXPECT_EQ(backend.calls[1].rfind("stop ", 0), 0u);
}

TEST_F(AudioSourceTest, TemplateFieldsAreRegistered) {
  // The template names its component by the text "AudioSource", which has to be registered before
  // the template is used.
  RegisterEngineComponents();
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("velmora-audio-tpl-" + std::to_string(getpid()));
  fs::create_directories(dir / "Sounds");
  auto b = makeWav({.frames = 44100});
  std::ofstream(dir / "Sounds/bg.wav", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  // The root must be set before the template is used, because its clip is given as a path below
  // it.
  Resources::SetRoot(dir.string());
  auto t = Template::FromText(R"({ "name": "Music", "components": [ { "type": "AudioSource", "clip": "Sounds/bg",
      "loop": true, "playOnAwake": true, "mute": true, "volume": 0.5, "spatialBlend": 1 } ] })",
                              "music.json");
  GameObject* go = Instantiate(*t);
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->clip);
  EXPECT_DOUBLE_EQ(s->clip->length(), 1.0);
  EXPECT_TRUE(s->loop);
  EXPECT_TRUE(s->mute);
  EXPECT_FLOAT_EQ(s->volume, 0.5f);
  EXPECT_FLOAT_EQ(s->spatialBlend, 1);
  EXPECT_TRUE(s->isPlaying()) << "fields are filled before the object wakes";
  ASSERT_EQ(backend.calls.size(), 1u);
  // Both flags arrive in the play call itself, and it is the only call, so the source is muted
  // from its first moment and not by a later message.
  EXPECT_NE(backend.calls[0].find("loop mute"), std::string::npos);
  Resources::ClearCache();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
