// Level 19's grandpa: where he looks, and what he says.
#include "puzzles/levels/Grandpa_00019.h"

#include <stdexcept>

#include "screen/SoundManager.h"
#include "screen/SpineBlinkPlayer1.h"

// Two flags steer his face and his line. LookAway sets away_ and starts a timer, and lookBack, run
// by that timer or by the level's completion, clears it. Completion sets done_, after which
// LookAway and Scold return at once.
VELMORA_REGISTER(Grandpa_00019) {
  using Velmora::Grandpa_00019;
  registry.Add<Grandpa_00019>("Grandpa_00019")
      .Field("player", &Grandpa_00019::player)
      .Field("bubble", &Grandpa_00019::bubble)
      .Field("lookTime", &Grandpa_00019::lookTime)
      .Field("caughtSoundName", &Grandpa_00019::caughtSoundName)
      .Method("lookBack", &Grandpa_00019::lookBack);
}

namespace Velmora {

using Messages::MessageEventType;

void Grandpa_00019::Start() {
  if (!player) throw std::runtime_error(typeName() + " on " + transform()->Path() + ": player is not set");
  listeners_.Add(MessageEventType::GameMainControlComplete, this, &Grandpa_00019::OnMsgControlComplete);
}

void Grandpa_00019::LookAway() {
  if (done_) return;
  away_ = true;
  if (bubble) bubble->SetActive(false);
  player->changeFace2();
  // Each touch of the bird keeps him at the window a while longer.
  VELMORA_CANCEL_INVOKE(lookBack);
  // With lookTime 4, calls at 0 s and 3 s turn him back at 7 s, not at 4 s.
  VELMORA_INVOKE(lookBack, lookTime);
}

void Grandpa_00019::lookBack() {
  away_ = false;
  if (player) player->changeFace1();
  if (bubble && !done_) bubble->SetActive(true);
}

void Grandpa_00019::Scold() {
  if (done_) return;
  // Leaves away_ and a pending lookBack as they are.
  if (bubble) bubble->SetActive(true);
  SoundManager::PlayNamedEffect(caughtSoundName);
}

void Grandpa_00019::OnMsgControlComplete() {
  // Set before lookBack runs, so the final turn does not bring the line up again.
  done_ = true;
  VELMORA_CANCEL_INVOKE(lookBack);
  lookBack();
}

}  // namespace Velmora
