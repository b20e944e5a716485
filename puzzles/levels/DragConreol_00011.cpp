// Level 11's bottle drag: the drop test against the markers and the glide back after a miss.
#include "puzzles/levels/DragConreol_00011.h"

#include <algorithm>

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "puzzles/DragEnd.h"
#include "puzzles/levels/RoleControl_00011.h"

// Each release of the bottle is measured against the markers in arrEnd, and a marker in reach
// flags its character and broadcasts the spot to pour at. moveBack is then scheduled whether or
// not anything was hit, and isMoveEnd, set by a hit, is what turns it into a no-op.
VELMORA_REGISTER(DragConreol_00011) {
  using Velmora::DragConreol_00011;
  registry.Add<DragConreol_00011>("DragConreol_00011")
      .Base<Velmora::DragControl>()
      .Field("arrEnd", &DragConreol_00011::arrEnd)
      .Method("moveBack", &DragConreol_00011::moveBack);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MoveInDistance;
using Messages::MsgCenter;

namespace {

constexpr float kDropReach = 1.0f;

/// How far `p` lies from the segment from `a` to `b`.
float distanceToSegment(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b) {
  auto dot = [](engine::Vector3 u, engine::Vector3 v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
  engine::Vector3 ab = b - a;
  float length2 = dot(ab, ab);
  // Clamping keeps the nearest point between a and b. With a at (0, 0), b at (0, 2) and p at (0.5,
  // 1), t is 2 / 4 = 0.5 and the distance 0.5, a hit. A marker without a child has a equal to b; t
  // is then 0, which avoids dividing by zero and measures to the marker itself.
  float t = length2 > 0 ? std::clamp(dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return engine::Vector3::Distance(p, a + ab * t);
}

}  // namespace

void DragConreol_00011::endDrag(engine::PointerEventData& /*eventData*/) {
  // Taken from the finger (the bought answer pours it): the release is no drop.
  if (!isDrag) return;
  engine::Vector3 here = transform()->position();
  for (const auto& ref : arrEnd) {
    engine::Transform* marker = ref.get();
    if (!marker) continue;
    engine::Vector3 spot = marker->childCount() > 0 ? marker->GetChild(0)->position() : marker->position();
    // A distance of exactly 1.0 is a miss.
    if (distanceToSegment(here, marker->position(), spot) >= kDropReach) continue;
    Log::D("name: " + marker->name());
    isMoveEnd = true;
    engine::Transform* character = marker->parent();
    if (auto* role = character ? character->GetComponent<RoleControl_00011>() : nullptr) {
      role->SetIsEnter(true);
      auto* end = marker->GetComponent<DragEnd>();
      // A marker without a DragEnd still counts as a hit, but leaves isOver false.
      role->isOver = end && end->IsSource();
      Log::D(std::string("isOver ") + (role->isOver ? "True" : "False"));
    }
    if (marker->childCount() == 0)
      Log::W("marker " + marker->Path() + " has no pouring spot; the bottle pours at the marker");
    MsgCenter::Broadcast(MessageEventType::GameMainDragEnterRange2, MoveInDistance::Left, spot);
  }
  VELMORA_INVOKE(moveBack, 0.1f);
}

void DragConreol_00011::moveBack() {
  if (isMoveEnd) return;
  Log::D("向回移动");
  engine::tween::DOMove(transform(), oldPos, 0.5f).SetLink(this).SetReplaceable().OnComplete([this] {
    isDrag = true;
    isBegin = false;
  });
}

}  // namespace Velmora
