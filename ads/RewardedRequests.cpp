// The rewarded requests and their videos.
#include "ads/RewardedRequests.h"

#include "ads/Reports.h"
#include "ads/ServiceStart.h"
#include "ads/VideoTopOn.h"
#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "framework/Tools.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;
using Messages::RewardedFailure;
using State = RewardedRequests::State;

RewardedRequests::RewardedRequests(const ManagerLinks& links, const engine::Ref<VideoTopOn>& placement)
    : m_(links),
      placement_(placement),
      stateBound_(m_.host, "rewardedBound", [this] { boundRanOut(); }),
      lateBound_(m_.host, "lateVideoBound", [this] { lateBoundRanOut(); }) {}

void RewardedRequests::Ask(MessageEventType asked) {
  const std::optional<RewardedRequest> request = RewardedRequest::Of(asked, m_.store->CurrentLevel());
  if (state_ != State::Idle || (late_ && late_->mayBeUp)) {
    // One request at a time: the one waiting keeps its video, this one ends at once.
    logLevel("激励视频请求被拒绝，上一个请求尚未结束 level ");
    fail(request, RewardedFailure::TurnedAway);
    return;
  }
  request_ = request;
  setState(State::Idle);
  if (!Tools::IsNetWork() || !m_.services.Running()) {
    // Without an answer the button that asked would stay disarmed.
    fail(request, RewardedFailure::NoVideo);
    return;
  }
  m_.store->AddLog("准备播放激励视频 level " + std::to_string(m_.store->LevelNumber()));
  if (placement_->IsReady()) {
    show();
  } else {
    isRePlayVideo_ = true;
    setState(State::Loading, m_.waits.videoWaitSeconds);
    placement_->loadVideo();
  }
}

void RewardedRequests::LoadNext() {
  if (placement_ && m_.services.Running()) placement_->loadVideo();
}

void RewardedRequests::Withdraw() {
  isRePlayVideo_ = false;
  if (state_ != State::Loading) return;
  const std::optional<RewardedRequest> request = request_;
  request_.reset();
  setState(State::Idle);
  fail(request, RewardedFailure::NoVideo);
}

void RewardedRequests::Reset() {
  state_ = State::Idle;
  late_.reset();
}

bool RewardedRequests::IsFullScreen() const {
  return state_ == State::Starting || state_ == State::Playing || (late_ && late_->started && late_->mayBeUp);
}

void RewardedRequests::setState(State state, double bound) {
  state_ = state;
  stateBound_.Cancel();
  if (bound >= 0) stateBound_.Set(bound);
  m_.screenChanged();
}

void RewardedRequests::show() {
  // Asked to show, the video of this request is the one the SDK answers about: an earlier late one is
  // over (a request is turned away while it may be up).
  late_.reset();
  lateBound_.Cancel();
  setState(State::Starting, m_.waits.showStartSeconds);
  placement_->showVideo();
}

void RewardedRequests::fail(const std::optional<RewardedRequest>& request, RewardedFailure why) {
  MsgCenter::Broadcast(MessageEventType::ADVideoPlayFail, AskedBy(request), why);
}

void RewardedRequests::grant(const std::optional<RewardedRequest>& request) {
  if (!request) return;
  m_.reports.talkingDataOnEvent("AD", {{request->reportKey(), "over"}, {"total", "over"}});
  MsgCenter::Broadcast(request->reward());
}

void RewardedRequests::reportPlay(const std::optional<RewardedRequest>& request, const std::string& adPlatform,
                                  const std::string& adId) {
  if (request) m_.reports.talkingDataOnEvent("AD", {{request->reportKey(), "play"}, {"total", "play"}});
  // A close carries no advert information: a video whose start never came has no attribution show.
  if (!adPlatform.empty()) m_.reports.trackingIoSetTrackAdShow(adPlatform, adId, true);
}

void RewardedRequests::logLevel(const std::string& text) const {
  Log::D(text + std::to_string(m_.store->LevelNumber()));
}

void RewardedRequests::boundRanOut() {
  const std::optional<RewardedRequest> request = request_;
  switch (state_) {
    case State::Loading:
      Log::W("激励视频未加载，请求结束");
      // A video loading later must not start by itself after the game moved on.
      isRePlayVideo_ = false;
      request_.reset();
      setState(State::Idle);
      fail(request, RewardedFailure::NoVideo);
      return;
    case State::Starting:
    case State::Playing: {
      const bool started = state_ == State::Playing;
      Log::W(started ? "激励视频未回报关闭，请求结束" : "激励视频未开始播放，请求结束");
      // After 90 s without its close a playing video is taken as gone; one not started yet may still
      // start, for another fullScreenTimeoutSeconds.
      late_ = LateVideo{request, started, !started};
      if (!started) lateBound_.Set(m_.waits.fullScreenTimeoutSeconds);
      request_.reset();
      setState(State::Idle);
      fail(request, RewardedFailure::NoVideo);
      return;
    }
    case State::Idle: return;
  }
}

void RewardedRequests::lateBoundRanOut() {
  if (!late_) return;
  late_->mayBeUp = false;
  m_.screenChanged();
}

void RewardedRequests::endLate(bool rewarded) {
  const LateVideo late = *late_;
  late_.reset();
  lateBound_.Cancel();
  m_.screenChanged();
  if (!late.started) reportPlay(late.request, "", "");
  if (rewarded && late.request) {
    // The request ended by its bound, but the reward was earned: it is granted while the player is
    // still in the level it was asked for.
    if (m_.store->CurrentLevel() == late.request->level()) grant(late.request);
    else Log::W("激励视频奖励到达时关卡已结束，不再发放 level " + std::to_string(late.request->level() + 1));
  }
  LoadNext();
}

void RewardedRequests::LoadedEnd() {
  m_.store->AddLog("Rewarded Video Ad LoadedEnd ");
  if (!isRePlayVideo_) return;
  // While a late video may be up, a video that loads waits for a request: it would show over it.
  const bool lateUp = late_ && late_->mayBeUp;
  if (state_ == State::Loading || (state_ == State::Idle && !lateUp)) {
    isRePlayVideo_ = false;
    show();
  }
}

void RewardedRequests::LoadFailed() {
  m_.store->AddLog("加载失败" + std::to_string(m_.store->LevelNumber()));
  // The request has its answer; the replay flag stays, so the next video that loads shows at once. A
  // failed preload answers no request.
  std::optional<RewardedRequest> request;
  if (state_ == State::Loading) {
    request = request_;
    setState(State::Idle);
  }
  fail(request, RewardedFailure::NoVideo);
}

void RewardedRequests::PlayStarted(const std::string& adPlatform, const std::string& adId) {
  if (state_ == State::Starting) {
    setState(State::Playing, m_.waits.fullScreenTimeoutSeconds);
    reportPlay(request_, adPlatform, adId);
    return;
  }
  // A video that starts after its request's wait ran out is on screen all the same: reported, and the
  // game's sound paused until it closes.
  if (!late_ || late_->started) return;
  late_->started = true;
  late_->mayBeUp = true;
  lateBound_.Set(m_.waits.fullScreenTimeoutSeconds);
  m_.screenChanged();
  reportPlay(late_->request, adPlatform, adId);
}

void RewardedRequests::PlayFailed() {
  const auto forTheLightTip = [](const std::optional<RewardedRequest>& r) {
    return r && r->what() == RewardedRequest::For::LightTip;
  };
  if (state_ != State::Starting && state_ != State::Playing) {
    if (!late_) return;
    // Its request heard its failure when the wait ran out; the report still goes out.
    const std::optional<RewardedRequest> request = late_->request;
    late_.reset();
    lateBound_.Cancel();
    m_.screenChanged();
    m_.store->AddLog("播放失败 level " + std::to_string(m_.store->LevelNumber()));
    if (forTheLightTip(request)) m_.reports.talkingDataOnEvent("AD", {{"tips", "fail"}});
    return;
  }
  const std::optional<RewardedRequest> request = request_;
  setState(State::Idle);
  m_.store->AddLog("播放失败 level " + std::to_string(m_.store->LevelNumber()));
  fail(request, RewardedFailure::NoVideo);
  if (forTheLightTip(request)) m_.reports.talkingDataOnEvent("AD", {{"tips", "fail"}});
  request_.reset();
}

void RewardedRequests::ClosedWithReward() {
  if (state_ == State::Starting || state_ == State::Playing) {
    const std::optional<RewardedRequest> request = request_;
    setState(State::Idle);
    grant(request);
    request_.reset();
    LoadNext();
    return;
  }
  // Else a doubled close grants nothing: the request it answered is over.
  if (late_) endLate(true);
}

void RewardedRequests::ClosedWithoutReward() {
  if (state_ == State::Starting || state_ == State::Playing) {
    setState(State::Idle);
    fail(request_, RewardedFailure::NotWatchedToEnd);
    // The player may try again straight away: a video is on its way.
    LoadNext();
    return;
  }
  if (late_) endLate(false);
}

void RewardedRequests::Clicked(const std::string& placementId, const std::string& adPlatform, const std::string& adId) {
  m_.reports.talkingDataOnEvent("AD", {{"click", placementId}});
  m_.reports.trackingIoSetTrackAdClick(adPlatform, adId);
}

}  // namespace Velmora
