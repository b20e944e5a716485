// What the ad network stand-in draws in a window: a full-screen advert with a countdown and a close
// button, and the banner strip at the bottom.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
///
/// What it shows a player comes by string-table key ("ad.banner", "ad.rewardIn" with "{0}" for the
/// seconds, ...) from the text source the app installs (the game's string tables); the texts are read
/// again every frame, so they follow a language switch at once. Without a source the keys show.
class AdOverlay : public engine::Component {
 public:
  using TextSource = std::function<std::string(const std::string& key)>;
  /// The text of a key in the player's language; nullptr goes back to showing the keys. Main thread.
  static void SetTextSource(TextSource source);
  /// The source's text of `key` with "{0}" replaced by `arg`.
  static std::string Text(const std::string& key, const std::string& arg = "");

  /// Builds the advert as a surviving root object in the current world; the network destroys it when
  /// the show ends. `seconds` is the countdown.
  static engine::GameObject* ShowFullScreen(std::weak_ptr<AdNetwork> network, uint64_t token, bool rewarded,
                                            double seconds);
  /// Builds the banner strip (150 canvas pixels high) at the bottom (of the safe area) or the top; it
  /// stays.
  static engine::GameObject* ShowBanner(bool bottom);

  void Update() override;
  /// The close button (also callable by tests).
  void Close();

  float remaining() const { return remaining_; }

 private:
  void refresh();
  /// The banner strip sits on the bottom of the safe area (over the home indicator's inset).
  void keepAboveHomeIndicator();

  std::weak_ptr<AdNetwork> network_;
  bool banner_ = false;
  bool bannerAtBottom_ = false;
  uint64_t token_ = 0;
  bool rewarded_ = false;
  float remaining_ = 0;
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> note_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Text> closeLabel_;
  engine::Ref<engine::Button> closeButton_;
};

}  // namespace sdk
