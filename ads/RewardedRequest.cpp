// A rewarded-video request's routes.
#include "ads/RewardedRequest.h"

namespace Velmora {

using Messages::MessageEventType;

// The level is stored as given, without a range check. Callers must handle the empty result.
std::optional<RewardedRequest> RewardedRequest::Of(MessageEventType asked, int32_t level) {
  if (asked == MessageEventType::GameMainClickLightTipBtn) return RewardedRequest(For::LightTip, level);
  if (asked == MessageEventType::GameMainClickHelpBtn) return RewardedRequest(For::Help, level);
  return std::nullopt;
}

MessageEventType RewardedRequest::asked() const {
  return what_ == For::LightTip ? MessageEventType::GameMainClickLightTipBtn : MessageEventType::GameMainClickHelpBtn;
}

// Like asked(), this treats everything but LightTip as Help, so a third kind would need its own
// case in both.
MessageEventType RewardedRequest::reward() const {
  return what_ == For::LightTip ? MessageEventType::GameMainClickLightTipBtnReturn
                                : MessageEventType::GameMainClickHelpReturn;
}

// MessageTypeCount equals neither button's message, so no button takes the failure as its own.
MessageEventType AskedBy(const std::optional<RewardedRequest>& request) {
  return request ? request->asked() : MessageEventType::MessageTypeCount;
}

}  // namespace Velmora
