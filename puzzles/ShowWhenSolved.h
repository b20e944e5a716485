// A level's solved screen: what goes and what comes when the level is solved.
#pragma once
#include <vector>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// In a level template. On GameMainControlComplete the objects of "hide" are deactivated and those of
/// "show" activated (a start speech bubble giving way to the answer's, the torch's dark rim leaving
/// the lit room). It changes only pictures; when a level counts as solved stays with its scripts.
class ShowWhenSolved : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> hide;
  std::vector<engine::Ref<engine::GameObject>> show;

  void Start() override;
  void OnMsgControlComplete();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
