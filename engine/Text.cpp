// Text registration; layout and glyphs belong to the renderer.
#include "engine/Text.h"

#include "engine/Registry.h"

namespace engine {

VELMORA_REGISTER(Text) {
  registry.Add<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field<Color>("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("font", &Text::font)
      .Field<bool>("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
