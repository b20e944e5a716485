// Level 7's piece: the darkening mark while it nears its height, the success motion, the glide back.
#include "puzzles/levels/DragControl_00007.h"

#include <cmath>

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "puzzles/GrabFollow.h"

// Drags a piece that shades a mark picture as it nears its target height, and ends in one shared
// success motion. Both the zone message and the help message lead to moveEnd, which picks its
// motion by the half of the world the piece is on. isDrag decides whether the piece follows the
// pointer, isBegin whether a zone message counts, and isMoveEnd whether a release glides back.
VELMORA_REGISTER(DragControl_00007) {
  using Velmora::DragControl_00007;
  registry.Add<DragControl_00007>("DragControl_00007")
      .Field("moveEndPos", &DragControl_00007::moveEndPos)
      .Field("moveEndPos1", &DragControl_00007::moveEndPos1)
      .Field("newParent", &DragControl_00007::newParent)
      .Field("isGetHelp", &DragControl_00007::isGetHelp)
      .Field("isDrag", &DragControl_00007::isDrag)
      .Field("imgMark", &DragControl_00007::imgMark)
      .Field("moon", &DragControl_00007::moon)
      .Field("blackValue", &DragControl_00007::blackValue)
      .Method("moveEnd", &DragControl_00007::moveEnd);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

engine::Image* imageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::Image>() : nullptr; }

}  // namespace

void DragControl_00007::Start() {
  rectTransform = Component::rectTransform();
  oldPos = transform()->position();
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &DragControl_00007::OnMsgClickHelpReturn);
  listeners_.Add(MessageEventType::GameMainDragEnterRange, this, &DragControl_00007::OnMsgDragEnterRange);
  if (isGetHelp) {
    engine::Image* own = GetComponent<engine::Image>();
    // A sprite's bounds are its pixels at 100 per world unit, whatever the rectangle's size.
    imgHeight = own && own->sprite ? own->sprite->height() / own->sprite->pixelsPerUnit() : 0.0f;
    Log::D("height: " + NumberText(imgHeight));
    // Starts at the edge of the tinting range, until the first followed drag step stores a
    // measured distance.
    fDistance = 2 * imgHeight;
  }
}

void DragControl_00007::OnBeginDrag(engine::PointerEventData& eventData) {
  engine::Debug::Log("开始拖拽");
  isBegin = true;
  // An absent parent would make the piece a scene root, outside its canvas: it stays where it is.
  if (newParent) transform()->SetParent(newParent, true);
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void DragControl_00007::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrag || !rectTransform) return;
  FollowPointer(rectTransform, eventData, offset);
  if (!isGetHelp || !moveEndPos) return;
  float d = std::fabs(transform()->position().y - moveEndPos->position().y);
  fDistance = d;
  float reach = 2 * imgHeight;
  // With a height of 0 the reach is 0 and this test fails, which also keeps the division below
  // from dividing by zero.
  if (d < reach) {
    // Example: height 2 gives a reach of 4; at d = 1 and blackValue 0.4 the alpha is 0.4 × (1 −
    // 0.25) = 0.3.
    if (engine::Image* mark = imageOf(imgMark)) mark->color = engine::Color(0, 0, 0, blackValue * (1 - d / reach));
  }
}

void DragControl_00007::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  engine::Debug::Log("结束拖拽");
  isDrag = false;
  isBegin = false;
  if (isMoveEnd) return;
  // isDrag returns only when the glide completes, so a drag begun during it does not pull the
  // piece along.
  engine::tween::DOMove(transform(), oldPos, 1.0f).SetLink(this).SetReplaceable().OnComplete([this] { isDrag = true; });
}

void DragControl_00007::OnMsgDragEnterRange() {
  if (!isBegin || !isGetHelp) return;
  isDrag = false;
  // Cleared before moveEnd, so a second zone message in the same drag stops at the check above.
  isBegin = false;
  moveEnd();
}

void DragControl_00007::moveEnd() {
  // Set first, so the release that ends this drag returns early in OnEndDrag, leaving isDrag false
  // and the success motion undisturbed.
  isMoveEnd = true;
  // An x of exactly 0 counts as the right half.
  if (transform()->position().x < 0) {
    if (moveEndPos) {
      if (engine::Image* mark = imageOf(imgMark)) engine::tween::DOFade(mark, 0.4f, 0.5f);
      engine::tween::DOMoveY(transform(), moveEndPos->position().y, 0.5f).SetLink(this).OnComplete([this] {
        if (moon) moon->SetActive(true);
        gameObject()->SetActive(false);
      });
    }
  } else if (moveEndPos1) {
    engine::tween::DOMoveX(transform(), moveEndPos1->position().x, 0.5f).SetLink(this);
  }
  // Sent without waiting for the tweens, and also when the end place of that side is not set.
  MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete);
}

void DragControl_00007::OnMsgClickHelpReturn() {
  if (isGetHelp) moveEnd();
}

}  // namespace Velmora
