// The two-stage pop-in of a panel.
#include "screen/ViewShow.h"

#include "platform/tween.h"

namespace Velmora {

// Pops a panel in with two chained scale tweens, the second started by the completion callback of
// the first.
void ViewShow::showView() {
  engine::GameObject* view = goShowView.get();
  if (!view) return;
  view->SetActive(true);
  engine::Transform* t = view->transform();
  // Copied into locals because the callback runs after showTime, and capturing values means it
  // never reads this component then.
  float settle = scaleLast, settleTime = scaleSmallTime;
  engine::tween::DOScale(t, scaleMax, showTime).OnComplete([t, settle, settleTime] {
    engine::tween::DOScale(t, settle, settleTime);
  });
}

VELMORA_REGISTER(ViewShow) {
  registry.Add<ViewShow>("ViewShow")
      .Field("goShowView", &ViewShow::goShowView)
      .Field("showTime", &ViewShow::showTime)
      .Field("scaleMax", &ViewShow::scaleMax)
      .Field("scaleSmallTime", &ViewShow::scaleSmallTime)
      .Field("scaleLast", &ViewShow::scaleLast)
      .Method("showView", &ViewShow::showView);
}

}  // namespace Velmora
