// A rewarded-video request: which button asked, in which level, and where its reward goes.
#pragma once
#include <cstdint>
#include <optional>

#include "framework/MsgCenter.h"

namespace Velmora {

/// The light tip and the help answer are the two things a video pays for. A request names its own
/// routes, so the message that asked, the return message and the analytics key can never disagree.
class RewardedRequest {
 public:
  enum class For { LightTip, Help };

  RewardedRequest(For what, int32_t level) : what_(what), level_(level) {}
  /// The request a button's message asks for, or nothing for any other message.
  static std::optional<RewardedRequest> Of(Messages::MessageEventType asked, int32_t level);

  For what() const { return what_; }
  /// The level index it was asked in: a reward that comes after the player moved on is not granted.
  int32_t level() const { return level_; }
  /// The message that asked (GameMainClickLightTipBtn, GameMainClickHelpBtn): ADVideoPlayFail's first
  /// argument, so the button that asked knows the failure is its own.
  Messages::MessageEventType asked() const;
  /// The message the reward is announced with (GameMainClickLightTipBtnReturn, GameMainClickHelpReturn).
  Messages::MessageEventType reward() const;
  /// The key of its "AD" analytics events: "tips" or "pass".
  const char* reportKey() const { return what_ == For::LightTip ? "tips" : "pass"; }

  bool operator==(const RewardedRequest&) const = default;

 private:
  For what_;
  int32_t level_;
};

/// `asked()` of the request, or MessageTypeCount for none (a failed preload answers no request).
Messages::MessageEventType AskedBy(const std::optional<RewardedRequest>& request);

}  // namespace Velmora
