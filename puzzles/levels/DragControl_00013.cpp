// Level 13's ball: after each release, the zone lists are brought up to date and completion is tested.
#include "puzzles/levels/DragControl_00013.h"

#include <stdexcept>
#include <string>

#include "flow/LevelControl_00013.h"
#include "framework/MsgCenter.h"
#include "puzzles/Decoy.h"
#include "puzzles/levels/MoveEndRangeControl_00013.h"
#include "screen/SoundManager.h"

// On release the ball updates its membership in each zone of arrEnd, and the same pass gathers
// what the completion test needs: whether the zones each hold one kind, and how many balls they
// list together. The membership lives in the zones, so whichever ball is released last can
// complete the level.
VELMORA_REGISTER(DragControl_00013) {
  using Velmora::DragControl_00013;
  registry.Add<DragControl_00013>("DragControl_00013")
      .Base<Velmora::DragControlStop>()
      .Field("lc13", &DragControl_00013::lc13)
      .Field("arrEnd", &DragControl_00013::arrEnd)
      .Field("dragEndType", &DragControl_00013::type)
      .Field("mixedSoundName", &DragControl_00013::mixedSoundName);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

constexpr float kZoneReach = 1.3f;

}  // namespace

void DragControl_00013::Start() {
  DragControlStop::Start();
  for (size_t i = 0; i < arrEnd.size(); ++i) {
    if (!arrEnd[i]) throw std::runtime_error("arrEnd[" + std::to_string(i) + "] is not set");
    if (!arrEnd[i]->GetComponent<MoveEndRangeControl_00013>())
      throw std::runtime_error("arrEnd[" + std::to_string(i) + "] (" + arrEnd[i]->Path() +
                               ") carries no MoveEndRangeControl_00013");
  }
}

void DragControl_00013::endDrag(engine::PointerEventData& eventData) {
  DragControlStop::endDrag(eventData);
  SoundManager::PlayEffect("Sounds/Bolum 3- yerine yerlesme sesi", false);
  if (arrEnd.empty()) return;
  bool allFull = true;
  bool mixed = false;
  int total = 0;
  engine::Vector3 here = transform()->position();
  // The test lowers the unsigned index before the body uses it, so the loop runs from size - 1 to
  // 0 and ends without wrapping around.
  for (size_t i = arrEnd.size(); i-- > 0;) {
    engine::Transform* end = arrEnd[i].get();
    auto* zone = end ? end->GetComponent<MoveEndRangeControl_00013>() : nullptr;
    if (!zone) {
      allFull = false;
      continue;
    }
    if (engine::Vector3::Distance(here, end->position()) < kZoneReach) {
      // endType is Count only until this ball first enters a zone, so a ball moved on from another
      // zone does not set the kind here.
      if (zone->arrDragCount() == 0 && endType == DragEndType::Count) {
        zone->SetType(type);
        endType = type;
      }
      zone->addDrag(this);
      endType = zone->Type();
      if (!zone->isArrDragFull()) mixed = true;
    } else {
      zone->removeDrag(this);
    }
    // Read after the add or remove above, so the result includes this release.
    allFull = allFull && zone->isArrDragFull();
    total += zone->arrDragCount();
    zone->Settle();
  }
  if (mixed) {
    SoundManager::PlayNamedEffect(mixedSoundName);
    Wobble(transform(), 0, this, [] {});
  }
  // Uniform zones are not enough: with a CompleteCount of 6 and 5 balls listed, the level stays
  // open.
  if (allFull && lc13 && total == lc13->CompleteCount() && !isPass) {
    isPass = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
}

}  // namespace Velmora
