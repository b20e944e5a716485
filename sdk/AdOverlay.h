// What the ad network stand-in draws in a window: a full-screen advert with a countdown and a close
// button, and the banner strip at the bottom.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
class Button;
}  // namespace engine

namespace sdk {

class AdNetwork;

/// Lives on the root of the full-screen advert. Its canvas sorts above the game's and its backdrop
/// takes every pointer hit, so the game below cannot be touched while the advert shows. A rewarded
/// video may be closed at any time, but only a close after the countdown earns the reward; an
/// interstitial's close button works once the countdown is over.
class AdOverlay : public engine::Component {
 public:
  /// Builds the advert as a surviving root object in the current world; the network destroys it when
  /// the show ends. `seconds` is the countdown.
  static engine::GameObject* ShowFullScreen(std::weak_ptr<AdNetwork> network, uint64_t token, bool rewarded,
                                            double seconds);
  /// Builds the banner strip (150 canvas pixels high) at the bottom or the top; it stays.
  static engine::GameObject* ShowBanner(bool bottom);

  void Update() override;
  /// The close button (also callable by tests).
  void Close();

  float remaining() const { return remaining_; }

 private:
  void refresh();

  std::weak_ptr<AdNetwork> network_;
  uint64_t token_ = 0;
  bool rewarded_ = false;
  float remaining_ = 0;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Text> closeLabel_;
  engine::Ref<engine::Button> closeButton_;
};

}  // namespace sdk
