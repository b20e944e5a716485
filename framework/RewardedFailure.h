// Why a rewarded request ended without its reward: the second argument of ADVideoPlayFail, so the
// button that asked can tell the player what happened.
#pragma once
#include <cstdint>
#include <string>

namespace Velmora::Messages {

enum class RewardedFailure : int32_t {
  NoVideo = 0,          ///< no video came: no network, no fill, a failed play, or no answer in time
  TurnedAway = 1,       ///< another request was still waiting for its video
  NotWatchedToEnd = 2,  ///< the video was closed before the end: the reward needs the whole video
};

/// Member name, or the number for a value that is not a member (used by traces and logs).
inline std::string ToString(RewardedFailure f) {
  switch (f) {
    case RewardedFailure::NoVideo: return "NoVideo";
    case RewardedFailure::TurnedAway: return "TurnedAway";
    case RewardedFailure::NotWatchedToEnd: return "NotWatchedToEnd";
  }
  return std::to_string(static_cast<int32_t>(f));
}

}  // namespace Velmora::Messages
