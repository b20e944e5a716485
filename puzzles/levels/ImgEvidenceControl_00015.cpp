// Level 15's evidence picture: rise and grow, then vanish again.
#include "puzzles/levels/ImgEvidenceControl_00015.h"

#include "platform/tween.h"

// Answers a pick with a picture that rises, grows and then vanishes. Start records the resting
// place, Move runs the rise, and its completion schedules resetMove, so Start must have run before
// the first Move or there is no place to return to.
VELMORA_REGISTER(ImgEvidenceControl_00015) {
  using Velmora::ImgEvidenceControl_00015;
  registry.Add<ImgEvidenceControl_00015>("ImgEvidenceControl_00015")
      .Field("moveEndPos", &ImgEvidenceControl_00015::moveEndPos)
      .Method("Move", &ImgEvidenceControl_00015::Move)
      .Method("resetMove", &ImgEvidenceControl_00015::resetMove);
}

namespace Velmora {

void ImgEvidenceControl_00015::Start() { oldPos = transform()->position(); }

void ImgEvidenceControl_00015::Move() {
  engine::Sequence rise = engine::tween::NewSequence();
  // Without a target the end height is the current one, so the move still lasts its second and
  // still leads to resetMove.
  float endY = moveEndPos ? moveEndPos->position().y : transform()->position().y;
  rise.Append(engine::tween::DOMoveY(transform(), endY, 1.0f).OnComplete([this] { VELMORA_INVOKE(resetMove, 0.5f); }));
  // Inserted at 0 to run alongside the rise; appended, it would start only after the rise had
  // ended.
  rise.Insert(0, engine::tween::DOScale(transform(), 1.0f, 1.0f));
  rise.SetLink(this);
}

void ImgEvidenceControl_00015::resetMove() {
  transform()->SetPosition(oldPos);
  engine::tween::DOScale(transform(), 0.01f, 0.001f).SetLink(this);
}

}  // namespace Velmora
