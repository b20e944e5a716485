// Level 11's character: the recent-bottle flag with its reset, and the once-only completion.
#include "puzzles/levels/RoleControl_00011.h"

#include "framework/Log.h"
#include "framework/MsgCenter.h"

// Holds two flags about the poured bottle and turns the end of the water into the level's
// completion. The setters write the flags from outside; OnMsgWaterOver then reads isOver alone, so
// isEnter has no say in completion here.
VELMORA_REGISTER(RoleControl_00011) {
  using Velmora::RoleControl_00011;
  registry.Add<RoleControl_00011>("RoleControl_00011").Method("autoIsEnterReset", &RoleControl_00011::autoIsEnterReset);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kEnterMemorySeconds = 6.0f;

}  // namespace

void RoleControl_00011::SetIsEnter(bool value) {
  isEnter = value;
  VELMORA_INVOKE(autoIsEnterReset, kEnterMemorySeconds);
}

void RoleControl_00011::Start() {
  listeners_.Add(MessageEventType::GameMainWaterOver, this, &RoleControl_00011::OnMsgWaterOver);
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &RoleControl_00011::OnMsgClickHelpReturn);
}

void RoleControl_00011::autoIsEnterReset() { isEnter = false; }

void RoleControl_00011::OnMsgWaterOver() {
  Log::D(std::string("倒水结束通知，收到 ") + (isOver ? "True" : "False"));
  // Water that ends while isOver is false leaves isSendComplete untouched, so a later stream can
  // still complete the level.
  if (isOver && !isSendComplete) {
    isSendComplete = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
}

void RoleControl_00011::OnMsgClickHelpReturn() {
  isEnter = true;
  // Nothing is reported here: completion waits for the next GameMainWaterOver, which then finds
  // isOver true.
  isOver = true;
}

}  // namespace Velmora
