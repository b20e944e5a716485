// Level 3's mark window: grab offset on begin drag, follow through the press camera, reveal near the end.
#include "puzzles/levels/MarkControl_00003.h"

#include <stdexcept>

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "puzzles/GrabFollow.h"
#include "screen/SoundManager.h"

VELMORA_REGISTER(MarkControl_00003) {
  using Velmora::MarkControl_00003;
  registry.Add<MarkControl_00003>("MarkControl_00003")
      .Field("mark", &MarkControl_00003::mark)
      .Field("_markImage", &MarkControl_00003::_markImage)
      .Field("_markBlack", &MarkControl_00003::_markBlack)
      .Field("_end", &MarkControl_00003::_end)
      .Field("_imgSource", &MarkControl_00003::_imgSource)
      .Field("rangeFind", &MarkControl_00003::rangeFind)
      .Field("rangeSource", &MarkControl_00003::rangeSource)
      .Field("rangeFindEffectSound", &MarkControl_00003::rangeFindEffectSound)
      .Field("rangeSourceEffectSound", &MarkControl_00003::rangeSourceEffectSound)
      .Method("move", &MarkControl_00003::move)
      .Method("controlCompleteAfter", &MarkControl_00003::controlCompleteAfter);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

namespace {

float planarDistance(engine::Vector3 a, engine::Vector3 b) { return engine::Vector2::Distance(a.xy(), b.xy()); }

}  // namespace

void MarkControl_00003::Start() {
  if (!_markImage) throw std::runtime_error("_markImage is not set");
  if (!_end) throw std::runtime_error("_end is not set");
  _rt = Component::rectTransform();
  _markRt = _markImage->gameObject()->rectTransform();
  _oldPosImage = _markImage->position();
  MsgCenter::AddListener(MessageEventType::GameMainClickHelpReturn, this, &MarkControl_00003::move);
  listening_ = true;
}

void MarkControl_00003::OnDestroy() {
  if (!listening_) return;
  MsgCenter::RemoveListener(MessageEventType::GameMainClickHelpReturn, this, &MarkControl_00003::move);
  listening_ = false;
}

void MarkControl_00003::OnPointerDown(engine::PointerEventData& /*eventData*/) {}
void MarkControl_00003::OnPointerUp(engine::PointerEventData& /*eventData*/) {}
void MarkControl_00003::OnEndDrag(engine::PointerEventData& /*eventData*/) {}

void MarkControl_00003::OnBeginDrag(engine::PointerEventData& eventData) {
  // The grabbed point is taken as the conversion leaves it, as the window has always done.
  offset = GrabOffset(transform(), Component::rectTransform(), eventData);
}

void MarkControl_00003::OnDrag(engine::PointerEventData& eventData) {
  if (!isDrage || !_rt) return;
  engine::Vector3 pointer;
  if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(_rt, eventData.position,
                                                                        eventData.pressEventCamera, &pointer))
    return;
  _rt->SetPosition(pointer + offset);
  holdHiddenPicture();
  float d = planarDistance(_rt->position(), _end->position());
  if (d < rangeFind) SoundManager::PlayEffect("Sounds/" + rangeFindEffectSound, false);
  if (d < rangeSource) {
    isDrage = false;
    controlComplete();
  }
}

void MarkControl_00003::holdHiddenPicture() {
  if (_markRt) _markRt->SetPosition(_oldPosImage);
  if (_markBlack) _markBlack->SetPosition(_oldPosImage);
}

void MarkControl_00003::move() {
  isDrage = false;
  if (!_rt || !_end) return;
  engine::Sequence glide = engine::tween::NewSequence();
  // The hold after every step of the window as well: the parallel tweens alone let the picture trail
  // the window by a frame while it glides.
  glide.Append(
      engine::tween::DOMove(_rt, _end->position(), 1.0f).OnUpdate([this] { holdHiddenPicture(); }).OnComplete([this] {
        controlComplete();
      }));
  if (_markRt) glide.Insert(0, engine::tween::DOMove(_markRt, _oldPosImage, 1.0f));
  if (_markBlack) glide.Insert(0, engine::tween::DOMove(_markBlack, _oldPosImage, 1.0f));
  glide.SetLink(this);
}

void MarkControl_00003::controlComplete() {
  SoundManager::PlayEffect("Sounds/" + rangeSourceEffectSound, false);
  VELMORA_INVOKE(controlCompleteAfter, 1.0f);
}

void MarkControl_00003::controlCompleteAfter() {
  if (_markBlack) {
    if (auto* image = _markBlack->GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
  }
  if (mark) {
    if (auto* image = mark->GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
    if (auto* mask = mark->GetComponent<engine::Mask>()) mask->SetEnabled(false);
  }
  if (_imgSource) _imgSource->gameObject()->SetActive(true);
  if (!isSendComplet) {
    isSendComplet = true;
    MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  }
}

}  // namespace Velmora
