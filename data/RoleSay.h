// A level's character speech lines; a speech component configured with index k shows sayk.
#pragma once
#include <string>

namespace Velmora {

struct RoleSay {
  std::string say0;
  std::string say1;
  std::string say2;
  std::string say3;
  std::string say4;
  /// The line of index 0..4; empty for any other index.
  const std::string& Line(int index) const {
    static const std::string none;
    switch (index) {
      case 0: return say0;
      case 1: return say1;
      case 2: return say2;
      case 3: return say3;
      case 4: return say4;
      default: return none;
    }
  }
};

}  // namespace Velmora
