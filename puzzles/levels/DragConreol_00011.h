// Level 11's bottle drag: a drop near a character's marker sends the bottle to pour there.
#pragma once
#include <vector>

#include "puzzles/DragControl.h"

namespace Velmora {

/// The glide-back drag of DragControl with its own drop. On release every marker of `arrEnd` that the
/// bottle is closer than 1.0 to is handled, in list order; the reach runs from the marker up to its
/// pouring spot, so a bottle held over the bowl, where a player pours, is a drop on the fish as much
/// as one let go on the bowl itself. Handling a marker: log "name: " and the
/// marker's name, set isMoveEnd, flag the marker's character (RoleControl_00011 on its parent:
/// SetIsEnter(true), isOver = the marker's DragEnd isSource, log "isOver " True or False) and
/// broadcast GameMainDragEnterRange2 with Left and the world position of the marker's first child
/// (the pouring spot). Then moveBack runs 0.1 s later: unless isMoveEnd, the bottle glides back to
/// where it started in 0.5 s and may be dragged again. isBegin stays set until then, so
/// BottleControl_00011 takes the message as coming from a drag in progress.
///
/// Scene-settable: those of DragControl ("newParent", "isDrag"), "arrEnd" (the drop markers, each a
/// child of a character with a DragEnd and a first child at its pouring spot). Template-callable:
/// "moveBack".
class DragConreol_00011 : public DragControl {
 public:
  std::vector<engine::Ref<engine::Transform>> arrEnd;

  /// Unless isMoveEnd: logs "向回移动" and glides back to oldPos in 0.5 s; then isDrag true and
  /// isBegin false.
  void moveBack();

 protected:
  void endDrag(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
