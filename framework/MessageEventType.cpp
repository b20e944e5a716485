// Member names of the event ids, for error messages and traces.
#include "framework/MessageEventType.h"

namespace Velmora::Messages {

namespace {

// Turns event ids into text by using MemberIndex as the position in a name table, so the names
// must keep the enum's declaration order. GameMainControlFail (60002) is offset 2 in the group
// starting at slot 14, hence entry 16. A member added without its name here would shift the later
// names or leave a null pointer at the end.
constexpr const char* kNames[kMessageEventTypeSlots] = {
    "ViewTipsClickCloseBtn",
    "GameMainDragEnterRange",
    "GameMainDragEnterRange2",
    "GameMainDragEnterRange3",
    "GameMainWaterOver",
    "GameMainControlStepComplete",
    "GameMainControlStepCompleteD",
    "GameMainControlStepSelect",
    "GameMainClickLightTipBtn",
    "GameMainClickLightTipBtnReturn",
    "GameMainClickHelpBtn",
    "GameMainClickHelpReturn",
    "GameMainClickNextLevelBtn",
    "GameMainClickNextLevelBtnReturn",
    "GameStartSendToAD",
    "GameMainJoinNewLevel",
    "GameMainControlFail",
    "GameMainControlComplete",
    "GameMainControlComplete0",
    "GameMainPassLevel",
    "GamePassLevelSetCount",
    "GameMainShowPassView",
    "GameMainResetCurrentLevel",
    "ADVideoPlayFail",
    "ADInsterstitialPlayFail",
    "ShowText",
    "ShowText1",
    "MessageTypeCount",
};

}  // namespace

// A value outside the groups, such as 40007, gives index -1 and prints as "40007".
std::string ToString(MessageEventType id) {
  int index = MemberIndex(id);
  return index >= 0 ? kNames[index] : std::to_string(static_cast<int32_t>(id));
}

}  // namespace Velmora::Messages
