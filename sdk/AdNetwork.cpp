// The ad network stand-in: scheduling by game time, the SDK thread, and each format's load and show.
#include "sdk/AdNetwork.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Trace.h"
#include "engine/World.h"
#include "sdk/AdOverlay.h"

namespace sdk {

namespace {

// The world's frame drives every network that scheduled something in it.
class AdNetworkPump : public engine::WorldService {
 public:
  explicit AdNetworkPump(engine::World& world) : world_(world) {}
  // Called each time a network schedules something, so it has to be idempotent. Two weak pointers
  // where neither orders before the other share one owner, and this comparison also works on
  // expired entries without locking them.
  void Attach(const std::weak_ptr<AdNetwork>& network) {
    for (auto& n : networks_)
      if (!n.owner_before(network) && !network.owner_before(n)) return;
    networks_.push_back(network);
  }
  // Expired networks are dropped first. The loop then walks a copy, because an action run by Pump
  // may schedule work and attach a network, which would grow networks_ during the iteration. The
  // locked pointer keeps each network alive until its Pump returns.
  void Step(engine::FrameStage stage, float) override {
    if (stage != engine::FrameStage::Input) return;
    std::erase_if(networks_, [](const std::weak_ptr<AdNetwork>& n) { return n.expired(); });
    auto copy = networks_;
    for (auto& weak : copy)
      if (auto n = weak.lock()) n->Pump(world_.time());
  }

 private:
  engine::World& world_;
  std::vector<std::weak_ptr<AdNetwork>> networks_;
};

void trace(const std::string& text) { engine::Trace::Write("sdk", "ads." + text); }

// How long the main thread waits for the SDK thread to return from a batch of listener calls. A
// listener that blocks longer only delays its own answers; the game keeps running.
constexpr auto kBatchWait = std::chrono::seconds(2);

#ifdef __EMSCRIPTEN__
// The page has no threads (a plain static server sends no headers for shared memory): the SDK's calls
// run on the main thread from the world's timer pump, and their answers still go through the
// main-thread posting path.
constexpr bool kSdkThread = false;
#else
constexpr bool kSdkThread = true;
#endif

// Each call has its own try block, so one throwing listener does not cost the rest of the batch
// their calls. On the SDK thread an escaping exception would terminate the process.
void runListenerCalls(std::vector<engine::Action>& batch) {
  for (auto& call : batch) {
    try {
      call();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("ad network stand-in: a listener threw: ") + e.what());
    }
  }
}

}  // namespace

AdNetwork::AdNetwork(AdNetworkSettings settings) : settings_(std::move(settings)) {
  // Started in the constructor body, when every member the loop touches is already built. Without
  // a thread, Pump runs the calls itself.
  if (kSdkThread) worker_ = std::thread([this] { workerLoop(); });
}

// stop_ is set under workMutex_ so the worker cannot miss it between testing its condition and
// going to sleep. The join waits for a batch already running, and only then are the members the
// worker uses destroyed. Queued batches are discarded, as are the jobs still in jobs_.
AdNetwork::~AdNetwork() {
  {
    std::lock_guard lock(workMutex_);
    stop_ = true;
    batches_.clear();
  }
  workCv_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (overlay_) engine::Destroy(overlay_.get());
  if (bannerStrip_) engine::Destroy(bannerStrip_.get());
}

void AdNetwork::workerLoop() {
  std::unique_lock lock(workMutex_);
  for (;;) {
    workCv_.wait(lock, [this] { return stop_ || !batches_.empty(); });
    // Stopping wins over batches that are still queued.
    if (stop_) return;
    // The batch is moved out and the lock released while listeners run, so Pump can queue the next
    // batch even when a listener blocks.
    std::vector<engine::Action> batch = std::move(batches_.front());
    batches_.pop_front();
    lock.unlock();
    runListenerCalls(batch);
    lock.lock();
    // Counted only after every call of the batch has returned, and under the lock, because Pump's
    // wait compares this counter with its own batch number.
    ++batchesDone_;
    doneCv_.notify_all();
  }
}

double AdNetwork::now() const {
  if (engine::World* w = engine::World::CurrentOrNull()) return w->time();
  return lastPump_;
}

void AdNetwork::attachToWorld() {
  engine::World* w = engine::World::CurrentOrNull();
  if (!w) return;
  auto self = weak_from_this();
  if (self.expired()) return;  // not owned by a shared_ptr: the owner pumps by hand
  w->Get<AdNetworkPump>().Attach(self);
}

// Callers often hold mutex_ already, which is why it is recursive. A negative delay counts as 0.
// The job carries an action and no deliver call, and Pump tells the two kinds apart by that.
void AdNetwork::after(double delay, engine::Action action) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(Job{now() + std::max(0.0, delay), ++jobSeq_, std::move(action), nullptr, 1});
  attachToWorld();
}

void AdNetwork::deliver(AdFormat format, AdStage stage, double delay, std::string name, engine::Action call) {
  std::lock_guard lock(mutex_);
  // The init stage has its own test, since the format passed with it is only a filler.
  const bool bent = stage == AdStage::Init ? settings_.MisbehavesInit() : settings_.Misbehaves(format, stage);
  int copies = 1;
  if (bent) {
    switch (settings_.misbehave) {
      // A dropped answer is never queued, so it leaves no "cb" line and does not show up in
      // PendingCallbacks.
      case Misbehaviour::Never: trace("dropped " + name); return;
      case Misbehaviour::Twice: copies = 2; break;
      // Late adds to the requested delay: with lateSeconds at 5, an answer asked for at once falls
      // due five seconds from now.
      case Misbehaviour::Late: delay += settings_.lateSeconds; break;
      case Misbehaviour::None: break;
    }
  }
  // The trace line is written when the call is made, just before the listener runs, not when it is
  // scheduled. An answer delivered twice therefore writes two lines.
  auto traced = [name = std::move(name), call = std::move(call)] {
    trace("cb " + name);
    call();
  };
  jobs_.push_back(Job{now() + std::max(0.0, delay), ++jobSeq_, nullptr, std::move(traced), copies});
  attachToWorld();
}

void AdNetwork::Pump(double now) {
  std::vector<engine::Action> batch;
  {
    // mutex_ is held only while jobs are collected and actions run. It must be free before the
    // wait below, because a listener on the SDK thread that calls back into the network needs it
    // and would otherwise block until the wait times out.
    std::unique_lock lock(mutex_);
    lastPump_ = now;
    // Actions may schedule more work that is already due; take rounds until nothing due is left.
    for (int round = 0; round < 64; ++round) {
      // Due jobs are moved out of jobs_ before any of them runs, since an action may append to
      // jobs_ and invalidate the iterators. The small tolerance accepts a due time that rounding
      // has put just past now.
      std::vector<Job> due;
      for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->due <= now + 1e-9) {
          due.push_back(std::move(*it));
          it = jobs_.erase(it);
        } else {
          ++it;
        }
      }
      if (due.empty()) break;
      // Jobs due at the same moment run in the order they were scheduled, which keeps a start
      // callback ahead of its close callback.
      std::sort(due.begin(), due.end(),
                [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
      for (Job& job : due) {
        if (job.action) {
          // An action may queue an answer with no delay, and the next round picks it up. With
          // initDelay 0, round one runs the init action and round two collects its InitSuccess,
          // all in one Pump. After 64 rounds, whatever is still due waits for the next Pump, so an
          // action that keeps rescheduling itself cannot hang the frame.
          job.action();
        } else {
          // Listener calls are only collected here, one entry per copy, and run after mutex_ is
          // released.
          for (int i = 0; i < job.copies; ++i) batch.push_back(job.deliver);
        }
      }
    }
  }
  if (batch.empty()) return;
  // Lines the SDK thread writes carry the time of this frame.
  engine::Trace::SetTime(now);
  if (!kSdkThread) {
    runListenerCalls(batch);
    return;
  }
  std::unique_lock lock(workMutex_);
  batches_.push_back(std::move(batch));
  // Batches are numbered from 1 in the order sent, and the worker finishes them in that order. If
  // batch 3 is still blocked when batch 4 is sent, this wait needs batchesDone_ to reach 4, so it
  // covers both. On a timeout the batch is not withdrawn; the worker still completes it.
  const uint64_t mine = ++batchesSent_;
  workCv_.notify_one();
  if (!doneCv_.wait_for(lock, kBatchWait, [&] { return batchesDone_ >= mine || stop_; }))
    engine::Debug::LogWarning("ad network stand-in: a listener has not returned within 2 s");
}

// Counts jobs, not calls: an answer to be delivered twice counts once, and a load still waiting
// out its delay counts as nothing because it is an action.
size_t AdNetwork::PendingCallbacks() const {
  std::lock_guard lock(mutex_);
  return size_t(std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return bool(j.deliver); }));
}

platform::AdCallbackInfo AdNetwork::info(AdFormat format, const std::string& placementId) const {
  platform::AdCallbackInfo i;
  i.networkFirmId = settings_.networkFirmId;
  i.adsourceId = settings_.adsourceId;
  nlohmann::ordered_json j = {{"network_firm_id", i.networkFirmId},
                              {"adsource_id", i.adsourceId},
                              {"adunit_id", placementId},
                              {"adunit_format", ToString(format)}};
  // The replace handler turns invalid UTF-8 in a placement id into a replacement character; the
  // default handler would throw.
  i.json = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return i;
}

// The first use of a placement creates a blank entry: not ready, not loading, no credit. The
// format is part of the key, so one id used for two formats has two states. References stay valid
// when later entries are added, as std::map does not move its nodes.
AdNetwork::Placement& AdNetwork::placement(AdFormat format, const std::string& placementId) {
  return placements_[{format, placementId}];
}

// A value in the settings wins over the default, whether it is on or off.
bool AdNetwork::overlayOn() const { return settings_.overlay.value_or(overlayDefault_); }

void AdNetwork::SetLogDebug(bool on) { trace(std::string("SetLogDebug ") + (on ? "true" : "false")); }

void AdNetwork::Init(const std::string& appId, const std::string& appKey,
                     std::shared_ptr<platform::AdInitListener> listener) {
  std::lock_guard lock(mutex_);
  trace("Init");
  // Only emptiness is checked; an id or key that is present passes whatever its content.
  const bool formed = !appId.empty() && !appKey.empty();
  after(settings_.initDelay, [this, formed, listener] {
    // initSucceeds is read when the delay has passed, so settings changed in the meantime decide
    // the result, while the delay itself was fixed at the call.
    const bool ok = formed && settings_.initSucceeds;
    // Set before the answer is queued and regardless of it: with no listener, or with the answer
    // dropped, the network is initialised all the same.
    if (ok) initialised_ = true;
    const std::string message = formed ? settings_.initFailMessage : "app id or app key missing";
    if (!listener) return;
    if (ok) deliver(AdFormat::Banner, AdStage::Init, 0, "InitSuccess", [listener] { listener->InitSuccess(); });
    else
      deliver(AdFormat::Banner, AdStage::Init, 0, "InitFail " + message,
              [listener, message] { listener->InitFail(message); });
  });
}

void AdNetwork::SetBannerListener(std::shared_ptr<platform::AdBannerListener> listener) {
  std::lock_guard lock(mutex_);
  trace("SetBannerListener");
  // Affects answers queued from now on. Those already queued hold a shared pointer to the previous
  // listener and still go to it.
  bannerListener_ = std::move(listener);
}

void AdNetwork::SetInterstitialListener(std::shared_ptr<platform::AdInterstitialListener> listener) {
  std::lock_guard lock(mutex_);
  trace("SetInterstitialListener");
  interstitialListener_ = std::move(listener);
}

void AdNetwork::SetRewardedVideoListener(std::shared_ptr<platform::AdRewardedVideoListener> listener) {
  std::lock_guard lock(mutex_);
  trace("SetRewardedVideoListener");
  videoListener_ = std::move(listener);
}

// The size options appear only in the trace; the load itself depends on the placement alone.
void AdNetwork::LoadBanner(const std::string& placementId, const platform::BannerLoadOptions& o) {
  trace("LoadBanner " + placementId + " " + std::to_string(o.width) + "x" + std::to_string(o.height) +
        (o.sizeInPixels ? "px" : "") + " adaptive=" + std::to_string(o.adaptiveWidth) +
        (o.adaptiveOrientation == platform::AdOrientation::Portrait ? " portrait" : " landscape"));
  load(AdFormat::Banner, placementId);
}

void AdNetwork::LoadInterstitial(const std::string& placementId, const platform::AdExtras&) {
  trace("LoadInterstitial " + placementId);
  load(AdFormat::Interstitial, placementId);
}

void AdNetwork::LoadRewardedVideo(const std::string& placementId, const platform::AdExtras&) {
  trace("LoadRewardedVideo " + placementId);
  load(AdFormat::RewardedVideo, placementId);
}

void AdNetwork::load(AdFormat format, const std::string& placementId) {
  std::lock_guard lock(mutex_);
  Placement& p = placement(format, placementId);
  // A second load of the same placement joins the one under way: it gets no callback of its own,
  // and the first load's answer serves both.
  if (p.loading) {
    trace(std::string("load of ") + ToString(format) + " already under way");
    return;
  }
  p.loading = true;
  after(settings_.format(format).loadDelay, [this, format, placementId] { finishLoad(format, placementId); });
}

void AdNetwork::finishLoad(AdFormat format, const std::string& placementId) {
  Placement& p = placement(format, placementId);
  // Cleared before the answer is queued, so a listener may start the next load from inside its
  // callback.
  p.loading = false;
  std::string code, message;
  if (!initialised_) {
    code = "2001", message = "SDK not initialised";
  } else if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    code = "2002", message = "network unavailable";
  } else if (pendingNoFill_ && (!*pendingNoFill_ || **pendingNoFill_ == format)) {
    // The outer optional says that a no-fill is armed, the inner one names its format, and an
    // empty inner matches every format. It is used up here, but a load that failed earlier in the
    // chain, uninitialised or offline, leaves it armed. An advert already ready stays ready.
    pendingNoFill_.reset();
    code = "3001", message = "no fill";
  } else if (!p.ready) {
    // Fills follow an accumulated credit instead of chance, so runs repeat. At a fillRate of 0.5
    // the first load brings the credit to 0.5 and gets no fill; the second reaches 1.0, fills and
    // drops it back to 0. A placement that is already ready skips this and reports success without
    // spending credit.
    p.fillCredit += settings_.format(format).fillRate;
    // The tolerance absorbs rounding: 0.1 added ten times in double gives slightly less than 1.
    if (p.fillCredit >= 1.0 - 1e-9) {
      p.fillCredit -= 1.0;
      p.ready = true;
    } else {
      code = "3001", message = "no fill";
    }
  }
  if (code.empty()) p.ready = true;

  switch (format) {
    case AdFormat::Banner: {
      // The listener is looked up when the load ends, not when it was requested. With none set,
      // the placement's new state stands and only the callback is left out.
      auto l = bannerListener_;
      if (!l) return;
      if (code.empty())
        deliver(format, AdStage::Load, 0, "OnAdLoad " + placementId, [l, placementId] { l->OnAdLoad(placementId); });
      else
        deliver(format, AdStage::Load, 0, "OnAdLoadFail " + placementId + " " + code,
                [l, placementId, code, message] { l->OnAdLoadFail(placementId, code, message); });
      break;
    }
    case AdFormat::Interstitial: {
      auto l = interstitialListener_;
      if (!l) return;
      if (code.empty())
        deliver(format, AdStage::Load, 0, "OnInterstitialAdLoad " + placementId,
                [l, placementId] { l->OnInterstitialAdLoad(placementId); });
      else
        deliver(format, AdStage::Load, 0, "OnInterstitialAdLoadFail " + placementId + " " + code,
                [l, placementId, code, message] { l->OnInterstitialAdLoadFail(placementId, code, message); });
      break;
    }
    case AdFormat::RewardedVideo: {
      auto l = videoListener_;
      if (!l) return;
      if (code.empty())
        deliver(format, AdStage::Load, 0, "OnRewardedVideoAdLoaded " + placementId,
                [l, placementId] { l->OnRewardedVideoAdLoaded(placementId); });
      else
        deliver(format, AdStage::Load, 0, "OnRewardedVideoAdLoadFail " + placementId + " " + code,
                [l, placementId, code, message] { l->OnRewardedVideoAdLoadFail(placementId, code, message); });
      break;
    }
  }
}

void AdNetwork::ShowBanner(const std::string& placementId, platform::BannerPosition position) {
  std::lock_guard lock(mutex_);
  trace("ShowBanner " + placementId + (position == platform::BannerPosition::Bottom ? " bottom" : " top"));
  Placement& p = placement(AdFormat::Banner, placementId);
  // A show without a loaded banner is only traced; the listener hears nothing. A successful show
  // leaves ready set, so the banner can be hidden and shown again without another load.
  if (!initialised_ || !p.ready) {
    trace("no banner loaded for " + placementId);
    return;
  }
  bannerShown_ = placementId;
  // A strip that is already up is kept, so repeated shows never stack a second one.
  if (overlayOn() && !bannerStrip_) bannerStrip_ = AdOverlay::ShowBanner(position == platform::BannerPosition::Bottom);
  if (auto l = bannerListener_) {
    auto i = info(AdFormat::Banner, placementId);
    deliver(AdFormat::Banner, AdStage::Show, 0, "OnAdImpress " + placementId,
            [l, placementId, i] { l->OnAdImpress(placementId, i); });
  }
}

void AdNetwork::HideBanner(const std::string& placementId) {
  std::lock_guard lock(mutex_);
  trace("HideBanner " + placementId);
  // Only the placement shown last can be hidden; a call for another id changes nothing.
  if (bannerShown_ != placementId) return;
  bannerShown_.clear();
  if (bannerStrip_) engine::Destroy(bannerStrip_.get());
  bannerStrip_.reset();
}

bool AdNetwork::HasInterstitialAdReady(const std::string& placementId) {
  std::lock_guard lock(mutex_);
  // Asking about a placement that was never loaded creates its blank entry, which reads as not
  // ready.
  const bool ready = initialised_ && placement(AdFormat::Interstitial, placementId).ready;
  trace("HasInterstitialAdReady " + placementId + " " + (ready ? "true" : "false"));
  return ready;
}

bool AdNetwork::HasRewardedVideoAdReady(const std::string& placementId) {
  std::lock_guard lock(mutex_);
  const bool ready = initialised_ && placement(AdFormat::RewardedVideo, placementId).ready;
  trace("HasRewardedVideoAdReady " + placementId + " " + (ready ? "true" : "false"));
  return ready;
}

namespace {
std::string statusText(bool loading, bool ready) {
  return std::string("{\"isLoading\":") + (loading ? "true" : "false") + ",\"isReady\":" + (ready ? "true" : "false") +
         "}";
}
}  // namespace

std::string AdNetwork::CheckInterstitialAdStatus(const std::string& placementId) {
  std::lock_guard lock(mutex_);
  const Placement& p = placement(AdFormat::Interstitial, placementId);
  // Both flags can be true at once, because reloading a placement that is ready does not clear its
  // advert while the new load runs.
  std::string s = statusText(p.loading, initialised_ && p.ready);
  trace("CheckInterstitialAdStatus " + placementId + " " + s);
  return s;
}

std::string AdNetwork::CheckRewardedVideoAdStatus(const std::string& placementId) {
  std::lock_guard lock(mutex_);
  const Placement& p = placement(AdFormat::RewardedVideo, placementId);
  std::string s = statusText(p.loading, initialised_ && p.ready);
  trace("CheckRewardedVideoAdStatus " + placementId + " " + s);
  return s;
}

void AdNetwork::ShowInterstitialAd(const std::string& placementId, const platform::AdExtras& extras) {
  // Of the extras only "Scenario" is read, and only for the trace; without it the suffix is left
  // out.
  auto it = extras.find("Scenario");
  trace("ShowInterstitialAd " + placementId + (it != extras.end() ? " scenario=" + it->second : ""));
  showFullScreen(AdFormat::Interstitial, placementId);
}

void AdNetwork::ShowRewardedVideoAd(const std::string& placementId, const platform::AdExtras& extras) {
  auto it = extras.find("Scenario");
  trace("ShowRewardedVideoAd " + placementId + (it != extras.end() ? " scenario=" + it->second : ""));
  showFullScreen(AdFormat::RewardedVideo, placementId);
}

void AdNetwork::showFullScreen(AdFormat format, const std::string& placementId) {
  std::lock_guard lock(mutex_);
  Placement& p = placement(format, placementId);
  std::optional<Outcome> planned;
  // A planned outcome is taken before the readiness checks, so a matching show uses it up even if
  // it then fails with 4001 or 4002. A plan for the other format stays in place.
  if (pendingOutcome_ && (!pendingOutcome_->format || *pendingOutcome_->format == format)) {
    planned = pendingOutcome_->outcome;
    pendingOutcome_.reset();
  }
  std::string failCode, failMessage;
  if (!initialised_ || !p.ready) {
    failCode = "4001", failMessage = "no advert ready";
  } else if (showing_) {
    failCode = "4002", failMessage = "another advert is showing";
  } else {
    // The advert is spent from here on, even when the show fails with 4003, so the placement needs
    // a new load. The two failures above leave ready as it was.
    p.ready = false;
    if (settings_.format(format).showFails || planned == Outcome::Fail)
      failCode = "4003", failMessage = "the advert failed to show";
  }

  const platform::AdCallbackInfo i = info(format, placementId);
  if (!failCode.empty()) {
    if (format == AdFormat::Interstitial) {
      // The interstitial callback has no room for the code and message; only the rewarded video
      // one below passes them on.
      if (auto l = interstitialListener_)
        deliver(format, AdStage::Show, 0, "OnInterstitialAdFailedToShow " + placementId,
                [l, placementId] { l->OnInterstitialAdFailedToShow(placementId); });
    } else if (auto l = videoListener_) {
      deliver(format, AdStage::Show, 0, "OnRewardedVideoAdPlayFail " + placementId + " " + failCode,
              [l, placementId, failCode, failMessage] {
                l->OnRewardedVideoAdPlayFail(placementId, failCode, failMessage);
              });
    }
    return;
  }

  // Each show gets a new token, starting at 1 and never reused, so a late close can be matched to
  // the show it belongs to.
  showing_ = OpenShow{format, placementId, ++showTokens_};
  const uint64_t token = showing_->token;
  if (format == AdFormat::Interstitial) {
    if (auto l = interstitialListener_) {
      deliver(format, AdStage::Show, 0, "OnInterstitialAdShow " + placementId,
              [l, placementId, i] { l->OnInterstitialAdShow(placementId, i); });
      deliver(format, AdStage::Show, 0, "OnInterstitialAdStartPlayingVideo " + placementId,
              [l, placementId, i] { l->OnInterstitialAdStartPlayingVideo(placementId, i); });
    }
  } else if (auto l = videoListener_) {
    deliver(format, AdStage::Show, 0, "OnRewardedVideoAdPlayStart " + placementId,
            [l, placementId, i] { l->OnRewardedVideoAdPlayStart(placementId, i); });
  }

  const AdFormatSettings& fs = settings_.format(format);
  if (overlayOn())
    overlay_ = AdOverlay::ShowFullScreen(weak_from_this(), token, format == AdFormat::RewardedVideo, fs.advertSeconds);
  // A timed end may fire after its show was ended some other way. If show 1 is due to close at 30
  // s but was ended at 5 s and show 2 opened at 10 s, the action at 30 s finds token 2 instead of
  // 1 and leaves show 2 alone.
  auto endIfOpen = [this, token](Outcome o) {
    if (showing_ && showing_->token == token) endShowNow(o);
  };
  if (planned) {
    // Only Reward or CloseEarly get this far, as a planned Fail has already returned. The end is
    // queued behind the start callbacks, so listeners get those first unless the settings delay
    // them.
    after(0, [endIfOpen, o = *planned] { endIfOpen(o); });
  } else if (!overlayOn() && fs.autoClose) {
    // An interstitial earns no reward; here Reward just means it played to its end. For a video,
    // the format's reward setting decides between the two. With the overlay off and autoClose off
    // as well, the show stays open until EndShow.
    const Outcome o = format == AdFormat::Interstitial || fs.reward ? Outcome::Reward : Outcome::CloseEarly;
    after(fs.advertSeconds, [endIfOpen, o] { endIfOpen(o); });
  }
}

// Requires an open show, since showing_ is dereferenced unchecked; each caller tests it first
// while holding mutex_. The show is copied out and cleared before any callback is queued, so a
// listener reacting to the close can open the next advert.
void AdNetwork::endShowNow(Outcome outcome) {
  const OpenShow show = *showing_;
  showing_.reset();
  if (overlay_) engine::Destroy(overlay_.get());
  overlay_.reset();
  const std::string& p = show.placementId;
  const platform::AdCallbackInfo i = info(show.format, p);
  if (show.format == AdFormat::Interstitial) {
    auto l = interstitialListener_;
    if (!l) return;
    if (outcome == Outcome::Reward)
      deliver(show.format, AdStage::Close, 0, "OnInterstitialAdEndPlayingVideo " + p,
              [l, p, i] { l->OnInterstitialAdEndPlayingVideo(p, i); });
    // An interstitial reports its close in all three outcomes: after the end of the video for
    // Reward, after the playback failure for Fail, and alone for CloseEarly.
    if (outcome == Outcome::Fail)
      deliver(show.format, AdStage::Show, 0, "OnInterstitialAdFailedToPlayVideo " + p,
              [l, p] { l->OnInterstitialAdFailedToPlayVideo(p, "4004", "the video stopped"); });
    deliver(show.format, AdStage::Close, 0, "OnInterstitialAdClose " + p,
            [l, p, i] { l->OnInterstitialAdClose(p, i); });
    return;
  }
  auto l = videoListener_;
  if (!l) return;
  switch (outcome) {
    case Outcome::Reward:
      // All three calls share one due time, so they arrive in this order: play end, reward,
      // closed. A listener therefore has its reward before it hears of the close.
      deliver(show.format, AdStage::Close, 0, "OnRewardedVideoAdPlayEnd " + p,
              [l, p, i] { l->OnRewardedVideoAdPlayEnd(p, i); });
      deliver(show.format, AdStage::Close, 0, "OnReward " + p, [l, p, i] { l->OnReward(p, i); });
      deliver(show.format, AdStage::Close, 0, "OnRewardedVideoAdPlayClosed " + p + " reward=true",
              [l, p, i] { l->OnRewardedVideoAdPlayClosed(p, true, i); });
      break;
    case Outcome::CloseEarly:
      deliver(show.format, AdStage::Close, 0, "OnRewardedVideoAdPlayClosed " + p + " reward=false",
              [l, p, i] { l->OnRewardedVideoAdPlayClosed(p, false, i); });
      break;
    case Outcome::Fail:
      // A video that breaks off sends only the failure and no closed callback, so a listener must
      // treat this as the end of the show too.
      deliver(show.format, AdStage::Show, 0, "OnRewardedVideoAdPlayFail " + p + " 4004",
              [l, p] { l->OnRewardedVideoAdPlayFail(p, "4004", "the video stopped"); });
      break;
  }
}

void AdNetwork::EndShow(Outcome outcome, std::optional<AdFormat> format) {
  std::lock_guard lock(mutex_);
  // When the open show has another format, the outcome is stored for a later show and the open one
  // continues.
  if (showing_ && (!format || *format == showing_->format)) {
    endShowNow(outcome);
    return;
  }
  pendingOutcome_ = PendingOutcome{format, outcome};
}

void AdNetwork::FailNextLoad(std::optional<AdFormat> format) {
  std::lock_guard lock(mutex_);
  // The argument is wrapped as a value, so even an empty format arms the no-fill, and finishLoad
  // reads that as any format. A second call before the next load replaces the first instead of
  // adding to it.
  pendingNoFill_ = format;
}

bool AdNetwork::Click(std::optional<AdFormat> format) {
  std::lock_guard lock(mutex_);
  if (showing_ && (!format || *format == showing_->format)) {
    // Copied, because the queued call runs later on the SDK thread, when showing_ may already be
    // cleared.
    const std::string p = showing_->placementId;
    const platform::AdCallbackInfo i = info(showing_->format, p);
    if (showing_->format == AdFormat::Interstitial) {
      if (auto l = interstitialListener_)
        deliver(AdFormat::Interstitial, AdStage::Click, 0, "OnInterstitialAdClick " + p,
                [l, p, i] { l->OnInterstitialAdClick(p, i); });
    } else if (auto l = videoListener_) {
      deliver(AdFormat::RewardedVideo, AdStage::Click, 0, "OnRewardedVideoAdPlayClicked " + p,
              [l, p, i] { l->OnRewardedVideoAdPlayClicked(p, i); });
    }
    // True means there was something to tap; it is returned even when no listener is set and so no
    // callback is queued.
    return true;
  }
  // Reached only when no full-screen advert matches, so an open one takes the tap ahead of the
  // banner.
  if ((!format || *format == AdFormat::Banner) && !bannerShown_.empty()) {
    const std::string p = bannerShown_;
    const platform::AdCallbackInfo i = info(AdFormat::Banner, p);
    if (auto l = bannerListener_)
      deliver(AdFormat::Banner, AdStage::Click, 0, "OnAdClick " + p, [l, p, i] { l->OnAdClick(p, i); });
    return true;
  }
  return false;
}

std::optional<AdFormat> AdNetwork::Showing() const {
  std::lock_guard lock(mutex_);
  if (!showing_) return std::nullopt;
  return showing_->format;
}

bool AdNetwork::IsInitialised() const {
  std::lock_guard lock(mutex_);
  return initialised_;
}

bool AdNetwork::BannerShown() const {
  std::lock_guard lock(mutex_);
  return !bannerShown_.empty();
}

AdNetworkSettings AdNetwork::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AdNetwork::SetSettings(const AdNetworkSettings& settings) {
  std::lock_guard lock(mutex_);
  // Due times already queued do not move, but queued actions read the new values when they run: a
  // fillRate changed during a load decides that load.
  settings_ = settings;
}

void AdNetwork::SetOverlayDefault(bool on) {
  std::lock_guard lock(mutex_);
  overlayDefault_ = on;
}

void AdNetwork::OverlayClosed(uint64_t token, bool watchedToEnd) {
  std::lock_guard lock(mutex_);
  // An overlay can outlive its show, for instance when EndShow ended it first; the token keeps its
  // close from ending a newer show.
  if (!showing_ || showing_->token != token) return;
  trace(std::string("overlay closed ") + (watchedToEnd ? "after the countdown" : "early"));
  endShowNow(watchedToEnd ? Outcome::Reward : Outcome::CloseEarly);
}

}  // namespace sdk
