// The main screen's answer marks and pass decision: right and wrong marks with their sounds, one pass
// per level, the interstitial-or-pass-view choice, and the brief "no video" notice.
#pragma once
#include <cstdint>
#include <string>

#include "framework/RewardedFailure.h"
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class DataManager;

/// Scene-settable: "txtAnswer" (the answer Text, emptied at the pass), "tipCorrect" and "tipWrong"
/// (mark objects, inactive at start), "showPassViewTime" (s, 1.5), and for the notice shown when a
/// rewarded video does not come: "tipNoVideo" (object, inactive at start), "txtNoVideo" (its Text,
/// filled with the NoticeText of the cause; optional), "noVideoShowTime" (s, 2.0).
/// Template-callable: "showPassView", "wrongAutoHide", "noVideoAutoHide".
class TestTips : public engine::Component {
 public:
  // The string table keys of what the player reads when a rewarded video brought no reward, one
  // per cause.
  static constexpr const char* kNoVideoKey = "notice.noVideo";
  static constexpr const char* kTurnedAwayKey = "notice.turnedAway";
  static constexpr const char* kNotWatchedKey = "notice.notWatched";
  /// The text for the cause in the player's language.
  static std::string NoticeText(Messages::RewardedFailure why);

  DataManager* dmg = nullptr;
  engine::Ref<engine::Text> txtAnswer;
  engine::Ref<engine::GameObject> tipCorrect;
  engine::Ref<engine::GameObject> tipWrong;
  float showPassViewTime = 1.5f;
  engine::Ref<engine::GameObject> tipNoVideo;
  engine::Ref<engine::Text> txtNoVideo;
  float noVideoShowTime = 2.0f;

  void Start() override;

  /// GameMainControlComplete. Only the first completion of a level counts (completions come in pairs:
  /// the tip panel's copy runs the level's scripts too, and a help answer can complete through several
  /// components): right mark, "Sounds/correctAnswer", showPassView after showPassViewTime. Later ones
  /// for the same level index are absorbed until the next-level press; the next level counts again.
  void OnMsgControlComplete();
  /// GameMainClickNextLevelBtn: the level moves on, so its next completion counts, whatever its index.
  void OnMsgClickNextLevelBtn(int level);
  /// GameMainControlFail: wrong mark and "Sounds/wrongAnswer" for 1.0 s.
  void OnMsgControlFail();
  /// GameMainResetCurrentLevel: both marks hidden.
  void OnMsgResetCurrentLevel();
  /// The pass decision: PassLevel, GameMainPassLevel, then GamePassLevelSetCount (interstitial due) or
  /// GameMainShowPassView; the answer text emptied and the marks hidden.
  void showPassView();
  void wrongAutoHide();
  /// Tells the player why no reward came (by default: no video is available), for noVideoShowTime
  /// (called by the tip and help buttons when their video request failed).
  void ShowNoVideo(Messages::RewardedFailure why = Messages::RewardedFailure::NoVideo);
  void noVideoAutoHide();

  /// The level index whose completion was counted last; -1 before the first.
  int32_t PassedLevel() const { return passedLevel_; }

 private:
  int32_t passedLevel_ = -1;
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
