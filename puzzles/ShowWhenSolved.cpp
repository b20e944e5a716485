// Swapping a level's pictures for its solved screen.
#include "puzzles/ShowWhenSolved.h"

#include "framework/MsgCenter.h"

VELMORA_REGISTER(ShowWhenSolved) {
  using Velmora::ShowWhenSolved;
  registry.Add<ShowWhenSolved>("ShowWhenSolved")
      .Field("hide", &ShowWhenSolved::hide)
      .Field("show", &ShowWhenSolved::show)
      .Field("hideOnStep", &ShowWhenSolved::hideOnStep);
}

namespace Velmora {

void ShowWhenSolved::Start() {
  listeners_.Add(Messages::MessageEventType::GameMainControlComplete, this, &ShowWhenSolved::OnMsgControlComplete);
  listeners_.Add(Messages::MessageEventType::GameMainControlStepComplete, this,
                 &ShowWhenSolved::OnMsgControlStepComplete);
}

void ShowWhenSolved::OnMsgControlStepComplete() {
  for (auto& go : hideOnStep)
    if (go) go->SetActive(false);
}

void ShowWhenSolved::OnMsgControlComplete() {
  for (auto& go : hide)
    if (go) go->SetActive(false);
  for (auto& go : show)
    if (go) go->SetActive(true);
}

}  // namespace Velmora
