// A level's solved screen: what goes and what comes when the level is solved.
#pragma once
#include <vector>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// In a level template. On GameMainControlComplete the objects of "hide" are deactivated and those of
/// "show" activated (a start speech bubble giving way to the answer's, the torch's dark rim leaving
/// the lit room). The objects of "hideOnStep" go already at the first GameMainControlStepComplete: a
/// step controller completes a second after the answer is seen, and a line such as "the bridge is up"
/// must not stay over the lowered bridge meanwhile. It changes only pictures; when a level counts as
/// solved stays with its scripts.
class ShowWhenSolved : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> hide;
  std::vector<engine::Ref<engine::GameObject>> show;
  /// Each "move" object glides to the place of the "moveTo" object of the same index in 0.5 s (level
  /// 10's rock, left wherever the finger dropped it, comes down beside the pond).
  std::vector<engine::Ref<engine::Transform>> move;
  std::vector<engine::Ref<engine::Transform>> moveTo;
  std::vector<engine::Ref<engine::GameObject>> hideOnStep;

  void Start() override;
  void OnMsgControlComplete();
  void OnMsgControlStepComplete();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
