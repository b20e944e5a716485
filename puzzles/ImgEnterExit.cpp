// Slide detection on a picture and the head turn it causes.
#include "puzzles/ImgEnterExit.h"

#include <stdexcept>

#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "puzzles/RoleControl.h"
#include "screen/SoundManager.h"

// Detects a rightward slide across a picture and answers it with a head turn, a sound and, for the
// right picture, a delayed completion. Press and enter record a start point that exit compares
// with; the help message skips the slide and joins at trunHead.
VELMORA_REGISTER(ImgEnterExit) {
  using Velmora::ImgEnterExit;
  registry.Add<ImgEnterExit>("ImgEnterExit")
      .Field("isSource", &ImgEnterExit::isSource)
      .Field("rc", &ImgEnterExit::rc)
      .Field("effctSoundName", &ImgEnterExit::effctSoundName)
      .Field("showObject", &ImgEnterExit::showObject)
      .Method("pointExitAfter", &ImgEnterExit::pointExitAfter);
}

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

void ImgEnterExit::Start() {
  // Checked before subscribing, so a picture without rc never listens for the help message.
  if (!rc) throw std::runtime_error("rc is not set");
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &ImgEnterExit::OnMsgClickHelpReturn);
}

void ImgEnterExit::pointerDown(engine::PointerEventData& eventData) {
  Log::D("按下");
  startPos = engine::Vector3(eventData.position.x, eventData.position.y, 0);
}

void ImgEnterExit::pointerEnter(engine::PointerEventData& eventData) {
  Log::D("滑入");
  startPos = engine::Vector3(eventData.position.x, eventData.position.y, 0);
}

void ImgEnterExit::pointerExit(engine::PointerEventData& eventData) {
  Log::D("滑出");
  // Only the horizontal direction counts: entering at x 100 and leaving at 140 turns the head,
  // while leaving at 100 or 60 does nothing.
  if (eventData.position.x > startPos.x) {
    Log::D("转头");
    trunHead(isSource);
  }
}

void ImgEnterExit::trunHead(bool isValue) {
  Log::D("。。。。trunHead");
  if (showObject) showObject->SetActive(true);
  if (rc) rc->trunHead(isValue);
  SoundManager::PlayEffect("Sounds/" + effctSoundName, false);
  // The 1 s delay lets the reaction begin before completion is reported. Repeated slides may
  // schedule this again; pointExitAfter lets only the first call broadcast.
  if (isValue) VELMORA_INVOKE(pointExitAfter, 1.0f);
}

void ImgEnterExit::pointExitAfter() {
  if (isSendComplete) return;
  isSendComplete = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
}

void ImgEnterExit::OnMsgClickHelpReturn() {
  if (isSource) trunHead(true);
}

}  // namespace Velmora
