// The tap spot: reveals its correction mark once per tap round, and again for the bought answer.
#include "puzzles/PointCircle.h"

#include "framework/MsgCenter.h"
#include "screen/SoundManager.h"

// Turns a tap or the bought answer into a reported step. Both paths end in show(), which reveals
// the mark first and broadcasts last. The once-only guard sits in the click handler, so it does
// not hold back the message path.
VELMORA_REGISTER(PointCircle) {
  using Velmora::PointCircle;
  registry.Add<PointCircle>("PointCircle")
      .Field("imgCorrection", &PointCircle::imgCorrection)
      .Field("effectSoundName", &PointCircle::effectSoundName)
      .Field("hideOnShow", &PointCircle::hideOnShow)
      .Method("show", &PointCircle::show);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void PointCircle::Start() { listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &PointCircle::show); }

void PointCircle::OnPointerDown(engine::PointerEventData& /*eventData*/) {}

void PointCircle::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (isClickEnd) return;
  // Set before show(), so the flag already stands when the step is broadcast.
  isClickEnd = true;
  show();
}

void PointCircle::show() {
  if (imgCorrection) imgCorrection->gameObject()->SetActive(true);
  if (hideOnShow) hideOnShow->SetActive(false);
  // An object without an Image skips the tint and still reports its step.
  if (auto* image = GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
  SoundManager::PlayEffect("Sounds/" + effectSoundName, false);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
}

}  // namespace Velmora
