// Level 12's photo: the move-and-grow reveal that completes the level.
#include "puzzles/levels/ImgShow_00012.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

VELMORA_REGISTER(ImgShow_00012) { registry.Add<Velmora::ImgShow_00012>("ImgShow_00012").Base<Velmora::ImgShow>(); }

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ImgShow_00012::moveAndScale() {
  engine::Sequence reveal = engine::tween::NewSequence();
  if (moveEnd) {
    reveal.Append(engine::tween::DOMove(transform(), moveEnd->position(), moveTime).OnComplete([this] {
      if (isSendComplete) return;
      isSendComplete = true;
      MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
    }));
  }
  reveal.Insert(0, engine::tween::DOScale(transform(), 1.0f, scaleTime));
  reveal.SetLink(this);
  SoundManager::PlayEffect("Sounds/Bolum 1- appear", false);
}

}  // namespace Velmora
