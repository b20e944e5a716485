// Base of the drop zones that accept pieces of one kind (the level 13 sorting zones).
#pragma once
#include "platform/engine.h"
#include "puzzles/DragEndType.h"

namespace Velmora {

/// Scene-settable: "dragEndType" (the field `type`, a DragEndType as an integer: the kind of piece the
/// zone holds; the key differs because "type" names the component in a template). Abstract:
/// templates name a level's own zone, which registers `.Base<MoveEndRangeControl>()` and supplies
/// testMoveInObject. The three pointer handlers do nothing here; level zones override them.
class MoveEndRangeControl : public engine::Component,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::IPointerUpHandler {
 public:
  /// Written directly: the name SetType is left to the level zones, whose SetType also retypes the
  /// partner zone.
  DragEndType type = DragEndType::Football;

  DragEndType Type() const { return type; }

  void OnPointerEnter(engine::PointerEventData& /*eventData*/) override {}
  void OnPointerExit(engine::PointerEventData& /*eventData*/) override {}
  void OnPointerUp(engine::PointerEventData& /*eventData*/) override {}

 protected:
  /// The level's check of what was put into the zone.
  virtual void testMoveInObject() = 0;
};

}  // namespace Velmora
