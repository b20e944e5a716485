// Level 11's bottle: the pour (glide, tip, stream), the way back and the bought answer's pour.
#include "puzzles/levels/BottleControl_00011.h"

#include "framework/Log.h"
#include "platform/tween.h"
#include "puzzles/levels/DragConreol_00011.h"

// Runs the bottle's pour as a chain of tweens, each started by the end of the one before: glide,
// tip, then the stream. A drop in range and the bought answer differ only in the glide and share
// tipAndPour. GameMainWaterOver starts the way back, and the drag flags set at the start of a pour
// are restored only at its end, so the bottle cannot be dragged in between.
VELMORA_REGISTER(BottleControl_00011) {
  using Velmora::BottleControl_00011;
  registry.Add<BottleControl_00011>("BottleControl_00011")
      .Field("rotateTime", &BottleControl_00011::rotateTime)
      .Field("animationAfterEffectName", &BottleControl_00011::animationAfterEffectName)
      .Field("helpEndPos", &BottleControl_00011::helpEndPos);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MoveInDistance;

namespace {

constexpr float kTipAngle = 90.0f;

}  // namespace

void BottleControl_00011::Start() {
  // Taken before any tween or drag moves the bottle, since every return glides to this point.
  oldPos = transform()->position();
  listeners_.Add(MessageEventType::GameMainDragEnterRange2, this, &BottleControl_00011::OnMsgDragEnterRange2);
  listeners_.Add(MessageEventType::GameMainWaterOver, this, &BottleControl_00011::OnMsgWaterOver);
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &BottleControl_00011::OnMsgClickHelpReturn);
}

void BottleControl_00011::OnMsgDragEnterRange2(MoveInDistance dis, engine::Vector3 endPos) {
  auto* drag = GetComponent<DragConreol_00011>();
  // The message carries no bottle, so one that is not being dragged must ignore it.
  if (!drag || !drag->IsBegin()) return;
  drag->SetIsDrag(false);
  drag->SetIsMoveEnd(true);
  if (animationAfterEffectName.empty()) {
    Log::W("没有指定后续的动画");
    return;
  }
  if (dis != MoveInDistance::Left && dis != MoveInDistance::Right) return;
  // Left gives +90 and Right gives -90; any other side has already returned, with the drag
  // stopped.
  float angle = dis == MoveInDistance::Left ? kTipAngle : -kTipAngle;
  engine::tween::DOMove(transform(), endPos, 0.2f).SetLink(this).OnComplete([this, angle] { tipAndPour(angle); });
}

void BottleControl_00011::tipAndPour(float angle) {
  engine::tween::DORotate(transform(), engine::Vector3(0, 0, angle), rotateTime).SetLink(this).OnComplete([this] {
    createWaterEffect();
  });
}

void BottleControl_00011::createWaterEffect() {
  std::string path = "LevelAni/" + animationAfterEffectName;
  engine::GameObject* effect = nullptr;
  // A load that throws and one that yields nothing both leave effect null, so the single check
  // below covers them and no exception leaves the tween callback.
  try {
    if (auto stream = engine::Resources::Load<engine::Template>(path))
      effect = engine::Instantiate(stream, transform()->parent());
  } catch (const std::exception& e) {
    Log::W(path + ": " + e.what());
  }
  if (!effect) {
    Log::W("goEffect is null");
    return;
  }
  // Placed in world space after the parent is set, at the spot the bottle has reached by the end
  // of its glide.
  effect->transform()->SetPosition(transform()->position());
}

void BottleControl_00011::OnMsgWaterOver() {
  // The way back gives way to a new pour or the bought answer.
  engine::tween::DORotate(transform(), engine::Vector3(0, 0, 0), rotateTime)
      .SetLink(this)
      .SetReplaceable()
      .OnComplete([this] {
        // Nested in the turn's completion, so the bottle is upright before it starts to travel
        // home.
        engine::tween::DOMove(transform(), oldPos, 1.0f).SetLink(this).SetReplaceable().OnComplete([this] {
          if (auto* drag = GetComponent<DragConreol_00011>()) {
            drag->SetIsDrag(true);
            drag->SetIsBegin(false);
            // Back home the bottle is a plain piece again: a later miss glides it back.
            drag->SetIsMoveEnd(false);
          }
        });
      });
}

void BottleControl_00011::OnMsgClickHelpReturn() {
  if (!helpEndPos) {
    Log::W("helpEndPos is not set: the bought answer cannot pour");
    return;
  }
  // The bought answer takes the bottle from the finger: the drop that follows pours nothing.
  if (auto* drag = GetComponent<DragConreol_00011>()) {
    drag->SetIsDrag(false);
    drag->SetIsMoveEnd(true);
  }
  // With helpEndPos at (1, 2, 0) the glide ends at (1, 2.5, 0); the tip is always to the Left
  // angle.
  engine::Vector3 above = helpEndPos->position() + engine::Vector3(0, 0.5f, 0);
  engine::tween::DOMove(transform(), above, 1.0f).SetLink(this).OnComplete([this] { tipAndPour(kTipAngle); });
}

}  // namespace Velmora
