// Level 13's sorting zone: the list of balls, the kind that went first, the one-kind test.
#include "puzzles/levels/MoveEndRangeControl_00013.h"

#include <algorithm>

#include "flow/LevelControl_00013.h"
#include "framework/Log.h"
#include "platform/tween.h"
#include "puzzles/levels/DragControl_00013.h"

// Keeps the list of balls lying in one zone and tells whether they are all of one kind. addDrag
// and removeDrag maintain the list; arrDragCount, isArrDragFull and Settle read it. Its entries
// test false once their ball is destroyed, so each of these calls dropDeadBalls before relying on
// them. The zone kinds written by SetType play no part in the one-kind test.
VELMORA_REGISTER(MoveEndRangeControl_00013) {
  using Velmora::MoveEndRangeControl_00013;
  registry.Add<MoveEndRangeControl_00013>("MoveEndRangeControl_00013")
      .Base<Velmora::MoveEndRangeControl>()
      .Field("lc13", &MoveEndRangeControl_00013::lc13)
      .Field("other", &MoveEndRangeControl_00013::other)
      .Field("slots", &MoveEndRangeControl_00013::slots);
}

namespace Velmora {

void MoveEndRangeControl_00013::Start() { arrDrag.clear(); }

// The partner's type is written directly: calling SetType on it would recurse without end when two
// zones name each other as "other".
void MoveEndRangeControl_00013::SetType(DragEndType kind) {
  type = kind;
  if (!other) return;
  other->type =
      kind == DragEndType::Rugby ? DragEndType::Football : static_cast<DragEndType>(static_cast<int32_t>(kind) + 1);
}

void MoveEndRangeControl_00013::SetTypeChange(DragEndType kind) {
  if (lc13 && lc13->CountCompleteCurrent() == 1) SetType(kind);
}

void MoveEndRangeControl_00013::dropDeadBalls() {
  std::erase_if(arrDrag, [](const engine::Ref<DragControl_00013>& ball) { return !ball; });
}

void MoveEndRangeControl_00013::addDrag(DragControl_00013* ball) {
  dropDeadBalls();
  if (!ball) return;
  // A repeated add keeps the ball's earlier position, and so its slot.
  if (std::find(arrDrag.begin(), arrDrag.end(), ball) != arrDrag.end()) return;
  arrDrag.emplace_back(ball);
}

void MoveEndRangeControl_00013::removeDrag(DragControl_00013* ball) {
  dropDeadBalls();
  std::erase_if(arrDrag, [ball](const engine::Ref<DragControl_00013>& listed) { return listed.get() == ball; });
}

int MoveEndRangeControl_00013::arrDragCount() {
  dropDeadBalls();
  return int(arrDrag.size());
}

bool MoveEndRangeControl_00013::isArrDragFull() {
  dropDeadBalls();
  // Without this check front() would be undefined on an empty list.
  if (arrDrag.empty()) return false;
  DragEndType first = arrDrag.front()->Type();
  return std::all_of(arrDrag.begin(), arrDrag.end(),
                     [first](const engine::Ref<DragControl_00013>& ball) { return ball->Type() == first; });
}

void MoveEndRangeControl_00013::testMoveInObject() { Log::D("testMoveInObject"); }

// Ball i goes to slot i, so after the first of three balls leaves, the others move up one slot at
// the next call. An unset slot still uses up its index. Each ball keeps its own z.
void MoveEndRangeControl_00013::Settle() {
  dropDeadBalls();
  for (size_t i = 0; i < arrDrag.size() && i < slots.size(); ++i) {
    engine::Transform* ball = arrDrag[i]->transform();
    if (!slots[i]) continue;
    engine::Vector3 to = slots[i]->position();
    to.z = ball->position().z;
    if (engine::Vector3::Distance(ball->position(), to) < 1e-3f) continue;
    engine::tween::DOMove(ball, to, 0.25f).SetLink(arrDrag[i].get());
  }
}

}  // namespace Velmora
