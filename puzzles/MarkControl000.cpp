// Registration of the mark window's second name.
#include "puzzles/MarkControl000.h"

VELMORA_REGISTER(MarkControl000) {
  registry.Add<Velmora::MarkControl000>("MarkControl000").Base<Velmora::MarkControl>();
}
