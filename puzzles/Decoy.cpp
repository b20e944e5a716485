// A decoy's wobble and short line.
#include "puzzles/Decoy.h"

#include "platform/tween.h"
#include "screen/SoundManager.h"

// Answers a tap with a sound, an optional line shown for a set time, and a wobble. The line's
// timer restarts on every tap, while a wobble already running is left to finish. Start records the
// resting angle that each wobble swings around and ends on.
VELMORA_REGISTER(Decoy) {
  using Velmora::Decoy;
  registry.Add<Decoy>("Decoy")
      .Field("wobble", &Decoy::wobble)
      .Field("line", &Decoy::line)
      .Field("lineTime", &Decoy::lineTime)
      .Field("soundName", &Decoy::soundName)
      .Method("hideLine", &Decoy::hideLine);
}

namespace Velmora {

void Decoy::Start() { restAngle_ = transform()->localEulerAngles().z; }

void Decoy::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  ++answers_;
  SoundManager::PlayNamedEffect(soundName);
  if (line) {
    line->SetActive(true);
    // Drops the hide left pending by an earlier tap, so the line gets its full time again: with
    // 1.5 s, taps at 0 and 1 s hide it at 2.5 s, not 1.5 s.
    CancelInvoke("hideLine");
    VELMORA_INVOKE(hideLine, lineTime);
  }
  // A tap during a wobble lets the running one finish rather than stacking angles.
  if (!wobble || wobbling_) return;
  wobbling_ = true;
  Wobble(transform(), restAngle_, this, [this] { wobbling_ = false; });
}

// Each step targets an absolute angle, so repeated wobbles don't drift: from 30 degrees it goes to
// 39, 23, 34 and back to 30.
void Wobble(engine::Transform* transform, float restAngle, engine::Component* owner, engine::Action whenDone) {
  auto angle = [restAngle](float degrees) { return engine::Vector3(0, 0, restAngle + degrees); };
  engine::Sequence s = engine::tween::NewSequence();
  s.Append(engine::tween::DOLocalRotate(transform, angle(9), 0.08f))
      .Append(engine::tween::DOLocalRotate(transform, angle(-7), 0.12f))
      .Append(engine::tween::DOLocalRotate(transform, angle(4), 0.1f))
      .Append(engine::tween::DOLocalRotate(transform, angle(0), 0.1f))
      .OnComplete(std::move(whenDone))
      .SetLink(owner);
}

// Templates can call this too, so the line may be unset here.
void Decoy::hideLine() {
  if (line) line->SetActive(false);
}

}  // namespace Velmora
