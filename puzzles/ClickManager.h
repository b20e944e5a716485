// Tap feedback: a short effect wherever the player touches a panel tagged "ClickPanel".
#pragma once
#include <memory>

#include "platform/engine.h"

namespace Velmora {

/// Polls touches every frame; only the frame in which the first touch begins counts. Its point
/// (through uiCamera, else the main camera; z 0) is tested against 2D colliders with a point query,
/// logged "hit " + the hit record; on a collider whose object is tagged "ClickPanel" a copy of
/// clickimg_obj is made under clickPanel at the point, its frame animation "Click" played, and the
/// copy destroyed once that animation has stopped (looked at every 0.1 s). Several copies may live at
/// once; clickimg names the newest.
///
/// Scene-settable: "uiCamera" (optional), "clickPanel" (parent of the effects), "clickimg_obj" (the
/// effect's template resource path; it carries an Animation with a clip "Click"), "mouseToo" (false:
/// the frame poll reads touches only; true: with no finger down it takes the left mouse button as
/// well, so a desktop window answers clicks as a phone answers taps), "onlyOver" (object, optional:
/// then a touch is answered only when the topmost picture under it is this object or inside it, or
/// there is none, so a tap on a panel or the pass view over the play area gets no ring under it).
/// Template-callable:
/// "pointDownByEditor" (the same for the left mouse button).
class ClickManager : public engine::Component {
 public:
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::GameObject> clickPanel;
  std::shared_ptr<engine::Template> clickimg_obj;
  bool mouseToo = false;
  engine::Ref<engine::GameObject> onlyOver;
  /// The effect made last.
  engine::Ref<engine::GameObject> clickimg;

  void Update() override;
  /// The desktop form: left button pressed this frame, at the mouse position.
  void pointDownByEditor();

 private:
  void pointDownByTouch();
  void spawnAt(engine::Vector2 screen);
  void testHit(engine::Vector3 point);
  engine::Coroutine outClick(engine::Ref<engine::GameObject> instance);
};

}  // namespace Velmora
