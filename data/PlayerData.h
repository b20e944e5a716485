// The player's record: level, selections, entered levels and analytics registration flags.
#pragma once
#include <cstdint>
#include <vector>

namespace Velmora {

struct PlayerData {
  /// Index of the player's level from 0; it keeps counting past the rotation (the loader wraps it).
  int32_t currentLevel = 0;
  /// Levels passed in a row since the last interstitial decision; never saved.
  int32_t lineLevelCount = 0;
  int32_t BrushID = 0;
  int32_t ColorID = 0;
  std::vector<int32_t> arrBrushID;
  std::vector<int32_t> arrColorID;
  /// 1-based numbers of the levels already entered on this device.
  std::vector<int32_t> arrLevelJoin;
  bool registerTalkingData = false;
  bool registerTackingIO = false;
};

}  // namespace Velmora
