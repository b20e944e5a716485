// A spot to tap: the first tap shows its correction mark and reports one step.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// A tap (click) while not yet tapped shows the mark: `imgCorrection` made visible, this object's own
/// Image tinted opaque white, "Sounds/" + effectSoundName played, GameMainControlStepComplete
/// broadcast. Later taps do nothing. The bought answer (GameMainClickHelpReturn) shows the mark again,
/// tapped or not, and so reports one more step.
///
/// With "hideOnShow" set, that object goes when the mark shows (level 2's balloon, gone once popped).
///
/// Scene-settable: "imgCorrection" (the hidden mark's Image), "effectSoundName", "hideOnShow" (object,
/// optional). Template-callable: "show".
class PointCircle : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Image> imgCorrection;
  std::string effectSoundName;
  engine::Ref<engine::GameObject> hideOnShow;
  /// Set by the first tap; never cleared.
  bool isClickEnd = false;

  void Start() override;

  /// Taken and ignored, so the press stays with this spot.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  void show();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
