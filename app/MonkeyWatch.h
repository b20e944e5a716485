// The monkey's watch: what a player relies on, checked after every frame while the monkey plays.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ads/ADManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManger.h"
#include "framework/MsgCenter.h"
#include "framework/Subscriptions.h"
#include "screen/BtnHelp.h"
#include "screen/BtnNext.h"
#include "screen/BtnTips.h"
#include "screen/UIGameMain.h"
#include "platform/engine.h"

namespace velmora::monkey {

using Velmora::Messages::MessageEventType;
using Velmora::Messages::RewardedFailure;

// How long a player may see each state before it counts as a fault, in seconds of game time.
constexpr double kDisarmedSeconds = 1.0;    // a button disarmed with no request of its own waiting
constexpr double kEmptyPlaySeconds = 2.0;   // the play area empty outside the pass view
constexpr double kNextButtonSeconds = 8.0;  // the pass view up without a pressable next-level button
constexpr double kNextLevelSeconds = 2.0;   // from the next-level press to the next level on screen
constexpr double kHelpSolveSeconds = 20.0;  // from the bought answer to the level's completion
constexpr double kRequestSlack = 2.0;       // beyond the ad manager's own bounds

/// Sees every frame from the inside: the messages as they are broadcast, the state after the frame. A
/// violation is a fault a player would meet; nothing else may be reported as one.
class MonkeyWatch : public engine::Component {
 public:
  std::optional<std::string> violation;
  double violationAt = 0;
  int levelsPassed = 0, requests = 0, turns = 0, helpsSolved = 0;
  int32_t startLevel = 0;

  void Awake() override {
    startLevel = engine::Prefs::GetInt("currentlevel", 0);
    listeners_.Add(MessageEventType::GameMainClickLightTipBtn, this, &MonkeyWatch::onTipRequest);
    listeners_.Add(MessageEventType::GameMainClickHelpBtn, this, &MonkeyWatch::onHelpRequest);
    listeners_.Add(MessageEventType::GameMainClickLightTipBtnReturn, this, &MonkeyWatch::onTipReturn);
    listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &MonkeyWatch::onHelpReturn);
    listeners_.Add(MessageEventType::ADVideoPlayFail, this, &MonkeyWatch::onVideoFail);
    listeners_.Add(MessageEventType::GameMainControlComplete, this, &MonkeyWatch::onComplete);
    listeners_.Add(MessageEventType::GameMainClickNextLevelBtn, this, &MonkeyWatch::onNext);
    listeners_.Add(MessageEventType::GamePassLevelSetCount, this, &MonkeyWatch::onTurn);
    errorsAtStart_ = engine::Debug::ErrorCount();
  }

  void LateUpdate() override {
    if (violation) return;
    const double now = gameObject()->world()->time();
    if (engine::Debug::ErrorCount() != errorsAtStart_) return fail(now, "an error line was written");

    auto* ads = Velmora::ADManager::Current();
    const double requestBound =
        ads ? ads->videoWaitSeconds + ads->showStartSeconds + ads->fullScreenTimeoutSeconds + kRequestSlack
            : kRequestSlack;
    if (tipSince_ && now - *tipSince_ > requestBound)
      return fail(now, "a light-tip request got no answer in " + secs(requestBound));
    if (helpSince_ && now - *helpSince_ > requestBound)
      return fail(now, "a help request got no answer in " + secs(requestBound));

    auto* help = engine::GameObject::FindObjectOfType<Velmora::BtnHelp>();
    auto* tips = engine::GameObject::FindObjectOfType<Velmora::BtnTips>();
    if (help && !help->isClick && !helpSince_) {
      if (!helpDisarmed_) helpDisarmed_ = now;
      if (now - *helpDisarmed_ > kDisarmedSeconds)
        return fail(now, "the help button stays disarmed after its request ended");
    } else {
      helpDisarmed_.reset();
    }
    const bool panelOpen = tips && tips->goShowView && tips->goShowView->activeInHierarchy();
    if (tips && !tips->isClick && !tipSince_ && !panelOpen) {
      if (!tipsDisarmed_) tipsDisarmed_ = now;
      if (now - *tipsDisarmed_ > kDisarmedSeconds)
        return fail(now, "the light-tip button stays disarmed with no request waiting and its panel closed");
    } else {
      tipsDisarmed_.reset();
    }

    auto* manager = engine::GameObject::FindObjectOfType<Velmora::GameManager>();
    auto* screen = engine::GameObject::FindObjectOfType<Velmora::UIGameMain>();
    const bool passView = manager && manager->passLevelView && manager->passLevelView->activeInHierarchy();
    const bool empty = screen && screen->goGameMainScene && screen->goGameMainScene->childCount() == 0;
    // A press is answered by a level that was not in the play area at the press. Looked for in every
    // frame: a quick player may solve it and see its pass view within the wait.
    if (nextAt_) {
      if (newLevelSincePress(screen)) nextAt_.reset();
      else if (now - *nextAt_ > kNextLevelSeconds) return fail(now, "the next-level press brought no next level");
    }
    if (empty && !passView) {
      if (!emptySince_) emptySince_ = now;
      if (now - *emptySince_ > kEmptyPlaySeconds) return fail(now, "the play area is empty outside the pass view");
    } else {
      emptySince_.reset();
    }

    if (passView) {
      if (!passSince_) passSince_ = now;
      auto* next = engine::GameObject::FindObjectOfType<Velmora::BtnNext>();
      const bool pressable = next && next->isClick && next->gameObject()->activeInHierarchy();
      if (!pressable && now - *passSince_ > kNextButtonSeconds)
        return fail(now, "the pass view shows no next-level button");
    } else {
      passSince_.reset();
    }

    if (helpReturnAt_ && now - *helpReturnAt_ > kHelpSolveSeconds)
      return fail(now, "the bought answer did not solve level " + std::to_string(helpLevel_ + 1));

    const int32_t saved = engine::Prefs::GetInt("currentlevel", 0);
    if (saved != startLevel + levelsPassed)
      return fail(now, "the saved level index is " + std::to_string(saved) + " after " + std::to_string(levelsPassed) +
                           " levels passed from index " + std::to_string(startLevel));
  }

 private:
  static std::string secs(double s) { return std::to_string(int(s + 0.5)) + " s"; }
  void fail(double now, std::string what) {
    violation = std::move(what);
    violationAt = now;
  }
  int32_t level() const { return engine::Prefs::GetInt("currentlevel", 0); }

  void onTipRequest() {
    ++requests;
    tipSince_ = gameObject()->world()->time();
  }
  void onHelpRequest() {
    ++requests;
    helpSince_ = gameObject()->world()->time();
  }
  void onTipReturn() { tipSince_.reset(); }
  void onHelpReturn() {
    helpSince_.reset();
    // A late reward for a level already solved has nothing left to solve.
    if (solvedLevel_ == level()) return;
    helpReturnAt_ = gameObject()->world()->time();
    helpLevel_ = level();
  }
  void onVideoFail(MessageEventType request, RewardedFailure) {
    if (request == MessageEventType::GameMainClickLightTipBtn) tipSince_.reset();
    if (request == MessageEventType::GameMainClickHelpBtn) helpSince_.reset();
  }
  void onComplete() {
    solvedLevel_ = level();
    if (helpReturnAt_ && helpLevel_ == solvedLevel_) ++helpsSolved;
    helpReturnAt_.reset();
  }
  void onNext(int) {
    ++levelsPassed;
    nextAt_ = gameObject()->world()->time();
    // Heard before the press moves on: what the play area holds now is the level left, if anything.
    engine::Transform* area = playArea(engine::GameObject::FindObjectOfType<Velmora::UIGameMain>());
    levelAtPress_.reset(area && area->childCount() > 0 ? area->GetChild(0)->gameObject() : nullptr);
  }
  static engine::Transform* playArea(Velmora::UIGameMain* screen) {
    return screen ? screen->goGameMainScene.get() : nullptr;
  }
  bool newLevelSincePress(Velmora::UIGameMain* screen) const {
    engine::Transform* area = playArea(screen);
    for (int i = 0; area && i < area->childCount(); ++i) {
      engine::GameObject* level = area->GetChild(i)->gameObject();
      if (!level->IsDestroyPending() && level != levelAtPress_.get()) return true;
    }
    return false;
  }
  void onTurn() { ++turns; }

  Velmora::Messages::Subscriptions listeners_;
  uint64_t errorsAtStart_ = 0;
  std::optional<double> tipSince_, helpSince_, tipsDisarmed_, helpDisarmed_, emptySince_, passSince_, nextAt_,
      helpReturnAt_;
  int32_t helpLevel_ = -1, solvedLevel_ = -1;
  engine::Ref<engine::GameObject> levelAtPress_;
};

}  // namespace velmora::monkey
