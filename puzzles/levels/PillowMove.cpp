// The pillow's entrance and its once-only completion.
#include "puzzles/levels/PillowMove.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

// Plays a one-time entrance as soon as the object starts, and reports the level when the entrance
// has ended. Start does it all, with no call needed from elsewhere.
VELMORA_REGISTER(PillowMove) {
  registry.Add<Velmora::PillowMove>("PillowMove").Field("end", &Velmora::PillowMove::end);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void PillowMove::Start() {
  SoundManager::PlayEffect("Sounds/Bolum 1- appear", false);
  engine::Sequence entrance = engine::tween::NewSequence();
  if (end) entrance.Append(engine::tween::DOMove(transform(), end->position(), 1.0f));
  // The callback belongs to the whole sequence rather than to the move, so the growth alone still
  // brings completion when `end` is not set.
  entrance.Insert(0, engine::tween::DOScale(transform(), 1.0f, 1.0f)).SetLink(this).OnComplete([this] {
    if (isSendComplete) return;
    isSendComplete = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
    SoundManager::PlayEffect("Sounds/Bolum 2- woman oh!", false);
  });
}

}  // namespace Velmora
