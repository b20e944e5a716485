// Loading a level picture by level number and name.
#include "screen/PicInit.h"

namespace Velmora {

std::string PicInit::Folder(int level) {
  int n = level - 1;
  return "L" + std::to_string(n / 100) + "00/L" + std::to_string((n % 100) / 10) + "0/L" + std::to_string(n % 10) + "/";
}

void PicInit::Start() {
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  auto sprite = engine::Resources::Load<engine::Sprite>("LevelPics/" + Folder(level) + imgName);
  image->sprite = sprite;
  image->preserveAspect = true;
  if (!sprite) return;
  engine::RectTransform* rect = rectTransform();
  if (!rect) return;
  if (fWidth > 0 && fHeight > 0) {
    rect->SetSizeDelta({fWidth, fHeight});
  } else {
    // Bounds in units (100 pixels each) times 100: the picture's own pixel size.
    float scale = 100.0f / sprite->pixelsPerUnit();
    rect->SetSizeDelta({sprite->width() * scale, sprite->height() * scale});
  }
}

VELMORA_REGISTER(PicInit) {
  registry.Add<PicInit>("PicInit")
      .Field("level", &PicInit::level)
      .Field("imgName", &PicInit::imgName)
      .Field("fWidth", &PicInit::fWidth)
      .Field("fHeight", &PicInit::fHeight);
}

}  // namespace Velmora
