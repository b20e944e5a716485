// The two-place drag: a reaction near `end`, the level's completion near `endComplete`.
#include "puzzles/BoolDrag.h"

#include <stdexcept>

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "puzzles/GrabFollow.h"
#include "screen/SoundManager.h"

// Lets the player drag a picture and judges its place only when the drag ends: near `end` it
// broadcasts GameMainControlComplete0, near `endComplete` it calls moveEnd, which announces
// completion and plays the effect. The help message reaches moveEnd by another way, a tween to
// `endComplete`. Start caches the rectTransform that OnDrag moves and subscribes to that help
// message.
VELMORA_REGISTER(BoolDrag) {
  using Velmora::BoolDrag;
  registry.Add<BoolDrag>("BoolDrag")
      .Field("endComplete", &BoolDrag::endComplete)
      .Field("end", &BoolDrag::end)
      .Field("effectName", &BoolDrag::effectName)
      .Field("newParent", &BoolDrag::newParent)
      .Field("isGetHelp", &BoolDrag::isGetHelp)
      .Method("moveEnd", &BoolDrag::moveEnd);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kReachDistance = 1.0f;

// Depth is ignored: (0, 0, 5) and (0.3, 0.4, 0) are 0.5 apart, within kReachDistance.
float planarDistance(engine::Vector3 a, engine::Vector3 b) { return engine::Vector2::Distance(a.xy(), b.xy()); }

}  // namespace

void BoolDrag::Start() {
  if (!end) throw std::runtime_error("end is not set");
  if (!endComplete) throw std::runtime_error("endComplete is not set");
  rectTransform = Component::rectTransform();
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &BoolDrag::OnMsgClickHelpReturn);
}

void BoolDrag::OnBeginDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("开始拖拽");
  // Without a new parent the picture stays where it is: an absent parent would make it a scene
  // root, outside its canvas.
  if (newParent) transform()->SetParent(newParent, true);
  // Taken after the possible change of parent, so the offset belongs to the hierarchy the drag
  // runs in.
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void BoolDrag::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrag || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
}

void BoolDrag::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  engine::Debug::Log("结束拖拽");
  engine::Vector3 here = transform()->position();
  // The two checks are independent: if the targets lie close together, one release can trigger
  // both, this one first. This message has no once-only flag and goes out again on each release
  // near `end`.
  if (end && planarDistance(here, end->position()) < kReachDistance) {
    Log::D("操作完成0");
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete0, 1);
  }
  if (endComplete && planarDistance(here, endComplete->position()) < kReachDistance) {
    Log::D("操作完成");
    moveEnd();
  }
}

void BoolDrag::moveEnd() {
  if (isSendComplete) return;
  // Set before the broadcast, so a listener that leads back here cannot complete the level twice.
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  SoundManager::PlayEffect("Sounds/" + effectName, false);
}

void BoolDrag::OnMsgClickHelpReturn() {
  if (!isGetHelp || !endComplete) return;
  if (newParent) transform()->SetParent(newParent, true);
  // The target position is read once, when the tween is created. The callback captures `this`,
  // which is why the tween is linked to the component.
  engine::tween::DOMove(transform(), endComplete->position(), 1.0f).SetLink(this).OnComplete([this] { moveEnd(); });
}

}  // namespace Velmora
