// Sensor on a drop zone: tells the level's drag scripts that the pointer came into the zone.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Broadcasts GameMainDragEnterRange (no arguments) every time the pointer enters the zone's graphic,
/// whether or not a picture is being dragged; leaving says nothing. The message names neither zone
/// nor piece: each listener decides by its own state.
///
/// The zone only hears the pointer when it is hit-tested first, so while a picture is dragged over
/// it the zone must be drawn above the picture (later in sibling order, or on a later canvas) and be
/// a raycast target. No fields.
class DragEndRangeTest : public engine::Component,
                         public engine::IPointerEnterHandler,
                         public engine::IPointerExitHandler {
 public:
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
