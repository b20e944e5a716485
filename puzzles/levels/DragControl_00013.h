// Level 13's ball: dragged into one of two sorting zones; the level is done when each zone holds one kind.
#pragma once
#include <string>
#include <vector>

#include "puzzles/DragControlStop.h"
#include "puzzles/DragEndType.h"

namespace Velmora {

class LevelControl_00013;

/// The stay-where-dropped drag of DragControlStop. After every release it plays "Sounds/Bolum 3-
/// yerine yerlesme sesi" (also outside the zones), then, going through `arrEnd` from the last zone to
/// the first, lists itself in each zone that lies within 1.3 world units (3D distance) and removes
/// itself from each other one; the first ball into an empty zone sets that zone's kind (and its
/// partner's). When every zone of `arrEnd` holds balls of one kind only and the zones together list
/// `lc13`'s CompleteCount balls, the ball broadcasts GameMainControlComplete (once per ball). Balls
/// stay draggable after completion. The zones then settle their balls into their slots; a ball put
/// into a zone that holds the other kind shakes and plays "Sounds/" + mixedSoundName ("lloo": none),
/// and stays there: the level is solved by the sorting alone.
///
/// Scene-settable: those of DragControlStop ("newParent", "isDrag"), "lc13" (the level's
/// LevelControl_00013: its CompleteCount is the number of balls to sort), "arrEnd" (the zones this
/// ball may go to, each an object with a MoveEndRangeControl_00013; checked at start), "dragEndType"
/// (the field `type`: the ball's kind, an integer; the key differs because "type" names the component
/// in a template), "mixedSoundName".
class DragControl_00013 : public DragControlStop {
 public:
  engine::Ref<LevelControl_00013> lc13;
  std::vector<engine::Ref<engine::Transform>> arrEnd;
  DragEndType type = DragEndType::Football;
  /// This ball has announced completion.
  bool isPass = false;
  /// Kind of the zone the ball was last put into; Count: never put into a zone.
  DragEndType endType = DragEndType::Count;
  std::string mixedSoundName = "lloo";

  DragEndType Type() const { return type; }
  void SetType(DragEndType value) { type = value; }

  /// DragControlStop's start; throws naming the first zone of `arrEnd` that is missing or carries no
  /// MoveEndRangeControl_00013.
  void Start() override;

 protected:
  /// DragControlStop's release, then the sound and the sorting above.
  void endDrag(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
