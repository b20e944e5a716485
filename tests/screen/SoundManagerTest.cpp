// The sound manager: one source per path, no restart while playing, loop fixed on first use, the stored
// switches and their effect on live sources, vibration, clearing and disabling.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "screen/SoundManager.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using velmora::test::TestWorld;

namespace {

// Real clips of the game: "correctAnswer" lasts 0.98 s, "next button" 0.07 s.
constexpr const char* kAnswer = "Sounds/correctAnswer";
constexpr const char* kClick = "Sounds/next button";

// Looks the path up with find, because operator[] would add an empty entry and change the map
// under test. A path without a source gives nullptr.
engine::AudioSource* effect(const std::string& url) {
  auto it = SoundManager::effects.find(url);
  return it == SoundManager::effects.end() ? nullptr : it->second.get();
}

engine::AudioSource* music(const std::string& url) {
  auto it = SoundManager::musics.find(url);
  return it == SoundManager::musics.end() ? nullptr : it->second.get();
}

}  // namespace

// Three plays of two paths must leave two children: the second request for the answer sound reuses
// the source of the first.
TEST(SoundManagerTest, SourcesAreMadeOncePerPathUnderTheManager) {
  TestWorld tw;
  SoundManager::PlayEffect(kAnswer, false);
  SoundManager::PlayEffect(kClick, false);
  SoundManager::PlayEffect(kAnswer, false);
  SoundManager* manager = SoundManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->transform()->childCount(), 2);
  engine::AudioSource* answer = effect(kAnswer);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->gameObject()->name(), kAnswer);
  EXPECT_EQ(answer->transform()->parent(), manager->transform());
  ASSERT_NE(answer->clip, nullptr);
  EXPECT_EQ(answer->spatialBlend, 0.0f);
  EXPECT_TRUE(answer->playOnAwake);
}

TEST(SoundManagerTest, APlayingEffectIsNotRestartedAndAnEndedOneIs) {
  TestWorld tw;
  SoundManager::PlayEffect(kAnswer, false);
  engine::AudioSource* answer = effect(kAnswer);
  ASSERT_NE(answer, nullptr);
  // Half a second into a 0.98 s clip the source is still playing, so the next request falls in the
  // middle of it.
  tw.Seconds(0.5);
  float head = answer->time();
  EXPECT_GT(head, 0.4f);
  SoundManager::PlayEffect(kAnswer, false);
  EXPECT_FLOAT_EQ(answer->time(), head) << "a second request while playing has no effect";
  // Brings the total to 1.1 s, past the clip's end, so the following request must start it from
  // the beginning.
  tw.Seconds(0.6);
  EXPECT_FALSE(answer->isPlaying());
  SoundManager::PlayEffect(kAnswer, false);
  EXPECT_TRUE(answer->isPlaying());
  EXPECT_LT(answer->time(), 0.05f);
}

// Unlike PlayEffect, the 3D call rewinds a source that is still playing. The second call passes
// another position to show that a reused source stays where it was first placed.
TEST(SoundManagerTest, Effect3DRestartsWhilePlayingAndPlacesOnlyANewSource) {
  TestWorld tw;
  SoundManager::PlayEffect3D(kAnswer, {1, 2, 0}, false);
  engine::AudioSource* answer = effect(kAnswer);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->spatialBlend, 1.0f);
  EXPECT_EQ(answer->transform()->position(), engine::Vector3(1, 2, 0));
  tw.Seconds(0.5);
  SoundManager::PlayEffect3D(kAnswer, {5, 5, 0}, false);
  EXPECT_LT(answer->time(), 0.05f) << "restarted from the beginning";
  EXPECT_EQ(answer->transform()->position(), engine::Vector3(1, 2, 0)) << "position is set only when made";
}

// Stopping keeps the source in its map, so the second PlayMusic finds it again with its loop flag
// unchanged.
TEST(SoundManagerTest, TheLoopFlagIsTheOneOfTheFirstPlay) {
  TestWorld tw;
  SoundManager::PlayMusic("Sounds/bg", true);
  SoundManager::StopMusic("Sounds/bg");
  SoundManager::PlayMusic("Sounds/bg", false);
  ASSERT_NE(music("Sounds/bg"), nullptr);
  EXPECT_TRUE(music("Sounds/bg")->loop);
  SoundManager::PlayEffect(kClick, false);
  // Plain and 3D effects share one map, so this call meets the source that PlayEffect made without
  // a loop, and its own true is ignored.
  SoundManager::PlayEffect3D(kClick, {}, true);
  EXPECT_FALSE(effect(kClick)->loop);
}

TEST(SoundManagerTest, StoredEffectMuteMutesNewSourcesAndTheSwitchUnmutesAll) {
  TestWorld tw;
  // Stored before the first call to the manager, because the switches are read when its instance
  // is made.
  engine::Prefs::SetInt("effect_mute", 1);
  SoundManager::PlayEffect(kAnswer, false);
  SoundManager::PlayEffect(kClick, false);
  EXPECT_TRUE(SoundManager::EffectIsOff());
  EXPECT_TRUE(effect(kAnswer)->mute);
  // One switch call must reach both existing sources, not just ones created later. Muting is
  // separate from playback: the answer clip ran on silently and is heard from where it has got to.
  SoundManager::SwitchEffect();
  EXPECT_FALSE(SoundManager::EffectIsOff());
  EXPECT_EQ(engine::Prefs::GetInt("effect_mute", -1), 0);
  EXPECT_FALSE(effect(kAnswer)->mute);
  EXPECT_FALSE(effect(kClick)->mute);
  EXPECT_TRUE(effect(kAnswer)->isPlaying()) << "a switch does not stop what plays";
}

// Covers the opposite direction to the effect test: from unmuted to muted and back, with the store
// updated at each switch and the looping track never stopped.
TEST(SoundManagerTest, SwitchMusicMutesPlayingMusicAtOnceAndStoresIt) {
  TestWorld tw;
  SoundManager::PlayMusic("Sounds/bg", true);
  SoundManager::SwitchMusic();
  EXPECT_TRUE(SoundManager::MusicIsOff());
  EXPECT_EQ(engine::Prefs::GetInt("music_mute", -1), 1);
  EXPECT_TRUE(music("Sounds/bg")->mute);
  EXPECT_TRUE(music("Sounds/bg")->isPlaying());
  SoundManager::SwitchMusic();
  EXPECT_EQ(engine::Prefs::GetInt("music_mute", -1), 0);
  EXPECT_FALSE(music("Sounds/bg")->mute);
}

// The stored value is ignored when hasKey is false. The last field is what "music_mute" must hold
// after one switch.
struct StoredCase {
  bool hasKey;
  int stored;
  bool muted;
  int afterSwitch;
};
// Names the case in failure output, for example "stored 2" or "no key".
void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << (c.hasKey ? "stored " + std::to_string(c.stored) : std::string("no key"));
}

class SoundManagerStoredTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(SoundManagerStoredTest, OnlyOneMeansMuted) {
  const StoredCase c = GetParam();
  TestWorld tw;
  if (c.hasKey) engine::Prefs::SetInt("music_mute", c.stored);
  // The switch is read before it is flipped, so the test checks how a stored value is understood
  // apart from what is written back.
  EXPECT_EQ(SoundManager::MusicIsOff(), c.muted);
  SoundManager::SwitchMusic();
  EXPECT_EQ(engine::Prefs::GetInt("music_mute", -1), c.afterSwitch);
}

// Only 1 counts as muted. A stored 2 is treated like 0 or a missing key, so the switch turns
// muting on and writes 1; from 1 it writes 0.
INSTANTIATE_TEST_SUITE_P(Values, SoundManagerStoredTest,
                         ::testing::Values(StoredCase{false, 0, false, 1}, StoredCase{true, 0, false, 1},
                                           StoredCase{true, 1, true, 0}, StoredCase{true, 2, false, 1}));

// For vibration a 1 under "shake_mute" goes with vibrating, the reverse of the two sound keys,
// where 1 silences. With nothing stored, PlayShake does nothing.
TEST(SoundManagerTest, ShakeVibratesOnlyAfterTheSwitchIsOn) {
  TestWorld tw;
  SoundManager::PlayShake();
  EXPECT_TRUE(tw.log().NotLogged("vibrate"));
  SoundManager::SwitchShake();
  EXPECT_EQ(engine::Prefs::GetInt("shake_mute", -1), 1);
  SoundManager::PlayShake();
  // Exactly one entry: the call before the switch left none, and the call after it left one.
  EXPECT_EQ(tw.log().Count("vibrate"), 1);
}

TEST(SoundManagerTest, ClearMakesAFreshSourceAndUnknownPathsAreIgnored) {
  TestWorld tw;
  // None of these paths was ever played, so the four calls must pass over a missing map entry.
  SoundManager::StopEffect("Sounds/none");
  SoundManager::ClearEffect("Sounds/none");
  SoundManager::StopMusic("Sounds/none");
  SoundManager::ClearMusic("Sounds/none");
  SoundManager::PlayEffect(kAnswer, false);
  // Held as a Ref because it turns false once its object is destroyed; a raw pointer could not be
  // tested after that.
  engine::Ref<engine::AudioSource> first = effect(kAnswer);
  SoundManager::ClearEffect(kAnswer);
  EXPECT_EQ(effect(kAnswer), nullptr);
  // The map entry goes at once, but the child count is checked only after a frame has passed.
  tw.Frames(1);
  EXPECT_EQ(SoundManager::Instance()->transform()->childCount(), 0);
  SoundManager::PlayEffect(kAnswer, false);
  EXPECT_FALSE(first) << "the old source was destroyed";
  ASSERT_NE(effect(kAnswer), nullptr);
  EXPECT_TRUE(effect(kAnswer)->isPlaying());
}

// The source is created and kept in the map even though its clip is null, so callers can play an
// unknown path without checking it first.
TEST(SoundManagerTest, AMissingClipGivesASilentSourceWithoutAReport) {
  TestWorld tw;
  SoundManager::PlayEffect("Sounds/no such sound", false);
  engine::AudioSource* none = effect("Sounds/no such sound");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->clip, nullptr);
  EXPECT_FALSE(none->isPlaying());
  EXPECT_TRUE(tw.log().NotLogged("no such sound"));
}

TEST(SoundManagerTest, StopAllStopsEverySourceOfItsKind) {
  TestWorld tw;
  SoundManager::PlayMusic("Sounds/bg", true);
  SoundManager::PlayEffect(kAnswer, false);
  SoundManager::PlayEffect(kClick, false);
  // No time has passed since the plays, so even the 0.07 s click is still running and its silence
  // afterwards comes from the stop. The music must survive this call, as it is kept in a map of
  // its own.
  SoundManager::StopAllEffect();
  EXPECT_FALSE(effect(kAnswer)->isPlaying());
  EXPECT_FALSE(effect(kClick)->isPlaying());
  EXPECT_TRUE(music("Sounds/bg")->isPlaying());
  SoundManager::StopAllMusic();
  EXPECT_FALSE(music("Sounds/bg")->isPlaying());
}

TEST(SoundManagerTest, DisableOverAudioDisablesOnlyWhatHasEnded) {
  TestWorld tw;
  SoundManager::PlayMusic("Sounds/bg", true);
  SoundManager::PlayEffect(kAnswer, false);
  SoundManager::PlayEffect(kClick, false);
  // After 0.2 s the 0.07 s click has ended, the 0.98 s answer is still running and the music
  // loops, so the click is the only source to be disabled.
  tw.Seconds(0.2);
  SoundManager::DisableOverAudio();
  EXPECT_TRUE(music("Sounds/bg")->enabled());
  EXPECT_TRUE(music("Sounds/bg")->isPlaying());
  EXPECT_TRUE(effect(kAnswer)->enabled());
  EXPECT_FALSE(effect(kClick)->enabled());
  // Playing the path again must enable its source first; otherwise an effect would fall silent for
  // good after one clean-up.
  SoundManager::PlayEffect(kClick, false);
  EXPECT_TRUE(effect(kClick)->enabled());
  EXPECT_TRUE(effect(kClick)->isPlaying());
}

TEST(SoundManagerTest, TheSwitchesAreReadWhenTheInstanceIsMade) {
  TestWorld tw;
  // All three keys are stored before the component is added, since the static flags take their
  // values when the instance is made.
  engine::Prefs::SetInt("music_mute", 1);
  engine::Prefs::SetInt("effect_mute", 1);
  engine::Prefs::SetInt("shake_mute", 1);
  engine::GameObject* go = engine::GameObject::Create("SoundManager");
  go->AddComponent<SoundManager>();
  // Instance must return the component already in the scene instead of making a second manager.
  ASSERT_EQ(SoundManager::Instance(), go->GetComponent<SoundManager>()) << "the scene's one is found";
  EXPECT_TRUE(SoundManager::is_music_mute);
  EXPECT_TRUE(SoundManager::is_effect_mute);
  EXPECT_TRUE(SoundManager::is_shake_mute);
  SoundManager::PlayEffect(kClick, false);
  // New sources hang under the scene's own manager object, which confirms that the play calls use
  // the instance that was found.
  EXPECT_EQ(effect(kClick)->transform()->parent(), go->transform());
}
