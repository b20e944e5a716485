// Level 11's water stream: one move-and-grow sequence, then the end of the water.
#include "puzzles/levels/WaterControl_00011.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

// Animates one stream of water and announces its end. Start works out the drop and runs move and
// growth together; the move's completion schedules destroySelfAfter, which ends the object, so
// each stream runs once.
VELMORA_REGISTER(WaterControl_00011) {
  using Velmora::WaterControl_00011;
  registry.Add<WaterControl_00011>("WaterControl_00011")
      .Field("scaleTime", &WaterControl_00011::scaleTime)
      .Method("destroySelfAfter", &WaterControl_00011::destroySelfAfter);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void WaterControl_00011::Start() {
  engine::Image* image = GetComponent<engine::Image>();
  // A sprite 400 pixels high at 100 pixels per unit is 4 units high, so moveY is 2 and a stream
  // starting at y 3 ends at y 1.
  moveY = image && image->sprite ? image->sprite->height() / image->sprite->pixelsPerUnit() / 2 : 0.0f;
  float endY = transform()->position().y - moveY;
  engine::Sequence stream = engine::tween::NewSequence();
  stream.Append(engine::tween::DOMoveY(transform(), endY, scaleTime).OnComplete([this] {
    VELMORA_INVOKE(destroySelfAfter, 0.2f);
  }));
  stream.Insert(0, engine::tween::DOScale(transform(), 1.0f, scaleTime));
  stream.SetLink(this);
}

void WaterControl_00011::destroySelfAfter() {
  // Sent before the object is given up for destruction.
  MsgCenter::Broadcast(MessageEventType::GameMainWaterOver);
  engine::Destroy(gameObject());
}

}  // namespace Velmora
