// Level 4's trigger target: a listed piece entering it completes the level once.
#include "puzzles/levels/ColliderTest_0004.h"

#include <stdexcept>

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "puzzles/BoolDrag.h"
#include "puzzles/levels/BoolDrag_00004.h"
#include "screen/SoundManager.h"

// Checks the piece list at start, then turns a physics trigger event into a single completion
// message. OnTriggerEnter2D filters the collider through isListedPiece and hands over to
// controlComplete, which template calls share along with its isSendComplete flag. controlComplete0
// stays outside that flag.
VELMORA_REGISTER(ColliderTest_0004) {
  using Velmora::ColliderTest_0004;
  registry.Add<ColliderTest_0004>("ColliderTest_0004")
      .Field("arrDrag", &ColliderTest_0004::arrDrag)
      .Field("id", &ColliderTest_0004::id)
      .Field("effectName", &ColliderTest_0004::effectName)
      .Method("controlComplete", &ColliderTest_0004::controlComplete)
      .Method("controlComplete0", &ColliderTest_0004::controlComplete0);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ColliderTest_0004::Start() {
  for (size_t i = 0; i < arrDrag.size(); ++i) {
    engine::GameObject* piece = arrDrag[i].get();
    if (!piece) throw std::runtime_error("arrDrag[" + std::to_string(i) + "] is not set");
    if (!piece->GetComponent<BoolDrag>() && !piece->GetComponent<BoolDrag_00004>())
      throw std::runtime_error("arrDrag[" + std::to_string(i) + "] (" + piece->transform()->Path() +
                               ") carries neither a BoolDrag nor a BoolDrag_00004");
  }
}

bool ColliderTest_0004::isListedPiece(engine::GameObject* go) const {
  // Climbs from the collider's object through its parents, because the collider may sit on a child
  // of the listed piece. A null start skips the loop and gives false.
  for (engine::GameObject* g = go; g; g = g->parent())
    for (const auto& piece : arrDrag)
      if (piece.get() == g) return true;
  return false;
}

void ColliderTest_0004::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !isListedPiece(other->gameObject())) return;
  Log::D("拖入目标 " + other->name());
  controlComplete();
}

void ColliderTest_0004::controlComplete() {
  if (isSendComplete) return;
  // Set before the broadcast, so a call that comes back here while listeners are being served
  // returns at the check above.
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  SoundManager::PlayEffect("Sounds/" + effectName, false);
}

void ColliderTest_0004::controlComplete0() { MsgCenter::Broadcast(MessageEventType::GameMainControlComplete0, 1); }

}  // namespace Velmora
