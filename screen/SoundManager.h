// The sound manager: one reusable audio source per sound path, and the music, effect and vibration
// switches kept in the preference store.
#pragma once
#include <map>
#include <set>
#include <string>

#include "framework/SingletonMonoBehaviour.h"
#include "platform/engine.h"

namespace Velmora {

/// Every operation is class-level: SoundManager::PlayEffect("Sounds/right", false). The instance (in
/// the scene, or made on first use) is the parent of every source; an operation that needs a source
/// makes the instance when there is none yet. Sources live on objects named with their path and are
/// configured once, when made: clip, loop (from the first call for that path), play-when-enabled,
/// spatial blend. A path with no clip gives a silent source and no report. In the page the sounds
/// arrive after the first screen (engine::ContentPacks): a sound asked for before its file is in is
/// silent and asked for first; once the file is in its source gets the clip, and music asked to play
/// meanwhile (and not stopped) starts then. Main thread only.
///
/// Switches: "music_mute" and "effect_mute" (1 muted), "shake_mute" (1 vibration on); a switch is on
/// exactly when its stored integer is 1; each flip is stored at once.
class SoundManager : public SingletonMonoBehaviour<SoundManager> {
 public:
  static inline bool is_music_mute = false;
  static inline bool is_effect_mute = false;
  /// Vibration switch: PlayShake vibrates only while this is true.
  static inline bool is_shake_mute = false;
  static inline std::map<std::string, engine::Ref<engine::AudioSource>> musics;
  static inline std::map<std::string, engine::Ref<engine::AudioSource>> effects;

  static constexpr const char* kMusicMuteKey = "music_mute";
  static constexpr const char* kEffectMuteKey = "effect_mute";
  static constexpr const char* kShakeMuteKey = "shake_mute";

  /// Plays the music source of `url`, made on first use with loop = isLoop. A source still playing is
  /// left alone (never restarted or doubled).
  static void PlayMusic(const std::string& url, bool isLoop);
  static void StopMusic(const std::string& url);
  static void StopAllMusic();
  /// Destroys the music source of `url`; a later play makes a fresh one.
  static void ClearMusic(const std::string& url);
  /// Flips and stores the music mute, applied at once to every music source (they keep playing).
  static void SwitchMusic();
  static bool MusicIsOff();

  /// As PlayMusic, on the effect sources.
  static void PlayEffect(const std::string& url, bool isLoop);
  /// A sound a template names without folder, played once as "Sounds/" + name; "lloo" or nothing
  /// means no sound.
  static void PlayNamedEffect(const std::string& name);
  static void StopEffect(const std::string& url);
  static void StopAllEffect();
  static void ClearEffect(const std::string& url);
  static void SwitchEffect();
  static bool EffectIsOff();

  /// One short vibration while the vibration switch is on.
  static void PlayShake();
  static void SwitchShake();

  /// A positioned effect at world position `pos` (new sources only; spatial blend 1). Restarts the
  /// source from the beginning even while it plays.
  static void PlayEffect3D(const std::string& url, engine::Vector3 pos, bool isLoop);
  /// Disables every music and effect source that is not playing; the next play enables it again.
  static void DisableOverAudio();

  /// Empty dictionaries, then the three switches read from the store ("music_mute", "effect_mute",
  /// "shake_mute" in that order; a missing key leaves its switch off).
  void OnSingletonInit() override;
  /// Music asked for before its file arrived starts once it is in.
  void Update() override;

 private:
  /// The live source of `url` in `table`, or a new one under the instance; nullptr when there is no
  /// world to put it in.
  static engine::AudioSource* sourceFor(std::map<std::string, engine::Ref<engine::AudioSource>>& table,
                                        const std::string& url, bool isLoop, float spatialBlend);
  static void play(std::map<std::string, engine::Ref<engine::AudioSource>>& table, bool mute, const std::string& url,
                   bool isLoop);
  static void stop(std::map<std::string, engine::Ref<engine::AudioSource>>& table, const std::string& url);
  static void clear(std::map<std::string, engine::Ref<engine::AudioSource>>& table, const std::string& url);
  static void applyMute(std::map<std::string, engine::Ref<engine::AudioSource>>& table, bool mute);
  /// Reads the switches once per process when an operation comes before the instance.
  static void ensureLoaded();
  static inline bool loaded_ = false;
  /// Gives the source its clip once the file of `url` is in (the page's packs); true when it has one.
  static bool clipArrived(engine::AudioSource* source, const std::string& url);
  /// Paths whose file was still coming when their source was made, and music asked to play meanwhile.
  static inline std::set<std::string> late_;
  static inline std::map<std::string, bool> pendingMusic_;  // path -> loop
};

}  // namespace Velmora
