// Level 11's character: remembers whether the bottle was brought to it and whether it is the right one.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"
#include "screen/IWaterRole.h"

namespace Velmora {

/// Sits on a character; its marker (DragEnd) and its faces (SpineBlinkPlayer1) are children. Every
/// write through SetIsEnter schedules its own reset 6.0 s later ("autoIsEnterReset"), so a character
/// reacts to poured water only when the bottle was brought to it within the last 6.0 s. When the
/// stream ends (GameMainWaterOver) it logs "倒水结束通知，收到 " with True or False and, when isOver,
/// reports GameMainControlComplete once per level. The bought answer (GameMainClickHelpReturn) sets
/// isEnter and isOver directly, without a reset.
///
/// No scene-settable fields. Template-callable: "autoIsEnterReset".
class RoleControl_00011 : public engine::Component, public IWaterRole {
 public:
  bool isEnter = false;
  bool isOver = false;
  /// Kept; nothing reads it.
  bool isGetWaterOver = false;
  bool isSendComplete = false;

  bool IsEnter() const override { return isEnter; }
  /// Also schedules autoIsEnterReset 6.0 s later.
  void SetIsEnter(bool value);
  bool IsOver() const override { return isOver; }
  void SetIsOver(bool value) { isOver = value; }

  /// Subscribes to GameMainWaterOver, then GameMainClickHelpReturn.
  void Start() override;

  /// isEnter false.
  void autoIsEnterReset();
  void OnMsgWaterOver();
  void OnMsgClickHelpReturn();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
