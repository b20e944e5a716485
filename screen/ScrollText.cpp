// Dragging a long text inside its box.
#include "screen/ScrollText.h"

#include <algorithm>

namespace Velmora {

// Scrolls a text inside a box by moving its rectangle vertically. ScrollToTop fits the content's
// height to its text and resets the offset; drags are converted to canvas pixels and passed to
// ScrollBy, which clamps the offset before place applies it.
VELMORA_REGISTER(ScrollText) { registry.Add<ScrollText>("ScrollText").Field("content", &ScrollText::content); }

void ScrollText::Start() { ScrollToTop(); }

// Nothing to remember here, since OnDrag works from each event's delta.
void ScrollText::OnBeginDrag(engine::PointerEventData&) {}

void ScrollText::OnDrag(engine::PointerEventData& eventData) {
  // Screen pixels to canvas pixels: the box's height on screen against its height in the canvas.
  auto* box = gameObject()->GetComponent<engine::RectTransform>();
  // Stays 1 when there is no box, no press camera or no positive height to compare.
  float scale = 1;
  if (box) {
    const engine::Rect r = box->rect();
    const engine::Vector3 a = box->TransformPoint({r.x, r.y}), b = box->TransformPoint({r.x, r.yMax()});
    engine::Camera* camera = eventData.pressEventCamera.get();
    if (camera && r.height > 0) {
      const float onScreen = camera->WorldToScreenPoint(b).y - camera->WorldToScreenPoint(a).y;
      // A box 400 high in the canvas that covers 800 screen pixels gives 0.5, so a 30-pixel drag
      // scrolls by 15.
      if (onScreen > 0) scale = r.height / onScreen;
    }
  }
  ScrollBy(eventData.delta.y * scale);
}

void ScrollText::ScrollToTop() {
  if (!content) return;
  auto* rt = content->gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  const engine::TextMetrics m = content->Measure(rt->rect().width);
  // If the text could not be measured, the content keeps its present height.
  if (m.measured) rt->SetSizeDelta({rt->sizeDelta().x, m.height});
  offset_ = 0;
  place();
}

void ScrollText::ScrollBy(float pixels) {
  // With content 900 high in a box of 400, the offset stays within 0 to 500.
  offset_ = std::clamp(offset_ + pixels, 0.0f, maxOffset());
  place();
}

float ScrollText::maxOffset() const {
  auto* box = gameObject()->GetComponent<engine::RectTransform>();
  auto* rt = content ? content->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!box || !rt) return 0;
  // Text shorter than its box gives 0, which pins it at the top and keeps the upper bound passed
  // to std::clamp from falling below the lower.
  return std::max(0.0f, rt->rect().height - box->rect().height);
}

void ScrollText::place() {
  auto* rt = content ? content->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, offset_});
}

}  // namespace Velmora
