// Level 10's frog: two hops over to the rock's old place, or, for the bought answer, hops and the prince.
#pragma once
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"
#include "platform/tween.h"

namespace Velmora {

/// A hop goes up to `moveEndPos`'s y in upTime and down to `girlPos`'s y in upTime, with the sound
/// effectSoundName at the start of each hop. Move (the rock moved away) makes two hops while the x
/// glides to `moveEndPos`'s x over the same 4 × upTime; it reports nothing. The bought answer
/// (GameMainClickHelpReturn) makes the two hops in place, moves the frog to `moveEndPosByHelp` in
/// 0.5 s, plays effectSoundName2, and 0.5 s later hides the frog and shows `wangzi`; 1.0 s after that
/// it reports GameMainControlStepComplete.
///
/// Scene-settable: "moveEndPos" (apex height and landing column), "girlPos" (ground height),
/// "upTime" (seconds per half hop, 0.3), "moveEndPosByHelp", "wangzi" (the prince), "effectSoundName",
/// "effectSoundName2" (names under "Sounds/"). Template-callable: "Move", "moveEnd", "moveEndAfter",
/// "moveEndAfter2".
class FrogControl : public engine::Component {
 public:
  engine::Ref<engine::Transform> moveEndPos;
  engine::Ref<engine::Transform> girlPos;
  float upTime = 0.3f;
  engine::Ref<engine::Transform> moveEndPosByHelp;
  engine::Ref<engine::GameObject> wangzi;
  std::string effectSoundName;
  std::string effectSoundName2;

  /// Subscribes to GameMainClickHelpReturn.
  void Start() override;

  /// The two hops with the sideways glide. Nothing happens without `moveEndPos` and `girlPos`.
  void Move();
  /// The bought answer's hops, the move to `moveEndPosByHelp` and the change into the prince.
  void moveEnd();
  /// Hides the frog, shows the prince; schedules moveEndAfter2 1.0 s later.
  void moveEndAfter();
  /// GameMainControlStepComplete.
  void moveEndAfter2();

 private:
  /// The two hops (with their sounds) appended to `hops`; false when a height is missing.
  bool appendHops(engine::Sequence& hops);
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
