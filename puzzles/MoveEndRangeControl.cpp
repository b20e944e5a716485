// Registration of the drop-zone base: its field is inherited by every level's zone.
// The template key is "dragEndType": "type" already names the component in a template.
#include "puzzles/MoveEndRangeControl.h"

VELMORA_REGISTER(MoveEndRangeControl) {
  registry.Add<Velmora::MoveEndRangeControl>("MoveEndRangeControl")
      .Field("dragEndType", &Velmora::MoveEndRangeControl::type);
}
