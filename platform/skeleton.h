// The game's boundary to skeletal characters: data, skins, poses, animation tracks, the UI component.
#pragma once
#include "engine/Skeleton.h"
#include "engine/SkeletonAnimationState.h"
#include "engine/SkeletonData.h"
#include "engine/SkeletonGraphic.h"
#include "engine/SkeletonSkin.h"
