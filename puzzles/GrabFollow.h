// Grab and follow: the pointer in a picture's plane, and the grab offset that keeps it under the finger.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// The world point under the pointer on the plane of `rect`, seen through the event's enter camera.
/// The conversion's success is not read: a ray that misses gives the zero point, which the drag
/// pieces take as it comes (the enter camera is kept over empty spots, so in play it always lands).
engine::Vector3 PointerInPlane(engine::RectTransform* rect, const engine::PointerEventData& eventData);

/// Called on begin drag: `picture`'s world position minus the pointer's point in the plane of `rect`
/// (enter camera). Adding it back on every drag event keeps the grabbed point under the finger.
engine::Vector3 GrabOffset(engine::Transform* picture, engine::RectTransform* rect,
                           const engine::PointerEventData& eventData);

/// Called on every drag event: places `rect` at the pointer's point in its own plane (enter camera)
/// plus the grab offset; not while a motion started by a component moves it.
void FollowPointer(engine::RectTransform* rect, const engine::PointerEventData& eventData, engine::Vector3 offset);

}  // namespace Velmora
