// The rewarded requests: one at a time, from the button's message to its return message or its
// ADVideoPlayFail, and the video it asked for until that video has gone.
#pragma once
#include <optional>
#include <string>

#include "ads/Bound.h"
#include "ads/ManagerLinks.h"
#include "ads/RewardedRequest.h"
#include "framework/RewardedFailure.h"
#include "platform/engine.h"

namespace Velmora {

class VideoTopOn;

/// Every request ends in its return message or in ADVideoPlayFail(request, why), which only the
/// button that asked acts on; a second request while one waits is turned away at once. A request
/// ended by a bound after its show was asked leaves a late video behind: the SDK may still start, fail
/// or close it, and its reward is still granted in the level it was asked in.
class RewardedRequests {
 public:
  enum class State {
    Idle,      ///< nothing pending
    Loading,   ///< waits videoWaitSeconds for a video to load
    Starting,  ///< asked to show; waits showStartSeconds for the play start or its failure
    Playing,   ///< playing; waits fullScreenTimeoutSeconds for its close
  };

  /// `placement` is the manager's field, read at each use.
  RewardedRequests(const ManagerLinks& links, const engine::Ref<VideoTopOn>& placement);

  /// A button asked (`asked` is GameMainClickLightTipBtn or GameMainClickHelpBtn).
  void Ask(Messages::MessageEventType asked);
  /// The next rewarded video after one has gone, while adverts may be asked for.
  void LoadNext();
  /// The consent was withdrawn: a video that loads shows nothing, and a request waiting for its load
  /// ends now.
  void Withdraw();
  /// The manager is going: nothing pending, no late video (the host's scheduled calls go with it).
  void Reset();
  /// The next video that loads, whatever asked for the load, shows at once (a show had to wait for a
  /// load, and a failed load leaves it so).
  void ShowOnNextLoad() { isRePlayVideo_ = true; }

  // The placement's answers.
  void LoadedEnd();
  void LoadFailed();
  void PlayStarted(const std::string& adPlatform, const std::string& adId);
  void PlayFailed();
  void ClosedWithReward();
  void ClosedWithoutReward();
  void Clicked(const std::string& placementId, const std::string& adPlatform, const std::string& adId);

  State state() const { return state_; }
  /// Asked to show or on screen, the late video included.
  bool IsFullScreen() const;
  bool IsRePlay() const { return isRePlayVideo_; }
  /// The request last taken, until it has its reward or its play failed. A load that failed leaves it
  /// recorded (its button has heard ADVideoPlayFail): a video that loads later still pays for it.
  const std::optional<RewardedRequest>& recorded() const { return request_; }

 private:
  /// A video whose request ended by a bound after it was asked to show. It is reported as any video
  /// when it starts, and its reward is still granted in the level it was asked in.
  struct LateVideo {
    /// None for a video shown by a load with no request recorded.
    std::optional<RewardedRequest> request;
    /// Its play start was reported (and its play reports sent).
    bool started = false;
    /// It may be on screen: from the bound until its start and from its start until its close, each
    /// for fullScreenTimeoutSeconds at most. Meanwhile a new request is turned away (the SDK shows one
    /// video at a time, and the answers would not tell the two apart), and once it started the game's
    /// sound stays paused.
    bool mayBeUp = false;
  };

  void setState(State state, double bound = -1);
  void show();
  /// Ends `request` without its reward; the button that asked hears why.
  void fail(const std::optional<RewardedRequest>& request, Messages::RewardedFailure why);
  void grant(const std::optional<RewardedRequest>& request);
  /// The play reports of a video: the analytics map by request, then attribution's show.
  void reportPlay(const std::optional<RewardedRequest>& request, const std::string& adPlatform,
                  const std::string& adId);
  void logLevel(const std::string& text) const;
  /// The bound of the state the request is in has run out.
  void boundRanOut();
  /// The late video has had its time to start or to close.
  void lateBoundRanOut();
  /// The late video ended (closed, with or without its reward); it was on screen, so it is reported as
  /// played if its start never came.
  void endLate(bool rewarded);

  ManagerLinks m_;
  const engine::Ref<VideoTopOn>& placement_;
  Bound stateBound_;
  Bound lateBound_;

  State state_ = State::Idle;
  std::optional<RewardedRequest> request_;
  bool isRePlayVideo_ = false;
  std::optional<LateVideo> late_;
};

}  // namespace Velmora
