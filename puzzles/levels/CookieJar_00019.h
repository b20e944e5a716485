// Level 19's cookie jar: a cookie for a hand that comes while grandpa looks away; caught otherwise.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

class Grandpa_00019;

/// A tap while `watcher` looks away takes the cookie once: `imgCorrection` shown, "Sounds/" +
/// effectSoundName, GameMainControlStepComplete. A tap while he watches wobbles the jar and he scolds;
/// nothing is counted. The bought answer (GameMainClickHelpReturn) takes the cookie.
///
/// Scene-settable: "watcher" (grandpa's Grandpa_00019, required), "imgCorrection" (the cookie),
/// "effectSoundName".
class CookieJar_00019 : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerClickHandler {
 public:
  engine::Ref<Grandpa_00019> watcher;
  engine::Ref<engine::Image> imgCorrection;
  std::string effectSoundName;
  /// Set when the cookie is taken; never cleared.
  bool isClickEnd = false;

  /// Subscribes to GameMainClickHelpReturn. Throws naming the object when `watcher` is missing.
  void Start() override;
  /// Taken and ignored, so the press stays with the jar.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  void take();
  float restAngle_ = 0;
  bool wobbling_ = false;
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
