// Level 14's answer picture: the move-and-grow reveal that completes the level.
#include "puzzles/levels/ImgShow_00014.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

VELMORA_REGISTER(ImgShow_00014) { registry.Add<Velmora::ImgShow_00014>("ImgShow_00014").Base<Velmora::ImgShow>(); }

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ImgShow_00014::moveAndScale() {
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
  SoundManager::PlayEffect("Sounds/Bolum 13- Yuvarlak icine alma sesi", false);
}

}  // namespace Velmora
