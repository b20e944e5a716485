// Shared shape of the settings panel's toggles: an icon for each state, flipped by a press.
#pragma once
#include <memory>

#include "platform/engine.h"

namespace Velmora {

/// On an object with an Image. Scene-settable: "spriteOpen", "spriteClose" (the two icons), "isOpen".
/// Every enable (the panel popping in) reads the state the toggle stands for, so the icon shows what
/// is stored even when the switch was turned off in an earlier run.
class BtnToggleBySetView : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::shared_ptr<engine::Sprite> spriteOpen;
  std::shared_ptr<engine::Sprite> spriteClose;
  /// The state the icon shows: true for on.
  bool isOpen = true;

  void OnEnable() override;
  /// Icon of the other state, isOpen flipped, then the toggle's switch.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  /// The press itself, without an event.
  void Toggle();

 protected:
  /// The switch's stored state (true for on); a toggle with nothing stored keeps what it shows.
  virtual bool storedOpen() const { return isOpen; }
  /// What a press changes besides the icon.
  virtual void flipSwitch() {}

 private:
  void showIcon();
};

}  // namespace Velmora
