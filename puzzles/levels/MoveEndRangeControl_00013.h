// Level 13's sorting zone: lists the balls put into it and records which kind went in first.
#pragma once
#include <vector>

#include "puzzles/MoveEndRangeControl.h"

namespace Velmora {

class DragControl_00013;
class LevelControl_00013;

/// The balls (DragControl_00013) keep the lists on their release: a ball within 1.3 world units of
/// the zone adds itself, one further away removes itself. A zone lists each ball at most once. The
/// zones' kinds only record which kind went first (SetType); completion reads the lists.
///
/// With "slots" set, the balls listed sit in them, in the order they came (Settle): a ball let go
/// over the basket drops into the next free place instead of onto another ball, where the next
/// press would pick up the wrong one.
///
/// Scene-settable: "dragEndType" (inherited: the zone's kind, an integer), "lc13" (the level's
/// LevelControl_00013), "other" (the partner zone), "slots" (places, optional).
class MoveEndRangeControl_00013 : public MoveEndRangeControl {
 public:
  engine::Ref<LevelControl_00013> lc13;
  engine::Ref<MoveEndRangeControl_00013> other;
  /// Balls in the zone, in the order they came; made empty when the zone starts.
  std::vector<engine::Ref<DragControl_00013>> arrDrag;
  std::vector<engine::Ref<engine::Transform>> slots;

  void Start() override;

  /// Own kind = `kind`; the partner's = Football when `kind` is Rugby, else the next kind.
  void SetType(DragEndType kind);
  /// SetType, but only while the level controller has counted exactly one finished step.
  void SetTypeChange(DragEndType kind);
  /// Adds `ball` unless it is listed already (or null).
  void addDrag(DragControl_00013* ball);
  /// Removes `ball` if it is listed.
  void removeDrag(DragControl_00013* ball);
  /// Balls listed (destroyed balls drop out of the list).
  int arrDragCount();
  /// True when the list is not empty and every listed ball is of the first listed ball's kind.
  bool isArrDragFull();
  /// Glides every listed ball that is not in its slot to it (0.25 s); balls beyond the slots stay.
  void Settle();

 protected:
  /// Logs "testMoveInObject"; nothing else.
  void testMoveInObject() override;

 private:
  void dropDeadBalls();
};

}  // namespace Velmora
