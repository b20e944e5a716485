// The dog's run on the level's completion.
#include "puzzles/levels/DogMove.h"

#include "framework/Log.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

// Waits for the completion message and answers it with a bark and a run; no flag guards the
// handler, so a repeated message plays both again.
VELMORA_REGISTER(DogMove) { registry.Add<Velmora::DogMove>("DogMove").Field("end", &Velmora::DogMove::end); }

namespace Velmora {

using Messages::MessageEventType;

void DogMove::Start() {
  Log::D("dog 初始化");
  listeners_.Add(MessageEventType::GameMainControlComplete, this, &DogMove::OnMsgControlComplete);
}

void DogMove::OnMsgControlComplete() {
  SoundManager::PlayEffect("Sounds/Bolum 3- kopek havlamasi", false);
  // Without end the dog still barks but stays put.
  if (end) engine::tween::DOMove(transform(), end->position(), 1.0f).SetLink(this);
}

}  // namespace Velmora
