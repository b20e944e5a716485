// The dog: runs to its place, barking, once the level is solved.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Logs "dog 初始化" when it starts. On every GameMainControlComplete it plays "Sounds/Bolum 3-
/// kopek havlamasi" and moves to `end`'s world position over 1 s.
///
/// Scene-settable: "end".
class DogMove : public engine::Component {
 public:
  engine::Ref<engine::Transform> end;

  /// Subscribes to GameMainControlComplete.
  void Start() override;

  void OnMsgControlComplete();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
