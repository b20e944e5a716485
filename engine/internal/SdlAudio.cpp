// SDL2_mixer playback for AudioSource voices.
#include "engine/internal/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "engine/Application.h"
#include "engine/internal/SoftLimit.h"

namespace engine {

namespace {
// Decoded once per clip and kept in the clip's backend slot, so a clip played by many sources (a
// button sound) is not decoded again for each.
Mix_Chunk* chunkOf(const AudioClip& clip) {
  if (!clip.backendData) {
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes().data(), int(clip.bytes().size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
      Debug::LogWarning("sound " + clip.resourcePath() + " cannot be decoded: " + SDL_GetError());
      // Remember the failure so the warning comes once per clip, not once per play.
      clip.backendData = std::shared_ptr<void>(static_cast<void*>(nullptr), [](void*) {});
      return nullptr;
    }
    clip.backendData = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  }
  return static_cast<Mix_Chunk*>(clip.backendData.get());
}

// Runs on the audio thread over the finished mix (signed 16-bit, as the device was opened).
void SDLCALL limitMix(void*, Uint8* stream, int len) {
  SoftLimitS16(reinterpret_cast<int16_t*>(stream), size_t(len) / sizeof(int16_t));
}
}  // namespace

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Log(std::string("no audio device, the game runs silent: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug::Log(std::string("no audio device, the game runs silent: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  channelOwner_.assign(size_t(Mix_AllocateChannels(16)), 0);
  // Effects over the music added up past full scale and were clipped hard (bursts of full-scale
  // samples whenever the pass sound met the music): mix at a quarter and limit softly on the way out.
  Uint16 format = 0;
  if (Mix_QuerySpec(nullptr, &format, nullptr) && format == AUDIO_S16SYS) {
    Mix_MasterVolume(MIX_MAX_VOLUME / kMixHeadroom);
    Mix_SetPostMix(limitMix, nullptr);
  }
  open_ = true;
  return true;
}

// Finished voices are reclaimed only here, when a new voice needs a channel. With all 16 busy the
// mixer is asked for 32 and channel 16, the first new one, is returned; -1 means it could not
// grow.
int SdlAudio::freeChannel() {
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
    uint64_t owner = channelOwner_[ch];
    if (owner == 0) return int(ch);
    // A finished one-shot leaves its channel idle; hand it over and forget the old voice.
    if (!Mix_Playing(int(ch)) && !Mix_Paused(int(ch))) {
      voices_.erase(owner);
      channelOwner_[ch] = 0;
      return int(ch);
    }
  }
  int ch = int(channelOwner_.size());
  channelOwner_.resize(size_t(Mix_AllocateChannels(ch * 2)), 0);
  return ch < int(channelOwner_.size()) ? ch : -1;
}

void SdlAudio::applyVolume(const Playing& p) {
  // Scales 0..1 to the mixer's 0..128, rounded: 0.3 gives 38. Muting leaves p.volume alone, so
  // unmuting brings the old level back.
  Mix_Volume(p.channel, p.mute ? 0 : int(p.volume * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudio::Play(const AudioVoice& v) {
  if (!open_ || !v.clip) return;
  Mix_Chunk* chunk = chunkOf(*v.clip);
  if (!chunk) return;
  int ch;
  // A voice played again keeps its channel, and the new sound replaces what was on it.
  if (auto it = voices_.find(v.voice); it != voices_.end()) {
    ch = it->second.channel;
  } else {
    ch = freeChannel();
    if (ch < 0) return;
  }
  Playing p{ch, v.volume < 0 ? 0 : (v.volume > 1 ? 1 : v.volume), v.mute};
  voices_[v.voice] = p;
  channelOwner_[size_t(ch)] = v.voice;
  // Set before the sound starts, so that its first samples already have the right level.
  applyVolume(p);
  Mix_PlayChannel(ch, chunk, v.loop ? -1 : 0);
  // Starting a channel clears its pause, so a voice started while all is paused must be paused
  // afterwards; ResumeAll then lets it sound.
  if (paused_) Mix_Pause(ch);
}

void SdlAudio::Stop(uint64_t voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Mix_HaltChannel(it->second.channel);
  channelOwner_[size_t(it->second.channel)] = 0;
  voices_.erase(it);
}

void SdlAudio::SetMute(uint64_t voice, bool mute) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.mute = mute;
  applyVolume(it->second);
}

void SdlAudio::SetVolume(uint64_t voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  applyVolume(it->second);
}

void SdlAudio::PauseAll() {
  // Kept even without a device, since Play reads it for voices that start later.
  paused_ = true;
  if (open_) Mix_Pause(-1);
}

void SdlAudio::ResumeAll() {
  paused_ = false;
  if (open_) Mix_Resume(-1);
}

int SdlAudio::busyChannels() const {
  int n = 0;
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch)
    if (channelOwner_[ch] != 0 && (Mix_Playing(int(ch)) || Mix_Paused(int(ch)))) ++n;
  return n;
}

}  // namespace engine
