// The card swap: a drag step more than 10 pixels from the card, or the bought answer.
#include "puzzles/levels/CardMoveControl.h"

#include "framework/Log.h"

VELMORA_REGISTER(CardMoveControl) {
  using Velmora::CardMoveControl;
  registry.Add<CardMoveControl>("CardMoveControl")
      .Field("card", &CardMoveControl::card)
      .Field("cardMove", &CardMoveControl::cardMove)
      .Method("showAnwser", &CardMoveControl::showAnwser);
}

namespace Velmora {

using Messages::MessageEventType;

namespace {

constexpr float kSwapPixels = 10.0f;

}  // namespace

void CardMoveControl::Start() {
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &CardMoveControl::OnMsgClickHelpReturn);
}

void CardMoveControl::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
  oldPos = (card ? card->transform() : transform())->position();
}

void CardMoveControl::OnDrag(engine::PointerEventData& eventData) {
  // The card's place and the finger are compared in screen pixels, where the 10 is meant.
  engine::Vector2 start = engine::RectTransformUtility::WorldToScreenPoint(eventData.pressEventCamera, oldPos);
  if (engine::Vector2::Distance(start, eventData.position) > kSwapPixels) showAnwser();
}

void CardMoveControl::showAnwser() {
  if (card) card->SetActive(false);
  if (cardMove) cardMove->SetActive(true);
}

void CardMoveControl::OnMsgClickHelpReturn() {
  Log::D("显示答案， 并直接过关 ");
  showAnwser();
}

}  // namespace Velmora
