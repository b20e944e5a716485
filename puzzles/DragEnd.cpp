// Registration of the drop-target marker.
#include "puzzles/DragEnd.h"

VELMORA_REGISTER(DragEnd) { registry.Add<Velmora::DragEnd>("DragEnd").Field("isSource", &Velmora::DragEnd::isSource); }
