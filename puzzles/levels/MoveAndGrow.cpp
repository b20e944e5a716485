// The move-and-grow reveal: one sequence, one sound, one completion.
#include "puzzles/levels/MoveAndGrow.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

// Moves and grows a picture in one sequence and reports the level once the move is done. The flag
// is captured by reference, so it must outlive the move; linking the sequence to `show` covers a
// flag that is a member of `show`.
void MoveAndGrow(ImgShow& show, bool& isSendComplete, const std::string& sound) {
  engine::Sequence reveal = engine::tween::NewSequence();
  if (show.moveEnd) {
    reveal.Append(
        engine::tween::DOMove(show.transform(), show.moveEnd->position(), show.moveTime).OnComplete([&isSendComplete] {
          if (isSendComplete) return;
          isSendComplete = true;
          MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
        }));
  }
  reveal.Insert(0, engine::tween::DOScale(show.transform(), 1.0f, show.scaleTime));
  reveal.SetLink(&show);
  SoundManager::PlayEffect(sound, false);
}

}  // namespace Velmora
