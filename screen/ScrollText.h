// A scrollable text: a finger drags a long text up and down inside a masked box.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// On the box (a Mask with a raycast-target Image). Scene-settable: "content" (the child Text, its
/// rectangle anchored to the box's top). The content is as tall as its text laid out in its width;
/// drags move it between its top at the box's top and its end at the box's bottom.
class ScrollText : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
 public:
  engine::Ref<engine::Text> content;

  void Start() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  /// Sizes the content to its text and goes back to the top (after the text changed).
  void ScrollToTop();
  /// Moves the content by `pixels` canvas pixels (up is positive), within its bounds.
  void ScrollBy(float pixels);
  /// How far the content is scrolled down, in canvas pixels; 0 at the top.
  float offset() const { return offset_; }
  float maxOffset() const;

 private:
  float offset_ = 0;
  void place();
};

}  // namespace Velmora
