// Level 10's frog: hops as one tween sequence, the help answer's change into the prince.
#include "puzzles/levels/FrogControl.h"

#include "framework/MsgCenter.h"
#include "platform/tween.h"
#include "screen/SoundManager.h"

// The frog's motion is built as one tween sequence, used in two ways: Move adds a sideways glide,
// and moveEnd chains further steps behind the hops. Both get the hops from appendHops and drop the
// sequence if a height is missing. After moveEnd, control passes from tween callbacks to delayed
// calls, and only the last of these reports to the level.
VELMORA_REGISTER(FrogControl) {
  using Velmora::FrogControl;
  registry.Add<FrogControl>("FrogControl")
      .Field("moveEndPos", &FrogControl::moveEndPos)
      .Field("girlPos", &FrogControl::girlPos)
      .Field("upTime", &FrogControl::upTime)
      .Field("moveEndPosByHelp", &FrogControl::moveEndPosByHelp)
      .Field("wangzi", &FrogControl::wangzi)
      .Field("effectSoundName", &FrogControl::effectSoundName)
      .Field("effectSoundName2", &FrogControl::effectSoundName2)
      .Method("Move", &FrogControl::Move)
      .Method("moveEnd", &FrogControl::moveEnd)
      .Method("moveEndAfter", &FrogControl::moveEndAfter)
      .Method("moveEndAfter2", &FrogControl::moveEndAfter2);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void FrogControl::Start() { listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &FrogControl::moveEnd); }

bool FrogControl::appendHops(engine::Sequence& hops) {
  // The check comes before any sound or tween, so a failed call leaves the caller an empty
  // sequence to kill.
  if (!moveEndPos || !girlPos) return false;
  float top = moveEndPos->position().y;
  float ground = girlPos->position().y;
  std::string sound = "Sounds/" + effectSoundName;
  // The first hop's sound plays while the sequence is being built. The second is a callback after
  // two half hops, at 0.6 s when upTime is 0.3.
  SoundManager::PlayEffect(sound, false);
  hops.Append(engine::tween::DOMoveY(transform(), top, upTime))
      .Append(engine::tween::DOMoveY(transform(), ground, upTime))
      .AppendCallback([sound] { SoundManager::PlayEffect(sound, false); })
      .Append(engine::tween::DOMoveY(transform(), top, upTime))
      .Append(engine::tween::DOMoveY(transform(), ground, upTime));
  return true;
}

void FrogControl::Move() {
  engine::Sequence hops = engine::tween::NewSequence();
  if (!appendHops(hops)) {
    hops.Kill();
    return;
  }
  // Inserting at time 0 runs the glide beside the hops, where appending would start it after them.
  // With upTime 0.3 both last 1.2 s, so the frog lands as it reaches the column.
  hops.Insert(0, engine::tween::DOMoveX(transform(), moveEndPos->position().x, 4 * upTime)).SetLink(this);
}

// With upTime 0.3 the hops end at 1.2 s, the move at 1.7 s, the swap comes at about 2.2 s and the
// report at about 3.2 s.
void FrogControl::moveEnd() {
  engine::Sequence hops = engine::tween::NewSequence();
  if (!appendHops(hops)) {
    hops.Kill();
    return;
  }
  hops.SetLink(this).OnComplete([this] {
    // Without this target the chain ends after the hops: no swap and no report follow.
    if (!moveEndPosByHelp) return;
    engine::tween::DOMove(transform(), moveEndPosByHelp->position(), 0.5f).SetLink(this).OnComplete([this] {
      SoundManager::PlayEffect("Sounds/" + effectSoundName2, false);
      VELMORA_INVOKE(moveEndAfter, 0.5f);
    });
  });
}

void FrogControl::moveEndAfter() {
  gameObject()->SetActive(false);
  if (wangzi) wangzi->SetActive(true);
  // The frog is already inactive here, so the final report relies on delayed calls still running
  // for an inactive object.
  VELMORA_INVOKE(moveEndAfter2, 1.0f);
}

void FrogControl::moveEndAfter2() { MsgCenter::Broadcast(MessageEventType::GameMainControlStepComplete); }

}  // namespace Velmora
