// The interstitial turn and the interstitial loads.
#include "ads/InterstitialTurn.h"

#include <algorithm>

#include "ads/InterstitialTopOn.h"
#include "ads/Reports.h"
#include "ads/ServiceStart.h"
#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "framework/Tools.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;
using State = InterstitialTurn::State;

InterstitialTurn::InterstitialTurn(const ManagerLinks& links, const engine::Ref<InterstitialTopOn>& placement)
    : m_(links),
      placement_(placement),
      stateBound_(m_.host, "interstitialBound", [this] { boundRanOut(); }),
      retryShow_(m_.host, "retryInterstitialShow", [this] { retryShow(); }),
      reload_(m_.host, "reloadInterstitial", [this] { reload(); }) {}

void InterstitialTurn::Begin() {
  Log::D("展示插屏广告");
  if (IsTurn()) return;  // the pass view of the open turn is still to come
  if (!Tools::IsNetWork() || !m_.services.Running()) {
    MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
    return;
  }
  // A turn waits a few seconds for an advert at most: with every load failing, the pass view would
  // otherwise never come.
  turnDeadline_ = engine::Time::timeAsDouble() + m_.waits.interstitialWaitSeconds;
  if (placement_->IsReady()) show();
  else waitForLoad();
}

bool InterstitialTurn::IsTurn() const {
  return state_ == State::Loading || state_ == State::Starting || state_ == State::Showing;
}

bool InterstitialTurn::IsFullScreen() const {
  return state_ == State::Starting || state_ == State::Showing || state_ == State::LateShowing;
}

void InterstitialTurn::Withdraw() {
  // A retry or replay waiting for its time would otherwise ask the network again after the withdrawal.
  reload_.Cancel();
  retryShow_.Cancel();
  isRePlayInterstitialAD_ = false;
  if (state_ == State::Loading) endTurn(State::Idle);
}

void InterstitialTurn::setState(State state, double bound) {
  state_ = state;
  stateBound_.Cancel();
  if (bound >= 0) stateBound_.Set(bound);
  m_.screenChanged();
}

void InterstitialTurn::show() {
  shown_ = false;
  setState(State::Starting, m_.waits.showStartSeconds);
  placement_->showInterstitialAd();
}

void InterstitialTurn::waitForLoad() {
  if (!m_.services.Running()) {
    // Withdrawn while the advert was up: no second load; the pass view comes now.
    isRePlayInterstitialAD_ = false;
    endTurn(State::Idle);
    return;
  }
  isRePlayInterstitialAD_ = true;
  setState(State::Loading, std::max(0.0, turnDeadline_ - engine::Time::timeAsDouble()));
  // The turn asks now, even while a reload waits out its back-off: fill that came back shows in this turn.
  reload_.Cancel();
  Load();
}

void InterstitialTurn::endTurn(State next) {
  setState(next);
  MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
}

void InterstitialTurn::boundRanOut() {
  switch (state_) {
    case State::Loading:
      Log::W("插屏广告未加载，直接展示过关界面");
      // An advert loading later must not pop up over the next level.
      isRePlayInterstitialAD_ = false;
      endTurn(State::Idle);
      return;
    case State::Starting:
      Log::W("插屏广告未开始展示，直接展示过关界面");
      endTurn(State::Overdue);
      return;
    case State::Showing:
      Log::W("插屏广告未回报关闭，直接展示过关界面");
      endTurn(State::Overdue);
      return;
    case State::LateShowing:
      // Its pass view came long ago; the game's sound comes back.
      setState(State::Overdue);
      return;
    case State::Idle:
    case State::Overdue: return;
  }
}

void InterstitialTurn::retryShow() {
  if (state_ != State::Loading) return;
  if (placement_->IsReady()) show();
  else waitForLoad();
}

void InterstitialTurn::reload() {
  if (placement_ && m_.services.Running()) Load();
}

void InterstitialTurn::Load() {
  if (!loadOut_) lastLoad_ = engine::Time::timeAsDouble();
  loadOut_ = true;
  placement_->LoadInterstitialAD();
}

void InterstitialTurn::LoadedEnd() {
  m_.store->AddLog("Interstitial Ad Loaded End ");
  loadOut_ = false;
  retryDelay_ = m_.waits.interstitialRetrySeconds;
  if (isRePlayInterstitialAD_) {
    isRePlayInterstitialAD_ = false;
    if (state_ == State::Loading) show();
  }
}

void InterstitialTurn::LoadFailed() {
  m_.store->AddLog("Interstitial Ad Load Failed ");
  loadOut_ = false;
  if (!m_.services.Running()) return;
  // Asked again at once; the replay flag keeps its value, so a waiting turn shows the first advert that
  // loads. A failure that comes back at once (no network behind the SDK) would ask every frame: those
  // wait, longer each time.
  if (engine::Time::timeAsDouble() - lastLoad_ >= m_.waits.interstitialFastFailureSeconds) {
    retryDelay_ = m_.waits.interstitialRetrySeconds;
    reload_.Cancel();
    reload();
    return;
  }
  if (reload_.Pending()) return;
  reload_.Set(retryDelay_);
  retryDelay_ = std::min(retryDelay_ * 2, m_.waits.interstitialRetryMaxSeconds);
}

void InterstitialTurn::Shown(const std::string& adPlatform, const std::string& adId) {
  // A second report of the same show counts nothing. One that comes after its turn ended by the start
  // bound is on screen all the same: reported, and the game's sound paused until it closes.
  if (shown_) return;
  if (state_ == State::Starting) setState(State::Showing, m_.waits.fullScreenTimeoutSeconds);
  else if (state_ == State::Overdue) setState(State::LateShowing, m_.waits.fullScreenTimeoutSeconds);
  else return;
  shown_ = true;
  m_.reports.talkingDataOnEvent("AD", {{"total", "interstitial"}});
  m_.reports.trackingIoSetTrackAdShow(adPlatform, adId, true);
}

void InterstitialTurn::FailedToShow() {
  switch (state_) {
    case State::Starting:
    case State::Showing:
      if (engine::Time::timeAsDouble() >= turnDeadline_) {
        // The turn's own wait is over: no second attempt.
        endTurn(State::Idle);
      } else if (!placement_->IsReady()) {
        waitForLoad();
      } else {
        // Asked again at once, a ready advert whose show fails at once (another advert on screen)
        // would spin without end inside one frame: a moment later, within the turn's wait.
        setState(State::Loading, std::max(0.0, turnDeadline_ - engine::Time::timeAsDouble()));
        retryShow_.Set(m_.waits.interstitialRetrySeconds);
      }
      return;
    case State::Overdue:
    case State::LateShowing:
      setState(State::Idle);
      reload();
      return;
    case State::Idle:
    case State::Loading: return;
  }
}

void InterstitialTurn::Clicked(const std::string& adPlatform, const std::string& adId) {
  m_.reports.trackingIoSetTrackAdClick(adPlatform, adId);
}

void InterstitialTurn::Closed() {
  switch (state_) {
    case State::Starting:
    case State::Showing:
      isRePlayInterstitialAD_ = false;
      endTurn(State::Idle);
      reload();
      return;
    case State::Overdue:
    case State::LateShowing:
      // Its turn has shown its pass view already; the next turn still needs an advert.
      setState(State::Idle);
      reload();
      return;
    case State::Idle:
    case State::Loading: return;  // a doubled close
  }
}

}  // namespace Velmora
