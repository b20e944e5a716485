// Level 24's hair: pulled 0.2 units away from where it started, it completes the level during the drag.
#pragma once
#include "framework/Subscriptions.h"
#include "puzzles/DragControl.h"

namespace Velmora {

/// The glide-back drag of DragControl. After each drag step, once the hair is more than 0.2 world
/// units from where it started, isMoveEnd is set (so it stays where it is let go) and the level is
/// finished: GameMainControlComplete, once. The bought answer (GameMainClickHelpReturn) moves its
/// world y to `moveEndPos`'s world y over 1 s and then finishes.
///
/// Scene-settable: those of DragControl ("newParent", "isDrag"), "moveEndPos".
class DragHair_00024 : public DragControl {
 public:
  engine::Ref<engine::Transform> moveEndPos;
  bool isSendComplete = false;

  /// DragControl's start; subscribes to GameMainClickHelpReturn.
  void Start() override;

  void OnMsgClickHelpReturn();

 protected:
  void drag(engine::PointerEventData& eventData) override;

 private:
  void finish();
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
