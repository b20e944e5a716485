// Answer mode of level 9: the copy's tap spots shown as found and switched off.
#include "screen/TipsShow_00009.h"

namespace Velmora {

VELMORA_REGISTER(TipsShow_00009) { registry.Add<TipsShow_00009>("TipsShow_00009").Base<TipsShow>(); }

void TipsShow_00009::Show() {
  transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  if (!controls) return;
  for (int i = controls->childCount() - 1; i >= 0; --i) {
    engine::GameObject* spot = controls->GetChild(i)->gameObject();
    if (auto* image = spot->GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
    // The copy must not report steps of its own when its spots are touched in the tip panel. The tap
    // component is named by its registration, so the answer mode needs no link to the puzzle layer.
    for (auto& c : spot->components())
      if (c->typeName() == "PointCircle") c->SetEnabled(false);
  }
}

}  // namespace Velmora
