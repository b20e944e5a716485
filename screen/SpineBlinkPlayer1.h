// A character with two faces (two skins), switched on success, on poured water, or when asked.
#pragma once
#include <memory>
#include <string>

#include "framework/Subscriptions.h"
#include "platform/engine.h"
#include "platform/skeleton.h"

namespace Velmora {

class IWaterRole;

/// On an object with a SkeletonGraphic. The first face is the data's skin "wuguan01" (else "Before"),
/// the second "wuguan02" (else "After"). Scene-settable: "isSource" (reacts to GameMainControlComplete
/// when its parent is not a water-level character), "blinkAnimation", "minimumDelay", "maximumDelay"
/// (not read), "iTag" (matched against GameMainControlComplete0), "isAutoReset" (the second face
/// reverts after 2.0 s). Template-callable: "Change2Skin2", "changeFace2", "Change2Skin1",
/// "changeFace1".
class SpineBlinkPlayer1 : public engine::Component,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler {
 public:
  static constexpr int BlinkTrack = 1;
  bool isSource = true;
  std::string blinkAnimation;
  float minimumDelay = 0.15f;
  float maximumDelay = 3.0f;
  int iTag = 0;
  bool isAutoReset = false;
  /// The pointer is over the character; kept, not read.
  bool isPointEnter = false;
  engine::Ref<engine::SkeletonGraphic> skeletonAnimation;
  std::shared_ptr<engine::Skin> skin0;
  std::shared_ptr<engine::Skin> skin1;

  bool IsAutoReset() const { return isAutoReset; }
  void SetIsAutoReset(bool value) { isAutoReset = value; }
  bool IsSource() const { return isSource; }
  void SetIsSource(bool value) { isSource = value; }

  /// Builds both faces, shows the first, subscribes to GameMainControlComplete,
  /// GameMainControlComplete0 and GameMainWaterOver. Without a SkeletonGraphic: nothing.
  void Start() override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  /// Second face (with isAutoReset, the first comes back 2.0 s later; each call schedules its own).
  void Change2Skin2();
  void changeFace2();
  /// First face.
  void Change2Skin1();
  void changeFace1();

  void OnMsgControlComplete();
  void OnMsgControlComplete0(int tag);
  void OnMsgWaterOver();

 private:
  IWaterRole* waterRole() const;
  void showSkin(const std::shared_ptr<engine::Skin>& skin);
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
