// The game's event ids, grouped by their ten-thousands digit: views, level-script interaction, buttons,
// game flow, advertising and text.
#pragma once
#include <cstdint>
#include <string>

namespace Velmora::Messages {

enum class MessageEventType : int32_t {
  ViewTipsClickCloseBtn = 10000,

  GameMainDragEnterRange = 40000,
  /// Arguments (MoveInDistance, engine::Vector3): the side a bottle came from and where it ended.
  GameMainDragEnterRange2 = 40001,
  /// Argument (int): the id of the range that claims the dragged object.
  GameMainDragEnterRange3 = 40002,
  GameMainWaterOver = 40003,
  GameMainControlStepComplete = 40004,
  GameMainControlStepCompleteD = 40005,
  GameMainControlStepSelect = 40006,

  GameMainClickLightTipBtn = 50000,
  GameMainClickLightTipBtnReturn = 50001,
  GameMainClickHelpBtn = 50002,
  GameMainClickHelpReturn = 50003,
  /// Argument (int): the 1-based number of the level just passed.
  GameMainClickNextLevelBtn = 50004,
  GameMainClickNextLevelBtnReturn = 50005,

  GameStartSendToAD = 60000,
  /// Argument (int): the 1-based number of the level entered for the first time on this device.
  GameMainJoinNewLevel = 60001,
  GameMainControlFail = 60002,
  GameMainControlComplete = 60003,
  /// Argument (int): the tag of the character the partial success is meant for.
  GameMainControlComplete0 = 60004,
  GameMainPassLevel = 60005,
  GamePassLevelSetCount = 60006,
  GameMainShowPassView = 60007,
  GameMainResetCurrentLevel = 60008,

  ADVideoPlayFail = 70000,
  ADInsterstitialPlayFail = 70001,
  ShowText = 70002,
  ShowText1 = 70003,
  /// End marker: never broadcast; the ad manager stores it to mean "no video request pending".
  MessageTypeCount = 70004,
};

/// All 28 members, the end marker included.
inline constexpr int kMessageEventTypeSlots = 28;

/// Member name ("GameMainControlComplete"), or the number for a value that is not a member.
std::string ToString(MessageEventType id);

/// Position 0..27 of a member in declaration order (the end marker included), or -1 for any other
/// value; lets the message table keep its entries in a flat array.
/// Per ten-thousands group: the slot of its first member and how many members it has.
inline constexpr int kGroupFirstSlot[8] = {-1, 0, -1, -1, 1, 8, 14, 23};
inline constexpr int kGroupMembers[8] = {0, 1, 0, 0, 7, 6, 9, 5};

constexpr int MemberIndex(MessageEventType id) {
  int32_t v = static_cast<int32_t>(id);
  if (v < 0 || v >= 80000) return -1;
  int group = v / 10000;
  int offset = v - group * 10000;
  return offset < kGroupMembers[group] ? kGroupFirstSlot[group] + offset : -1;
}

}  // namespace Velmora::Messages
