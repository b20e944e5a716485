// The screen bars inside the safe area.
#include "screen/SafeAreaBar.h"

#include <algorithm>

#include "framework/Log.h"

namespace Velmora {

// Keeps a bar clear of the screen's unsafe strip: Awake remembers the scene position, and Update
// asks Inset for the current strip and places the bar relative to that memory.
VELMORA_REGISTER(SafeAreaBar) { registry.Add<SafeAreaBar>("SafeAreaBar").Field("edge", &SafeAreaBar::edge); }

void SafeAreaBar::Awake() {
  if (edge != "top" && edge != "bottom")
    Log::W(gameObject()->name() + ": SafeAreaBar edge \"" + edge + "\" is neither top nor bottom; kept at top");
  if (auto* rt = gameObject()->rectTransform()) scenePosition_ = rt->anchoredPosition();
}

float SafeAreaBar::Inset() const {
  const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  if (canvas && canvas->rootCanvas()) canvas = canvas->rootCanvas();
  const auto* rt = canvas ? canvas->gameObject()->rectTransform() : nullptr;
  const int height = engine::Screen::height();
  if (!rt || height <= 0) return 0;
  const engine::Rect safe = engine::Screen::safeArea();
  // safe.y counts from the screen's bottom, so the top strip is what remains above the area. With
  // height 2400, safe.y 60 and safe height 2200, the strips are 60 and 140 pixels; a canvas 1200
  // high halves them to 30 and 70.
  const float pixels = edge == "bottom" ? safe.y : float(height) - (safe.y + safe.height);
  return std::max(0.0f, pixels) * rt->rect().height / float(height);
}

void SafeAreaBar::Update() {
  auto* rt = gameObject()->rectTransform();
  if (!rt) return;
  const float inset = Inset();
  // Measured from the stored position, not the current one, so the inset never adds up over
  // frames.
  const engine::Vector2 want{scenePosition_.x, scenePosition_.y + (edge == "bottom" ? inset : -inset)};
  if (rt->anchoredPosition() != want) rt->SetAnchoredPosition(want);
}

}  // namespace Velmora
