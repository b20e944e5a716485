// The level 8 step controller: each step sounds at once and completes the level a second later, once.
#include "flow/LevelControl_00008.h"

#include "framework/MsgCenter.h"
#include "screen/SoundManager.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

// Answers each step message with an immediate sound and a delayed call to
// controlStepCompleteAfter, without comparing any count to completeCount. Three quick steps
// therefore give three sounds and three scheduled calls, of which the first to run broadcasts and
// the others return at isSendComplete.
VELMORA_REGISTER(LevelControl_00008) {
  registry.Add<LevelControl_00008>("LevelControl_00008")
      .Field("completeCount", &LevelControl_00008::completeCount)
      .Field("completeEffectSoundName", &LevelControl_00008::completeEffectSoundName)
      .Method("controlStepCompleteAfter", &LevelControl_00008::controlStepCompleteAfter);
}

void LevelControl_00008::Start() {
  listeners_.Add(MessageEventType::GameMainControlStepComplete, this, &LevelControl_00008::OnMsgControlStepComplete);
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &LevelControl_00008::OnMsgClickHelpReturn);
}

void LevelControl_00008::OnMsgControlStepComplete() {
  SoundManager::PlayEffect("Sounds/" + completeEffectSoundName, false);
  VELMORA_INVOKE(controlStepCompleteAfter, 1.0f);
}

void LevelControl_00008::controlStepCompleteAfter() {
  if (isSendComplete) return;
  // Raised before the broadcast so that a nested call made by a listener already finds it set.
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
}

}  // namespace Velmora
