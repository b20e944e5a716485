// The level's referee: step counting, the single completion, selection steps and the help hand-off.
#include "flow/LevelControl.h"

#include <algorithm>

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "puzzles/ImgClick.h"
#include "puzzles/ImgShow.h"
#include "screen/SoundManager.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

// Turns global step messages into one completion broadcast. Start subscribes four handlers, which
// forward to countUp, countDown, clickHelpButton and selectStepByComplete; finished steps and
// selection steps are counted separately. Reaching completeCount only schedules
// controlStepCompleteAfter, and isSendComplete then decides whether that call still announces
// anything. Selection steps do not touch completion here; they just feed isSelectOver.
VELMORA_REGISTER(LevelControl) {
  registry.Add<LevelControl>("LevelControl")
      .Field("completeCount", &LevelControl::completeCount)
      .Field("completeEffectSoundName", &LevelControl::completeEffectSoundName)
      .Field("countStep", &LevelControl::countStep)
      .Field("arrImgShow", &LevelControl::arrImgShow)
      .Field("imgClock0", &LevelControl::imgClock0)
      .Method("controlStepCompleteAfter", &LevelControl::controlStepCompleteAfter)
      .Method("OnMsgControlStepComplete", &LevelControl::OnMsgControlStepComplete)
      .Method("OnMsgControlStepSelect", &LevelControl::OnMsgControlStepSelect);
}

// With countStep 2, the first selection step compares 1 >= 2 and gives false, the second gives
// true. The -1 test is needed because a count of 0 already satisfies >= -1, so a level without the
// precondition would otherwise read as having met it.
bool LevelControl::isSelectOver() const { return countStep != -1 && countStepCurrent >= countStep; }

void LevelControl::Start() { addAllListener(); }

void LevelControl::OnDestroy() { removeAllListener(); }

void LevelControl::addAllListener() {
  // A second call would otherwise register the handlers again, and one step message would then
  // count as two.
  if (!listeners_.empty()) return;
  listeners_.Add(MessageEventType::GameMainControlStepComplete, this, &LevelControl::OnMsgControlStepComplete);
  listeners_.Add(MessageEventType::GameMainControlStepCompleteD, this, &LevelControl::OnMsgControlStepCompleteD);
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &LevelControl::OnMsgClickHelpReturn);
  listeners_.Add(MessageEventType::GameMainControlStepSelect, this, &LevelControl::OnMsgControlStepSelect);
}

void LevelControl::removeAllListener() { listeners_.RemoveAll(); }

void LevelControl::OnMsgControlStepComplete() { countUp(); }
void LevelControl::OnMsgControlStepCompleteD() { countDown(); }
void LevelControl::OnMsgClickHelpReturn() { clickHelpButton(); }
void LevelControl::OnMsgControlStepSelect() { selectStepByComplete(); }

void LevelControl::countUp() {
  ++countCompleteCurrent;
  Log::D("completeCurrent: " + std::to_string(countCompleteCurrent));
  // Every step at or above the threshold schedules its own call; the guard lets only the first through.
  if (countCompleteCurrent >= completeCount) VELMORA_INVOKE(controlStepCompleteAfter, 1.0f);
}

void LevelControl::countDown() {
  // Clamped so that an undo at 0 is not carried over: the next finished step brings the count to
  // 1, not back to 0.
  countCompleteCurrent = std::max(countCompleteCurrent - 1, 0);
  Log::D("completeCurrent： " + std::to_string(countCompleteCurrent));
}

void LevelControl::controlStepCompleteAfter() {
  if (isSendComplete) return;
  // Set before the broadcast, so a listener that leads back here during it cannot announce
  // completion again.
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  SoundManager::PlayEffect("Sounds/" + completeEffectSoundName, false);
}

void LevelControl::selectStepByComplete() {
  ++countStepCurrent;
  Log::D("Count： " + std::to_string(countStepCurrent));
}

void LevelControl::runArrImgShow() {
  // Copied first: a reveal may destroy pictures, and the list must not change under the loop.
  std::vector<engine::Ref<ImgShow>> shows = arrImgShow;
  for (auto& show : shows)
    if (show) show->RunAnimation();
}

}  // namespace Velmora
