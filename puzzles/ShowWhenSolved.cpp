// Swapping a level's pictures for its solved screen.
#include "puzzles/ShowWhenSolved.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"

// Rearranges a level's objects on two broadcasts that Start subscribes to: a step clears one list,
// completion works through the others. Empty entries are skipped.
VELMORA_REGISTER(ShowWhenSolved) {
  using Velmora::ShowWhenSolved;
  registry.Add<ShowWhenSolved>("ShowWhenSolved")
      .Field("hide", &ShowWhenSolved::hide)
      .Field("show", &ShowWhenSolved::show)
      .Field("hideOnStep", &ShowWhenSolved::hideOnStep)
      .Field("move", &ShowWhenSolved::move)
      .Field("moveTo", &ShowWhenSolved::moveTo);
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
  // Runs after the hiding, so an object in both lists ends up active.
  for (auto& go : show)
    if (go) go->SetActive(true);
  // The shorter list sets the count: with three movers and two targets, the third mover stays put.
  for (size_t i = 0; i < move.size() && i < moveTo.size(); ++i) {
    if (!move[i] || !moveTo[i]) continue;
    engine::Vector3 to = moveTo[i]->position();
    // The glide changes only x and y; the mover keeps its own depth.
    to.z = move[i]->position().z;
    engine::tween::DOMove(move[i], to, 0.5f).SetLink(this);
  }
}

}  // namespace Velmora
