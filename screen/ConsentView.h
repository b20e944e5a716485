// The privacy panel: asked before any outside service starts, a device id is made or a permission is
// requested; offered again by the video buttons while the player has not agreed.
#pragma once
#include "platform/engine.h"

namespace Velmora {

class ScrollText;

/// On an always-active object; "goView" is the panel, inactive in the scene. Scene-settable:
/// "goView", "txtReason" (a line shown only when a video button offers the panel), "txtPolicy" (the
/// policy Text, filled from the text resource "Texts/privacy_<language>"), "policyScroll".
/// Template-callable: "Agree", "Decline".
class ConsentView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> goView;
  engine::Ref<engine::Text> txtReason;
  engine::Ref<engine::Text> txtPolicy;
  engine::Ref<ScrollText> policyScroll;

  /// On a first start (no answer stored) the panel shows before the first frame is drawn.
  void Start() override;
  /// Shows the panel; `forVideo`: with the line saying that videos need consent.
  void Show(bool forVideo);
  bool IsShowing() const;
  /// Stores the agreement and starts the services in the game's order.
  void Agree();
  /// Stores the refusal (or keeps it) and closes the panel; the game plays on without services.
  void Decline();

  /// For the video buttons: without the player's consent, shows the panel with the line that videos
  /// need it and returns true (the press asks for no video); with it, or with no panel in the scene,
  /// returns false.
  static bool OfferForVideo();
  /// The answer of a headless run: `consent agree|decline` (the panel's buttons when it is in the
  /// scene, else the stored answer alone).
  static void AddScriptCommands(engine::ScriptRunner& runner);
  /// The panel of the scene, or nullptr.
  static ConsentView* Find();
  /// The agreement from wherever it is given (this panel, the settings' privacy entry).
  static void GiveConsent();
  /// The withdrawal: stored, reports stop now, the services stay off on later starts, and what the
  /// services keep on the device (their logs, the device id) is deleted.
  static void WithdrawConsent();
};

}  // namespace Velmora
