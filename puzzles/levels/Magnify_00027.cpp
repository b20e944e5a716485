// Level 27's lens.
#include "puzzles/levels/Magnify_00027.h"

#include <stdexcept>

VELMORA_REGISTER(Magnify_00027) {
  using Velmora::Magnify_00027;
  registry.Add<Magnify_00027>("Magnify_00027")
      .Field("glass", &Magnify_00027::glass)
      .Field("rim", &Magnify_00027::rim)
      .Field("zoom", &Magnify_00027::zoom);
}

namespace Velmora {

void Magnify_00027::Start() {
  if (!glass) throw std::runtime_error(typeName() + " on " + transform()->Path() + ": glass is not set");
  origin_ = transform()->position();
}

void Magnify_00027::LateUpdate() {
  if (!glass) return;
  const auto* mask = glass->gameObject()->GetComponent<engine::Mask>();
  const bool throughGlass = mask && mask->enabled();
  // The mark window holds the picture at its own place (on every drag, during the answer's glide);
  // the lens works from that place, whatever the window left this frame.
  const float k = throughGlass ? zoom : 1.0f;
  const engine::Vector3 centre = glass->position();
  if (rim) rim->SetPosition(engine::Vector3(centre.x, centre.y, rim->position().z));
  engine::Vector3 at = throughGlass ? centre + (origin_ - centre) * k : origin_;
  at.z = origin_.z;
  transform()->SetPosition(at);
  transform()->SetLocalScale(engine::Vector3(k, k, 1));
}

}  // namespace Velmora
