// A card that a short drag turns over: the first drag step far enough from the card swaps it for the answer.
#pragma once
#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Sits on the card's picture (a raycast-target graphic). Begin drag records the card's world
/// position. On every drag step, when the pointer is more than 10 screen pixels from that position
/// (seen through the event's press camera), showAnwser runs at once, without waiting for the release:
/// `card` is hidden and `cardMove` shown (its CardMove then plays and completes the level). The
/// bought answer (GameMainClickHelpReturn) logs "显示答案， 并直接过关 " and runs showAnwser.
///
/// Scene-settable: "card", "cardMove" (both optional). Template-callable: "showAnwser".
class CardMoveControl : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
 public:
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::GameObject> cardMove;
  /// The card's world position when the drag began.
  engine::Vector3 oldPos;

  /// Subscribes to GameMainClickHelpReturn.
  void Start() override;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;

  void showAnwser();
  void OnMsgClickHelpReturn();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
