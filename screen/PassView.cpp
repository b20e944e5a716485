// The pass view's staged celebration and its reset.
#include "screen/PassView.h"

#include "platform/tween.h"
#include "screen/BtnNext.h"
#include "screen/SoundManager.h"
#include "screen/SpineEffectControl.h"

namespace Velmora {

// Runs the level-solved celebration as a chain of delayed calls, where each stage schedules the
// next: burst, celebration with applause, duration reading, next button. Enabling the view starts
// the chain from the beginning, and resetDatas puts the objects back into the hidden, shrunken
// state from which the next run reveals them.
void PassView::OnEnable() {
  // A second enable restarts the timeline: the calls still pending from the first would otherwise
  // pop the button in early.
  CancelInvoke();
  initPassLevelEffect();
}

void PassView::initPassLevelEffect() {
  if (engine::ParticleSystem* burst = effPassLevel.get()) {
    // resetDatas leaves this object inactive, so it is activated before the burst is stopped and
    // played afresh.
    burst->gameObject()->SetActive(true);
    burst->Stop(true, true);
    burst->Play();
  }
  VELMORA_INVOKE(initEffectControl, 0.5f);
}

void PassView::initEffectControl() {
  if (effControl) effControl->gameObject()->SetActive(true);
  SoundManager::PlayEffect("Sounds/Cheer_Applause1", false);
  VELMORA_INVOKE(initEffectControlAfter, 0.1f);
}

void PassView::initEffectControlAfter() {
  // The duration is read 0.1 s after activation. A 2 s celebration brings the button at 0.5 + 0.1
  // + 2 = 2.6 s; without effControl the wait is 0 and it comes at 0.6 s.
  float wait = effControl ? effControl->Duration() : 0.0f;
  VELMORA_INVOKE(initNextLevelButton, wait);
}

void PassView::initNextLevelButton() {
  SoundManager::PlayEffect("Sounds/next bounce", false);
  engine::Button* next = btnNext.get();
  // The sound has already played by now, so a view without a next button still gives the audible
  // cue.
  if (!next) return;
  next->gameObject()->SetActive(true);
  if (BtnNext* b = next->GetComponent<BtnNext>()) b->SetIsClick(true);
  engine::Transform* t = next->transform();
  // The second tween starts only when the first completes, so the button overshoots to 1.1 and
  // then settles at 1.0.
  engine::tween::DOScale(t, 1.1f, 0.5f).OnComplete([t] { engine::tween::DOScale(t, 1.0f, 0.2f); });
}

void PassView::resetDatas() {
  // The pop-in tween sets no start scale of its own, so the button grows from whatever is left
  // here.
  const engine::Vector3 tiny{0.01f, 0.01f, 0.01f};
  if (effControl) effControl->gameObject()->SetActive(false);
  if (engine::ParticleSystem* burst = effPassLevel.get()) {
    burst->Stop();
    burst->gameObject()->SetActive(false);
  }
  if (engine::Button* video = btnWatchVideo.get()) {
    // No stage of the timeline activates this button again.
    video->gameObject()->SetActive(false);
    video->transform()->SetLocalScale(tiny);
  }
  if (engine::Button* next = btnNext.get()) {
    // A pop-in still running would grow the button back after the reset.
    engine::tween::Kill(next->transform());
    next->gameObject()->SetActive(false);
    next->transform()->SetLocalScale(tiny);
  }
}

VELMORA_REGISTER(PassView) {
  registry.Add<PassView>("PassView")
      .Field("effPassLevel", &PassView::effPassLevel)
      .Field("effControl", &PassView::effControl)
      .Field("btnWatchVideo", &PassView::btnWatchVideo)
      .Field("btnRemoveAD", &PassView::btnRemoveAD)
      .Field("btnNext", &PassView::btnNext)
      .Field("showPassAniTime", &PassView::showPassAniTime)
      .Method("initPassLevelEffect", &PassView::initPassLevelEffect)
      .Method("initEffectControl", &PassView::initEffectControl)
      .Method("initEffectControlAfter", &PassView::initEffectControlAfter)
      .Method("initNextLevelButton", &PassView::initNextLevelButton)
      .Method("resetDatas", &PassView::resetDatas);
}

}  // namespace Velmora
