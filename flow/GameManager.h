// The game manager: frames a run of the game — store and sound at start, background music, pass view
// shown and hidden, foreground time reported, progress saved at the end, double back press to quit.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class DataManager;
class SoundManager;
class UIGameMain;

/// On a scene object that survives scene loads. Scene-settable: "uiGameMain" (the main screen's
/// UIGameMain) and "passLevelView" (the pass view's object, carrying PassView; inactive while a level
/// is played). Both must be wired; the game manager does not look them up. "backCloses" (optional):
/// the close controls of the panels the back key closes first (settings, tip panel).
/// Template-callable: "sdkSetOnceJoinGame", "ChangeIsClickExitButton".
class GameManager : public engine::Component {
 public:
  /// The notice of a first back press: how the game is quit.
  static constexpr const char* kBackTwiceToQuitKey = "notice.backTwiceToQuit";
  /// The back key went down once within the last 0.3 s.
  bool isClickExitButton = false;
  DataManager* dmg = nullptr;
  engine::Ref<SoundManager> smg;
  engine::Ref<UIGameMain> uiGameMain;
  engine::Ref<engine::GameObject> passLevelView;
  std::vector<engine::Ref<engine::GameObject>> backCloses;

  /// Keeps its object across scene loads, takes the store and the sound manager, turns multi-touch off.
  void Awake() override;
  /// Listeners; "Sounds/bg" looping unless the debug log is on; sdkSetOnceJoinGame 0.5 s later.
  void Start() override;
  /// testExitGame.
  void Update() override;
  /// Saves every progress key, closes the store, removes the listeners.
  void OnDestroy() override;
  /// Gained: a new foreground stretch starts. Lost: the stretch's whole seconds go to the ad manager.
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

  void addAllLisenter();
  void removeAllLisenter();
  /// GameMainShowPassView: shows the pass view ("Sounds/right") and removes the finished level.
  void onMsgShowPassView();
  /// GameMainClickNextLevelBtn: resets and hides the pass view; the level number is not used.
  void OnMsgClickNextLevelButton(int level);
  /// Right after start: a level passed on the last run whose next-level press never came (stored by
  /// the pass decision) is left as that press would leave it: GameMainClickNextLevelBtn with its
  /// number, the next level stored, the main screen refreshed; the loader then loads the next level.
  /// A level solved on the last run whose pass was not decided yet (the run ended within the 1.5 s
  /// after its right mark) has its pass counted first: PassLevel and GameMainPassLevel, once.
  void resumeAfterPass();
  /// 0.5 s after start: GameStartSendToAD for a new player at level index 0.
  void sdkSetOnceJoinGame();
  /// Every frame: a back (Escape) or Home press; the second within 0.3 s quits. A back press while a
  /// panel is open closes that panel instead (as a tap on its close control would) and does not count.
  void testExitGame();
  /// The first press: its log line, the notice that a second quick press quits, the 0.3 s window.
  void ConfirmFirstClickExitGame();
  void ChangeIsClickExitButton();
  bool ConfirmClickTwiceExitGame() const { return isClickExitButton; }
  /// Reports the foreground time and asks the application to quit; the save follows in OnDestroy.
  void ExitGame();

  /// Whole seconds of `to - from`, a half rounded to the even neighbour (90.5 → 90, 91.5 → 92).
  static int64_t RoundSeconds(engine::Clock::time_point from, engine::Clock::time_point to);

 private:
  /// Clicks the close control of the first open panel in backCloses; false when none is open.
  bool closeOpenPanel();
  void showPassLevelEffects();
  void clickNextLevelButton();
  /// Whole seconds from the start of the foreground stretch to `until`; 0 when no stretch began.
  int64_t foregroundSeconds(engine::Clock::time_point until) const;
  /// The ad manager's SetTimeLine; without an ad manager in the scene nothing is reported.
  void reportTimeLine(int64_t seconds);
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
