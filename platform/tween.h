// The game's boundary to tweens: moves, rotations, scales, colours, fades, fills and sequences.
#pragma once
#include "engine/Tween.h"
