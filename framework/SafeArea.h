// Keeps its UI panel inside the screen's safe area (notches, rounded corners), following changes.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Put on a full-screen panel: its anchors become the safe area's fractions of the screen, checked
/// every frame, so a rotation or a cut-out appearing is applied on the next frame.
class SafeArea : public engine::Component {
 public:
  /// This object's rectangle transform (none on a plain transform: nothing is moved then).
  engine::Ref<engine::RectTransform> Panel;
  /// The area applied last, screen pixels from the bottom-left; all zero before the first.
  engine::Rect LastSafeArea{};

  void Awake() override;
  void Update() override;
  /// Applies the safe area when it differs from the last one applied.
  void Refresh();
  engine::Rect GetSafeArea() const;
  /// Anchors the panel to `r` (pixels) as fractions of the screen; a screen of no size is skipped.
  void ApplySafeArea(engine::Rect r);
};

}  // namespace Velmora
