// Level 12's tap pictures: the bag that opens, and the photo that comes out of it.
#pragma once
#include <cstdint>

#include "puzzles/ImgClick.h"

namespace Velmora {

/// Which tap of level 12 a picture is. Stored as an integer in templates.
enum class StepL12 : int32_t {
  OpenBag = 0,
  SelectPhoto = 1,
  Count = 2,
};

/// OpenBag: a tap shows `nextStep`, hides this picture and plays "Sounds/Bolum 11- canta dusme
/// sesi". SelectPhoto: a tap shows `nextStep` and runs the reveal of its ImgShow_00012 (which
/// completes the level). Other values, or no `nextStep`: nothing. Every tap acts again.
///
/// Scene-settable: those of ImgClick, "step" (StepL12 as an integer), "nextStep".
class ImgClick_00012 : public ImgClick {
 public:
  StepL12 step = StepL12::OpenBag;
  engine::Ref<engine::GameObject> nextStep;

 protected:
  void pointClick(engine::PointerEventData& eventData) override;
};

}  // namespace Velmora
