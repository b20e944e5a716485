// The wolf: appears in place of another picture once the level is solved.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// On every GameMainControlComplete it hides `hideObject` and fades its own Image in (alpha to 1
/// over 0.1 s); the template starts the Image transparent.
///
/// Scene-settable: "hideObject".
class WolfShow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hideObject;

  /// Subscribes to GameMainControlComplete.
  void Start() override;

  void OnMsgControlComplete();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
