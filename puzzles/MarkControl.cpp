// The mark window: follows the finger, holds the hidden picture still, reveals near the target.
#include "puzzles/MarkControl.h"

#include <stdexcept>

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

VELMORA_REGISTER(MarkControl) {
  using Velmora::MarkControl;
  registry.Add<MarkControl>("MarkControl")
      .Field("mark", &MarkControl::mark)
      .Field("_markImage", &MarkControl::_markImage)
      .Field("_markBlack", &MarkControl::_markBlack)
      .Field("_end", &MarkControl::_end)
      .Field("_imgSource", &MarkControl::_imgSource)
      .Field("rangeFind", &MarkControl::rangeFind)
      .Field("rangeSource", &MarkControl::rangeSource)
      .Field("rangeFindEffectSound", &MarkControl::rangeFindEffectSound)
      .Field("rangeSourceEffectSound", &MarkControl::rangeSourceEffectSound)
      .Method("move", &MarkControl::move)
      .Method("controlCompleteAfter", &MarkControl::controlCompleteAfter);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

float planarDistance(engine::Vector3 a, engine::Vector3 b) { return engine::Vector2::Distance(a.xy(), b.xy()); }

}  // namespace

void MarkControl::Start() {
  if (!_markImage) throw std::runtime_error("_markImage is not set");
  if (!_end) throw std::runtime_error("_end is not set");
  _rt = Component::rectTransform();
  _markRt = _markImage->gameObject()->rectTransform();
  _oldPosImage = _markImage->position();
  MsgCenter::AddListener(MessageEventType::GameMainClickHelpReturn, this, &MarkControl::move);
  listening_ = true;
}

void MarkControl::OnDestroy() {
  if (!listening_) return;
  MsgCenter::RemoveListener(MessageEventType::GameMainClickHelpReturn, this, &MarkControl::move);
  listening_ = false;
}

void MarkControl::OnPointerDown(engine::PointerEventData& /*eventData*/) {}
void MarkControl::OnPointerUp(engine::PointerEventData& /*eventData*/) {}
void MarkControl::OnBeginDrag(engine::PointerEventData& /*eventData*/) {}
void MarkControl::OnEndDrag(engine::PointerEventData& /*eventData*/) {}

void MarkControl::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrage || !_rt) return;
  engine::Vector3 pointer;
  if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(_rt, eventData.position,
                                                                        eventData.pressEventCamera, &pointer))
    return;
  _rt->SetPosition(pointer);
  holdHiddenPicture();
  float d = planarDistance(_rt->position(), _end->position());
  if (d < rangeFind) SoundManager::PlayEffect("Sounds/" + rangeFindEffectSound, false);
  if (d < rangeSource) {
    isDrage = false;
    controlComplete();
  }
}

void MarkControl::holdHiddenPicture() {
  if (_markRt) _markRt->SetPosition(_oldPosImage);
  if (_markBlack) _markBlack->SetPosition(_oldPosImage);
}

void MarkControl::move() {
  isDrage = false;
  if (!_rt || !_end) return;
  engine::Sequence glide = engine::tween::NewSequence();
  // The window's own step puts the picture back as well: the hold tweens read their start values
  // after the window's first step, which would otherwise leave the picture one step off for the
  // whole glide.
  glide.Append(engine::tween::DOMove(_rt, _end->position(), 1.0f)
                   .OnUpdate([this] { holdHiddenPicture(); })
                   .OnComplete([this] { controlComplete(); }));
  if (_markRt) glide.Insert(0, engine::tween::DOMove(_markRt, _oldPosImage, 1.0f));
  if (_markBlack) glide.Insert(0, engine::tween::DOMove(_markBlack, _oldPosImage, 1.0f));
  glide.SetLink(this);
}

void MarkControl::controlComplete() {
  SoundManager::PlayEffect("Sounds/" + rangeSourceEffectSound, false);
  VELMORA_INVOKE(controlCompleteAfter, 1.0f);
}

void MarkControl::controlCompleteAfter() {
  if (_markBlack) {
    if (auto* image = _markBlack->GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
  }
  if (mark) {
    if (auto* image = mark->GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
    if (auto* mask = mark->GetComponent<engine::Mask>()) mask->SetEnabled(false);
  }
  if (_imgSource) _imgSource->gameObject()->SetActive(true);
  if (!isSendComplete) {
    isSendComplete = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
}

}  // namespace Velmora
