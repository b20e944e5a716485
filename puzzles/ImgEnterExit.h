// A picture the finger slides across: leaving it to the right turns the character's head.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {
class ImgEnterExit;
class RoleControl;
}  // namespace Velmora
extern "C" void velmoraRegister_ImgEnterExit(engine::Registry& registry);

namespace Velmora {

/// The slide starts where the finger pressed on the picture or slid into it (screen pixels); an exit
/// strictly to the right of that x turns the head with trunHead(isSource). The right picture
/// (isSource) reports GameMainControlComplete once, 1 s after its head turn; a wrong one only shows
/// the second face for 2 s. The bought answer (GameMainClickHelpReturn) turns the head of the right
/// picture only.
///
/// Scene-settable: "isSource", "rc" (the character's RoleControl, required), "effctSoundName" (name
/// under "Sounds/", played on every head turn), "showObject" (optional, shown on every head turn).
/// Template-callable: "pointExitAfter". Level variants register `.Base<ImgEnterExit>()` and override
/// pointerExit and trunHead; a variant's Start and OnDestroy call these.
class ImgEnterExit : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
 public:
  bool isSource = false;
  engine::Ref<RoleControl> rc;
  std::string effctSoundName;
  engine::Ref<engine::GameObject> showObject;
  /// Screen position (pixels) of the press or the slide-in; z is always 0.
  engine::Vector3 startPos;
  bool isSendComplete = false;

  /// Sealed: down and enter record the start, exit goes to pointerExit.
  void OnPointerDown(engine::PointerEventData& eventData) final { pointerDown(eventData); }
  void OnPointerEnter(engine::PointerEventData& eventData) final { pointerEnter(eventData); }
  void OnPointerExit(engine::PointerEventData& eventData) final { pointerExit(eventData); }

  /// Subscribes to GameMainClickHelpReturn. Throws naming the object when `rc` is missing.
  void Start() override;

 protected:
  /// Logs "滑出"; a screen x strictly right of startPos.x turns the head.
  virtual void pointerExit(engine::PointerEventData& eventData);
  /// Shows showObject, turns rc's head, plays the sound; for the right picture schedules
  /// pointExitAfter 1 s later.
  virtual void trunHead(bool isValue);
  /// GameMainControlComplete unless already sent.
  void pointExitAfter();

 private:
  void pointerDown(engine::PointerEventData& eventData);
  void pointerEnter(engine::PointerEventData& eventData);
  void OnMsgClickHelpReturn();
  Messages::Subscriptions listeners_;

  friend void ::velmoraRegister_ImgEnterExit(engine::Registry& registry);
};

}  // namespace Velmora
