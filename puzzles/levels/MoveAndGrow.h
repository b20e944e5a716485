// The move-and-grow reveal shared by the level 12 photo and the level 14 answer picture.
#pragma once
#include <string>

#include "puzzles/ImgShow.h"

namespace Velmora {

/// Plays `sound` (a path under resources/, e.g. "Sounds/Bolum 1- appear") and runs one sequence on
/// `show`: its world position goes to `moveEnd`'s over moveTime while its scale goes to 1 over
/// scaleTime from the start; when the move completes GameMainControlComplete is broadcast unless
/// `isSendComplete` is already set, which it then sets. Without `moveEnd` the picture only grows and
/// nothing is broadcast. The sequence dies with `show`.
void MoveAndGrow(ImgShow& show, bool& isSendComplete, const std::string& sound);

}  // namespace Velmora
