// Level 11's bottle: glides to the pouring spot, tips over, makes the stream, then comes back upright.
#pragma once
#include <string>

#include "framework/MoveInDistance.h"
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Sits on the bottle next to its DragConreol_00011. GameMainDragEnterRange2 during a drag of the
/// bottle (its drag's isBegin) stops the drag (isDrag false, isMoveEnd true); then, with a stream
/// name set and the side Left or Right, the bottle glides to the given world position in 0.2 s, tips
/// to +90° (Left) or −90° (Right) about z in rotateTime, and the stream "LevelAni/" +
/// animationAfterEffectName is made under the bottle's parent at the bottle's world position. Every
/// message starts a pour of its own. GameMainWaterOver turns the bottle upright in rotateTime, glides
/// it to where it started in 1.0 s and allows dragging again. The bought answer
/// (GameMainClickHelpReturn) glides it to 0.5 above `helpEndPos` in 1.0 s, tips it to +90° and makes
/// the stream, whatever the drag's state.
///
/// Warnings: "没有指定后续的动画" when no stream name is set (the bottle stays where it was dropped,
/// flagged as pouring); "goEffect is null" when the stream template is missing or broken (the bottle
/// stays tipped).
///
/// Scene-settable: "rotateTime" (seconds, 2.0), "animationAfterEffectName" (template name under
/// "LevelAni/"), "helpEndPos".
class BottleControl_00011 : public engine::Component {
 public:
  /// World position at start: where the bottle comes back to.
  engine::Vector3 oldPos;
  float rotateTime = 2.0f;
  std::string animationAfterEffectName;
  engine::Ref<engine::Transform> helpEndPos;

  /// Records the start place; subscribes to GameMainDragEnterRange2, GameMainWaterOver and
  /// GameMainClickHelpReturn.
  void Start() override;

  void OnMsgDragEnterRange2(Messages::MoveInDistance dis, engine::Vector3 endPos);
  void OnMsgWaterOver();
  void OnMsgClickHelpReturn();

 private:
  /// Tips the bottle to `angle` degrees about z in rotateTime, then makes the stream.
  void tipAndPour(float angle);
  void createWaterEffect();
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
