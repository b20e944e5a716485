// Step controller of level 12: the bought answer opens the bag and reveals the photo; no counting.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Scene-settable: "bag" (closed bag, hidden by the answer), "bagOpen" and "photo" (shown by it; the
/// photo carries the level's ImgShow, whose reveal ends by completing the level).
class LevelControl_00012 : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bag;
  engine::Ref<engine::GameObject> bagOpen;
  engine::Ref<engine::GameObject> photo;

  void Start() override;
  /// GameMainClickHelpReturn.
  void clickHelpButton();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
