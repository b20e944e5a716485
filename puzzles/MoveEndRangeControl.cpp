// Registration of the drop-zone base: its field is inherited by every level's zone.
#include "puzzles/MoveEndRangeControl.h"

VELMORA_REGISTER(MoveEndRangeControl) {
  registry.Add<Velmora::MoveEndRangeControl>("MoveEndRangeControl").Field("type", &Velmora::MoveEndRangeControl::type);
}
