// Level 19's cookie jar.
#include "puzzles/levels/CookieJar_00019.h"

#include <stdexcept>

#include "framework/MsgCenter.h"
#include "puzzles/Decoy.h"
#include "puzzles/levels/Grandpa_00019.h"
#include "screen/SoundManager.h"

// A tap on the jar is decided at the moment of the click by what the watcher is doing: either the
// cookie is taken, or grandpa scolds and the jar wobbles. The bought answer goes straight to take
// without asking him, and isClickEnd, shared by both routes, lets only the first one through
// report the step.
VELMORA_REGISTER(CookieJar_00019) {
  using Velmora::CookieJar_00019;
  registry.Add<CookieJar_00019>("CookieJar_00019")
      .Field("watcher", &CookieJar_00019::watcher)
      .Field("imgCorrection", &CookieJar_00019::imgCorrection)
      .Field("effectSoundName", &CookieJar_00019::effectSoundName);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void CookieJar_00019::Start() {
  if (!watcher) throw std::runtime_error(typeName() + " on " + transform()->Path() + ": watcher is not set");
  restAngle_ = transform()->localEulerAngles().z;
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &CookieJar_00019::take);
}

void CookieJar_00019::OnPointerDown(engine::PointerEventData& /*eventData*/) {}

void CookieJar_00019::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (isClickEnd) return;
  if (watcher && watcher->IsLookingAway()) {
    take();
    return;
  }
  if (watcher) watcher->Scold();
  // The scolding repeats on each watched tap, but a new wobble has to wait until the running one's
  // callback clears the flag.
  if (wobbling_) return;
  wobbling_ = true;
  Wobble(transform(), restAngle_, this, [this] { wobbling_ = false; });
}

void CookieJar_00019::take() {
  if (isClickEnd) return;
  isClickEnd = true;
  if (imgCorrection) imgCorrection->gameObject()->SetActive(true);
  SoundManager::PlayEffect("Sounds/" + effectSoundName, false);
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
}

}  // namespace Velmora
