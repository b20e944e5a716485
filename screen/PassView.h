// The pass view: a staged celebration when a level is solved, ending with the next-level button.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class SpineEffectControl;

/// Activated by the game manager, deactivated after resetDatas. Scene-settable: "effPassLevel"
/// (ParticleSystem), "effControl" (SpineEffectControl, its object inactive at start), "btnWatchVideo",
/// "btnRemoveAD" (Buttons; no behaviour), "btnNext" (Button carrying BtnNext, inactive at scale 0.01),
/// "showPassAniTime" (s, 2.0; not read).
/// Template-callable: "initPassLevelEffect", "initEffectControl", "initEffectControlAfter",
/// "initNextLevelButton", "resetDatas".
///
/// Timeline from each enable (D = effControl's duration, read at 0.6 s): 0 burst; 0.5 s celebration
/// and applause; 0.6 s + D "Sounds/next bounce" and the next button pops in (1.1 in 0.5 s, then 1.0 in
/// 0.2 s). An enable while a timeline is pending starts it over from 0.
class PassView : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> effPassLevel;
  engine::Ref<SpineEffectControl> effControl;
  engine::Ref<engine::Button> btnWatchVideo;
  engine::Ref<engine::Button> btnRemoveAD;
  engine::Ref<engine::Button> btnNext;
  float showPassAniTime = 2.0f;

  void OnEnable() override;

  /// t = 0: the particle burst from its start; initEffectControl 0.5 s later.
  void initPassLevelEffect();
  /// t = 0.5 s: the celebration skeleton shown, "Sounds/Cheer_Applause1"; initEffectControlAfter 0.1 s later.
  void initEffectControl();
  /// t = 0.6 s: reads the celebration's duration and schedules initNextLevelButton after it.
  void initEffectControlAfter();
  /// "Sounds/next bounce"; the next button active, armed and popping in.
  void initNextLevelButton();
  /// Back to the hidden start: celebration inactive, burst stopped and inactive, the watch-video and
  /// next buttons inactive at scale 0.01. Called by the game manager before it hides the view.
  void resetDatas();
};

}  // namespace Velmora
