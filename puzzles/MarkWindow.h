// The mark window's steps, shared by MarkControl and level 3's window (MarkControl_00003).
#pragma once
#include <stdexcept>

#include "platform/engine.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

namespace Velmora {

/// `Window` is a mark window component with the public fields of MarkControl (mark, _markImage,
/// _markBlack, _end, _imgSource, rangeFind, rangeSource, the two sound names, isDrage, _rt, _markRt,
/// _oldPosImage) and the registered methods controlComplete and controlCompleteAfter. The two windows
/// stay separate classes: level 3's keeps a grab offset and names its completion flag differently, so
/// each class keeps its grab, its subscription and its once-only broadcast.
template <class Window>
class MarkWindow {
 public:
  /// From Start: caches the rectangles and the hidden picture's place. Throws when `_markImage` or
  /// `_end` is missing.
  static void Cache(Window& w) {
    if (!w._markImage) throw std::runtime_error("_markImage is not set");
    if (!w._end) throw std::runtime_error("_end is not set");
    w._rt = w.Component::rectTransform();
    w._markRt = w._markImage->gameObject()->rectTransform();
    w._oldPosImage = w._markImage->position();
  }

  /// One drag event: the window goes to the pointer's point in its own plane, seen through the press
  /// camera, plus `offset`; a conversion that fails moves nothing and tests nothing. Then the hidden
  /// picture is held, the hint sound plays inside rangeFind (on every event) and inside rangeSource
  /// the window locks and completes.
  static void Drag(Window& w, const engine::PointerEventData& eventData, engine::Vector3 offset) {
    if (!w.isDrage || !w._rt) return;
    engine::Vector3 pointer;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(w._rt, eventData.position,
                                                                          eventData.pressEventCamera, &pointer))
      return;
    w._rt->SetPosition(pointer + offset);
    Hold(w);
    float d = engine::Vector2::Distance(w._rt->position().xy(), w._end->position().xy());
    if (d < w.rangeFind) SoundManager::PlayEffect("Sounds/" + w.rangeFindEffectSound, false);
    if (d < w.rangeSource) {
      w.isDrage = false;
      w.controlComplete();
    }
  }

  /// Puts the hidden picture and the darkening layer back where the picture started, so that they do
  /// not move with the window.
  static void Hold(Window& w) {
    if (w._markRt) w._markRt->SetPosition(w._oldPosImage);
    if (w._markBlack) w._markBlack->SetPosition(w._oldPosImage);
  }

  /// The bought answer: locks the window and glides it to `_end` in `seconds` (1.0 s), holding the
  /// hidden picture and the darkening layer in place, then completes.
  static void Glide(Window& w, float seconds = 1.0f) {
    w.isDrage = false;
    if (!w._rt || !w._end) return;
    engine::Sequence glide = engine::tween::NewSequence();
    // The window's own step puts the picture back as well: the hold tweens read their start values
    // after the window's first step, which would otherwise leave the picture one step off for the
    // whole glide.
    glide.Append(engine::tween::DOMove(w._rt, w._end->position(), seconds).OnUpdate([&w] { Hold(w); }).OnComplete([&w] {
      w.controlComplete();
    }));
    if (w._markRt) glide.Insert(0, engine::tween::DOMove(w._markRt, w._oldPosImage, seconds));
    if (w._markBlack) glide.Insert(0, engine::tween::DOMove(w._markBlack, w._oldPosImage, seconds));
    glide.SetLink(&w);
  }

  /// Plays the completion sound and schedules the window's controlCompleteAfter 1.0 s later.
  static void Complete(Window& w) {
    SoundManager::PlayEffect("Sounds/" + w.rangeSourceEffectSound, false);
    w.Invoke("controlCompleteAfter", 1.0f, [&w] { w.controlCompleteAfter(); });
  }

  /// Lifts the window: darkening layer and window tinted opaque white, the mask off, the answer
  /// picture shown. The once-only broadcast is the window's own.
  static void Reveal(Window& w) {
    if (w._markBlack) {
      if (auto* image = w._markBlack->template GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
    }
    if (w.mark) {
      if (auto* image = w.mark->template GetComponent<engine::Image>()) image->color = engine::Color(1, 1, 1, 1);
      if (auto* mask = w.mark->template GetComponent<engine::Mask>()) mask->SetEnabled(false);
    }
    if (w._imgSource) w._imgSource->gameObject()->SetActive(true);
  }
};

}  // namespace Velmora
