// Keeps its UI panel inside the screen's safe area.
#include "framework/SafeArea.h"

namespace Velmora {

void SafeArea::Awake() {
  // Must come before Refresh: ApplySafeArea records the area even without a panel, so the same
  // area would not be applied again later.
  Panel.reset(rectTransform());
  Refresh();
}

void SafeArea::Update() { Refresh(); }

void SafeArea::Refresh() {
  engine::Rect safe = GetSafeArea();
  if (!(safe == LastSafeArea)) ApplySafeArea(safe);
}

engine::Rect SafeArea::GetSafeArea() const { return engine::Screen::safeArea(); }

void SafeArea::ApplySafeArea(engine::Rect r) {
  LastSafeArea = r;
  float width = float(engine::Screen::width());
  float height = float(engine::Screen::height());
  if (!Panel || width <= 0 || height <= 0) return;
  // Anchors are fractions from 0 to 1: on a 1000 x 2000 screen, a safe area at (0, 100) sized 1000
  // x 1800 gives min (0, 0.05) and max (1, 0.95).
  Panel->SetAnchorMin({r.x / width, r.y / height});
  Panel->SetAnchorMax({(r.x + r.width) / width, (r.y + r.height) / height});
}

}  // namespace Velmora

VELMORA_REGISTER(SafeArea) { registry.Add<Velmora::SafeArea>("SafeArea"); }
