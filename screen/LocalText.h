// A Text whose words come from the string table by key, and follow the language switch.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// Sits next to a Text. Scene-settable: "key" (a string table key). Sets the Text when it wakes and
/// again after every language switch; a Text filled by code needs no LocalText.
class LocalText : public engine::Component {
 public:
  std::string key;

  void Awake() override;
  void Update() override;
  /// Writes the key's text into the Text now.
  void Apply();

 private:
  int generation_ = -1;
};

}  // namespace Velmora
