// A missed tap's cross, shown where the finger touched.
#include "puzzles/MissMark.h"

#include "puzzles/GrabFollow.h"
#include "screen/SoundManager.h"

// Moves one shared mark to the tapped point and restarts its hide timer, so quick misses reuse the
// same cross.
VELMORA_REGISTER(MissMark) {
  using Velmora::MissMark;
  registry.Add<MissMark>("MissMark")
      .Field("mark", &MissMark::mark)
      .Field("markTime", &MissMark::markTime)
      .Field("soundName", &MissMark::soundName)
      .Method("hideMark", &MissMark::hideMark);
}

namespace Velmora {

void MissMark::OnPointerClick(engine::PointerEventData& eventData) {
  SoundManager::PlayNamedEffect(soundName);
  if (!mark) return;
  engine::Vector3 at = PointerInPlane(Component::rectTransform(), eventData);
  engine::Vector3 here = mark->transform()->position();
  // The mark keeps its own z, so its depth stays.
  mark->transform()->SetPosition(engine::Vector3(at.x, at.y, here.z));
  mark->SetActive(true);
  // Without this, a second tap 0.5 s after the first would lose its cross at the first tap's 0.6
  // s, after only 0.1 s.
  CancelInvoke("hideMark");
  VELMORA_INVOKE(hideMark, markTime);
}

void MissMark::hideMark() {
  if (mark) mark->SetActive(false);
}

}  // namespace Velmora
