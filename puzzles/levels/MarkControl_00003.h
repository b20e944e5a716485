// Level 3's mark window: the masked window of the mark levels, dragged with a grab offset.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"

namespace Velmora {

/// Sits on the window's own object, which carries an Image and a Mask; the hidden picture (and its
/// darkening layer) are children of the window, so they are drawn only inside it, and after every
/// move of the window they are put back at the hidden picture's starting world position.
///
/// Unlike MarkControl the window keeps the point where it was grabbed under the finger: begin drag
/// stores the grab offset (converted through the event's enter camera, whatever the conversion
/// says); each drag event places the window at the point converted through the press camera plus
/// that offset, and skips the event when that conversion fails. Near `_end` (x-y distance below
/// rangeFind) the hint sound plays on every drag event; below rangeSource the window locks, plays
/// the completion sound and 1.0 s later lifts the mask, shows `_imgSource` and broadcasts
/// GameMainControlComplete (once, guarded by isSendComplet). The bought answer
/// (GameMainClickHelpReturn) glides the window to `_end` in 1.0 s and completes the same way.
/// The optional `_nearCue` is shown while the window is inside rangeFind, so the player sees as well
/// as hears that the light is close. Let go inside rangeFind, the window settles on `_end` in 0.3 s
/// and completes the same way: the light that shows the cat finds it, the lock distance still keeps
/// a light farther off from counting while the finger moves it.
///
/// Scene-settable: "mark" (the window object: an Image and a Mask), "_markImage" (the hidden
/// picture, required), "_markBlack" (optional darkening layer with an Image), "_end" (target
/// rectangle, required), "_imgSource" (optional answer picture), "rangeFind" (world units, 0.5),
/// "rangeSource" (world units, 0.3), "rangeFindEffectSound", "rangeSourceEffectSound" (names under
/// "Sounds/"), "_nearCue" (object, optional). Template-callable: "move", "controlCompleteAfter".
class MarkControl_00003 : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  engine::Ref<engine::GameObject> mark;
  engine::Ref<engine::Transform> _markImage;
  engine::Ref<engine::Transform> _markBlack;
  engine::Ref<engine::RectTransform> _end;
  engine::Ref<engine::Image> _imgSource;
  float rangeFind = 0.5f;
  float rangeSource = 0.3f;
  std::string rangeFindEffectSound;
  std::string rangeSourceEffectSound;
  engine::Ref<engine::GameObject> _nearCue;
  /// False once the target is reached or the answer bought; never set again.
  bool isDrage = true;
  /// The window's own rectangle, cached at start.
  engine::Ref<engine::RectTransform> _rt;
  /// The hidden picture's rectangle, cached at start.
  engine::Ref<engine::RectTransform> _markRt;
  /// World position of the hidden picture at start, where it is held.
  engine::Vector3 _oldPosImage;
  /// Window position minus the grabbed world point, for the current drag.
  engine::Vector3 offset;
  bool isSendComplet = false;

  /// Caches the rectangles and the hidden picture's place, subscribes to GameMainClickHelpReturn.
  /// Throws when `_markImage` or `_end` is missing.
  void Start() override;

  /// Down, up and end of a drag are taken and do nothing.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  /// Stores the grab offset, also once the window is locked.
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  /// The bought answer: locks the window and glides it to `_end` in 1.0 s, holding the hidden picture
  /// and the darkening layer in place, then completes.
  void move();
  /// Plays the completion sound and schedules controlCompleteAfter 1.0 s later.
  void controlComplete();
  /// Lifts the window: darkening layer and window tinted opaque white, the mask off, the answer
  /// picture shown, GameMainControlComplete broadcast unless already sent.
  void controlCompleteAfter();

 private:
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
