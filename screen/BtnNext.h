// The next-level button of the pass view: one press per appearance moves the player on.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class DataManager;
class GameManager;
class LevelManger;
class UIGameMain;

/// Needs a raycast-target graphic on its object. Scene-settable: "uiGameMain", "levelManager" (looked
/// up by the object names "UIGameMain" and "LevelManager" when not wired, with a warning when that
/// fails; the press moves on through the level loader, which refreshes the main screen), "gameManager"
/// (not read), "isClick".
class BtnNext : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<UIGameMain> uiGameMain;
  engine::Ref<LevelManger> levelManager;
  engine::Ref<GameManager> gameManager;
  DataManager* dmg = nullptr;
  /// Armed: the next press is taken.
  bool isClick = true;

  bool IsClick() const { return isClick; }
  void SetIsClick(bool value) { isClick = value; }
  /// Armed again.
  void resetDatas() { isClick = true; }

  /// Takes the store, finds what is not wired, subscribes to GameMainResetCurrentLevel.
  void Start() override;
  /// Armed: disarms, "Sounds/next button", GameMainClickNextLevelBtn with the number of the level just
  /// passed, then LevelManger::GoToNextLevel (next level stored, main screen refreshed, level loaded),
  /// and hides the parent.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  /// The press itself, without an event (click lists, tests).
  void clickNext();
  /// GameMainResetCurrentLevel: armed again.
  void OnMsgResetCurrentLevel();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
