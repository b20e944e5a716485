// A second component name for the mark window, used by some level templates.
#pragma once
#include "puzzles/MarkControl.h"

namespace Velmora {

/// Exactly MarkControl: same fields, defaults, handlers and behaviour, registered under its own name.
class MarkControl000 : public MarkControl {};

}  // namespace Velmora
