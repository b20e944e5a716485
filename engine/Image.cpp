// Image: native size and the aspect-kept drawing rectangle.
#include "engine/Image.h"

#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

// Sizes and places a sprite within its object's rectangle, and registers the image's fields so
// they can be loaded by name. SetNativeSize changes the RectTransform itself, while DrawRect
// leaves it untouched and works out a new rectangle from the current rect and pivot on each call.
void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) return;
  // Native size means a fixed size: the anchors collapse so the parent no longer stretches it.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({sprite->width(), sprite->height()});
}

Rect Image::DrawRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  float spriteAspect = sprite->width() / sprite->height();
  float rectAspect = r.width / r.height;
  Vector2 pivot = rt->pivot();
  // A sprite relatively wider than the rectangle keeps the full width; otherwise it keeps the full
  // height. With a 200x100 rect at x = 0, a 50x50 sprite and pivot.x 0.5, w is 100 and x becomes
  // 50.
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

VELMORA_REGISTER(Image) {
  registry.Add<Image>("Image")
      .Field<Color>("color", &Image::color)
      .Field<bool>("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine
