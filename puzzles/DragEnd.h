// Marker on a drop target saying whether it is the right one.
#pragma once
#include "platform/engine.h"

namespace Velmora {

/// Scene-settable: "isSource" (this target is the correct one). No behaviour: the drag script that
/// finds its piece over the target reads IsSource.
class DragEnd : public engine::Component {
 public:
  bool isSource = false;

  bool IsSource() const { return isSource; }
  void SetIsSource(bool value) { isSource = value; }
};

}  // namespace Velmora
