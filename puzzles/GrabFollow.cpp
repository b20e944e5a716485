// Grab and follow shared by the drag pieces: conversion through the enter camera, grab offset kept.
#include "puzzles/GrabFollow.h"

#include "platform/tween.h"

namespace Velmora {

engine::Vector3 PointerInPlane(engine::RectTransform* rect, const engine::PointerEventData& eventData) {
  engine::Vector3 point;
  engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, eventData.position, eventData.enterEventCamera,
                                                                   &point);
  return point;
}

engine::Vector3 GrabOffset(engine::Transform* picture, engine::RectTransform* rect,
                           const engine::PointerEventData& eventData) {
  return picture->position() - PointerInPlane(rect, eventData);
}

void FollowPointer(engine::RectTransform* rect, const engine::PointerEventData& eventData, engine::Vector3 offset) {
  // A motion the game started (a success, the bought answer) has taken the picture from the finger.
  if (engine::tween::InMotion(rect)) return;
  rect->SetPosition(PointerInPlane(rect, eventData) + offset);
}

}  // namespace Velmora
