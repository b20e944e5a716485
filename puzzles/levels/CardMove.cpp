// The turned card's entrance and its once-only completion.
#include "puzzles/levels/CardMove.h"

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

// Plays the turned card's entrance and reports the level as complete. The end of the sequence and
// the template's animation event both lead to complete(), where isSendComplete lets the first one
// through.
VELMORA_REGISTER(CardMove) {
  registry.Add<Velmora::CardMove>("CardMove")
      .Method("frameEventAnimationEnd", &Velmora::CardMove::frameEventAnimationEnd);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void CardMove::Start() {
  // Set before the tweens are built, so the growth runs from 0.1 to 0.6.
  transform()->SetLocalScale(engine::Vector3(0.1f, 0.1f, 0.1f));
  SoundManager::PlayEffect("Sounds/Bolum 1- appear", false);
  engine::Sequence entrance = engine::tween::NewSequence();
  entrance.Append(engine::tween::DORotate(transform(), engine::Vector3(0, 0, 0), 1.0f))
      .Insert(0, engine::tween::DOScale(transform(), 0.6f, 1.0f))
      .SetLink(this)
      .OnComplete([this] { complete(); });
}

void CardMove::frameEventAnimationEnd() {
  Log::D("动画播放完了");
  complete();
}

void CardMove::complete() {
  if (isSendComplete) return;
  // Raised before the broadcast, so a listener that leads back here finds it already set.
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  SoundManager::PlayEffect("Sounds/Bolum 1- man oh!", false);
}

}  // namespace Velmora
