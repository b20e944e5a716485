// The sound manager: lazily made sources, one per path, and the three stored switches.
#include "screen/SoundManager.h"

#include <exception>

#include "data/DataManager.h"
#include "framework/Log.h"

namespace Velmora {

namespace {

using Table = std::map<std::string, engine::Ref<engine::AudioSource>>;

// A missing key keeps `current`; a stored integer other than 1 reads as off.
bool readSwitch(const char* key, bool current) {
  if (!engine::Prefs::HasKey(key)) return current;
  return engine::Prefs::GetInt(key) == 1;
}

// A failed load is logged and goes no further, so the caller carries on with a source whose clip
// was not set.
void loadClip(engine::AudioSource* source, const std::string& url) {
  try {
    source->clip = engine::Resources::Load<engine::AudioClip>(url);
  } catch (const std::exception& e) {
    // A missing clip is silent by design; a broken one is worth a line naming it.
    Log::W(std::string("sound ") + url + " cannot be used: " + e.what());
  }
}

}  // namespace

// The tables are static and outlive an instance, while their sources hang under it, so a new
// instance starts with empty ones. Setting loaded_ keeps ensureLoaded from reading the store
// again.
void SoundManager::OnSingletonInit() {
  musics.clear();
  effects.clear();
  late_.clear();
  pendingMusic_.clear();
  is_music_mute = readSwitch(kMusicMuteKey, false);
  is_effect_mute = readSwitch(kEffectMuteKey, false);
  is_shake_mute = readSwitch(kShakeMuteKey, false);
  loaded_ = true;
}

void SoundManager::ensureLoaded() {
  if (mInstance) return;
  // Instance() may make the instance here, and OnSingletonInit then reads the switches; the code
  // below runs only when no instance can be had.
  if (Instance()) return;
  // No world (tooling): the switches still come from the store.
  if (!loaded_) {
    is_music_mute = readSwitch(kMusicMuteKey, false);
    is_effect_mute = readSwitch(kEffectMuteKey, false);
    is_shake_mute = readSwitch(kShakeMuteKey, false);
    loaded_ = true;
  }
}

engine::AudioSource* SoundManager::sourceFor(Table& table, const std::string& url, bool isLoop, float spatialBlend) {
  SoundManager* self = Instance();
  if (!self) return nullptr;
  auto it = table.find(url);
  // An entry whose reference is empty counts as missing: a new source is made and replaces it
  // under the same path.
  if (it != table.end() && it->second) return it->second.get();
  engine::GameObject* go = engine::GameObject::Create(url, self->transform());
  auto* source = go->AddComponent<engine::AudioSource>();
  if (engine::ContentPacks::Of(url).state == engine::ContentPacks::State::Here) {
    loadClip(source, url);
  } else {
    // Remembered so that clipArrived knows this empty clip is still to be loaded, unlike one whose
    // load brought nothing.
    late_.insert(url);
  }
  source->loop = isLoop;
  source->playOnAwake = true;
  source->spatialBlend = spatialBlend;
  table[url] = source;
  return source;
}

// For a path not in late_ this only reports whether a clip is set. For a late one, each call asks
// for the file again until it is here, then loads it once, since the path leaves late_ first.
bool SoundManager::clipArrived(engine::AudioSource* source, const std::string& url) {
  if (!late_.count(url)) return source->clip != nullptr;
  if (engine::ContentPacks::Of(url).state != engine::ContentPacks::State::Here) {
    engine::ContentPacks::Want(url);
    return false;
  }
  late_.erase(url);
  loadClip(source, url);
  return source->clip != nullptr;
}

void SoundManager::Update() {
  if (pendingMusic_.empty()) return;
  for (auto it = pendingMusic_.begin(); it != pendingMusic_.end();) {
    auto source = musics.find(it->first);
    // The source was cleared or is gone, so the request is dropped instead of making a new source.
    if (source == musics.end() || !source->second) {
      it = pendingMusic_.erase(it);
    } else if (engine::ContentPacks::Of(it->first).state == engine::ContentPacks::State::Here) {
      // Copied before the erase, which destroys the key and value that `it` refers to. Erasing
      // before play also means the request is not started again next frame.
      const std::string url = it->first;
      const bool loop = it->second;
      it = pendingMusic_.erase(it);
      play(musics, is_music_mute, url, loop);
    } else {
      ++it;
    }
  }
}

void SoundManager::play(Table& table, bool mute, const std::string& url, bool isLoop) {
  engine::AudioSource* source = sourceFor(table, url, isLoop, 0.0f);
  if (!source) return;
  // No clip has two meanings. If the path is still in late_, the file is coming and the call ends
  // here; otherwise the load gave nothing, and the source plays on silently.
  if (!clipArrived(source, url) && late_.count(url)) {
    // Still on its way: silent now; music starts when it is in (Update).
    if (&table == &musics) pendingMusic_[url] = isLoop;
    return;
  }
  // Returning here also skips the mute line below, so a source already playing gets a changed
  // switch only through applyMute.
  if (source->isPlaying()) return;
  source->mute = mute;
  source->SetEnabled(true);
  source->Play();
}

void SoundManager::stop(Table& table, const std::string& url) {
  auto it = table.find(url);
  if (it != table.end() && it->second) it->second->Stop();
}

void SoundManager::clear(Table& table, const std::string& url) {
  auto it = table.find(url);
  if (it == table.end()) return;
  // Destroys the whole object made for this path, not just its audio component, before the entry
  // goes.
  if (it->second) engine::Destroy(it->second->gameObject());
  table.erase(it);
}

void SoundManager::applyMute(Table& table, bool mute) {
  for (auto& [url, source] : table)
    if (source) source->mute = mute;
}

void SoundManager::PlayMusic(const std::string& url, bool isLoop) {
  ensureLoaded();
  play(musics, is_music_mute, url, isLoop);
}

void SoundManager::StopMusic(const std::string& url) {
  // Without this, Update would start the music once its file arrives, although it was stopped.
  pendingMusic_.erase(url);
  stop(musics, url);
}

void SoundManager::StopAllMusic() {
  pendingMusic_.clear();
  for (auto& [url, source] : musics)
    if (source) source->Stop();
}

void SoundManager::ClearMusic(const std::string& url) {
  pendingMusic_.erase(url);
  clear(musics, url);
}

void SoundManager::SwitchMusic() {
  ensureLoaded();
  is_music_mute = !is_music_mute;
  // Written as 1 or 0 because readSwitch takes only 1 as on.
  Singleton<DataManager>::Instance()->SaveInt(kMusicMuteKey, is_music_mute ? 1 : 0);
  applyMute(musics, is_music_mute);
}

bool SoundManager::MusicIsOff() {
  ensureLoaded();
  return is_music_mute;
}

void SoundManager::PlayEffect(const std::string& url, bool isLoop) {
  ensureLoaded();
  play(effects, is_effect_mute, url, isLoop);
}

void SoundManager::PlayNamedEffect(const std::string& name) {
  // The name "right" becomes the path "Sounds/right", so it shares its source with a direct
  // PlayEffect of that path.
  if (name != "lloo" && !name.empty()) PlayEffect("Sounds/" + name, false);
}

void SoundManager::StopEffect(const std::string& url) { stop(effects, url); }

void SoundManager::StopAllEffect() {
  for (auto& [url, source] : effects)
    if (source) source->Stop();
}

void SoundManager::ClearEffect(const std::string& url) { clear(effects, url); }

void SoundManager::SwitchEffect() {
  ensureLoaded();
  is_effect_mute = !is_effect_mute;
  Singleton<DataManager>::Instance()->SaveInt(kEffectMuteKey, is_effect_mute ? 1 : 0);
  applyMute(effects, is_effect_mute);
}

bool SoundManager::EffectIsOff() {
  ensureLoaded();
  return is_effect_mute;
}

void SoundManager::PlayShake() {
  ensureLoaded();
  if (is_shake_mute) engine::Application::Vibrate();
}

void SoundManager::SwitchShake() {
  ensureLoaded();
  is_shake_mute = !is_shake_mute;
  Singleton<DataManager>::Instance()->SaveInt(kShakeMuteKey, is_shake_mute ? 1 : 0);
}

void SoundManager::PlayEffect3D(const std::string& url, engine::Vector3 pos, bool isLoop) {
  ensureLoaded();
  bool existed = false;
  // Must be checked before sourceFor, which adds the entry and would make every source look old. A
  // source first made by PlayEffect keeps its position and its spatial blend of 0.
  if (auto it = effects.find(url); it != effects.end() && it->second) existed = true;
  engine::AudioSource* source = sourceFor(effects, url, isLoop, 1.0f);
  if (!source) return;
  if (!existed) source->transform()->SetPosition(pos);
  // Called for its side effect, loading or requesting the clip; the result is not needed, as
  // effects are not queued the way music is.
  clipArrived(source, url);
  source->mute = is_effect_mute;
  source->SetEnabled(true);
  source->Play();
}

void SoundManager::DisableOverAudio() {
  // Only the component is disabled and the entry stays in its table, so a later play finds the
  // same source and enables it before Play.
  for (Table* table : {&musics, &effects})
    for (auto& [url, source] : *table)
      if (source && !source->isPlaying()) source->SetEnabled(false);
}

VELMORA_REGISTER(SoundManager) { registry.Add<SoundManager>("SoundManager"); }

}  // namespace Velmora
