// Refusing presses on a panel that has only just opened.
#include "engine/TapGuard.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

// Stamps the game time when a guard is enabled and tests a press against the guards on the hit
// object and its ancestors.
VELMORA_REGISTER(TapGuard) { registry.Add<TapGuard>("TapGuard").Field("seconds", &TapGuard::seconds); }

void TapGuard::OnEnable() { openedAt_ = World::Current().time(); }

bool TapGuard::Refuses(const GameObject* hit, double pressTime) {
  for (const GameObject* g = hit; g; g = g->parent()) {
    for (auto& c : g->components()) {
      auto* guard = dynamic_cast<const TapGuard*>(c.get());
      // A disabled guard refuses nothing; the search goes on to the parents.
      if (guard && guard->enabled() && pressTime < guard->openedAt_ + guard->seconds - kTimeSlack) return true;
    }
  }
  return false;
}

}  // namespace engine
