// A listener of every ad format that records what the SDK calls, from which thread, for the stand-in tests.
#pragma once
#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "platform/ad_mediation.h"

namespace sdktest {

/// Lines read "OnRewardedVideoAdPlayClosed p1 true". Also counts calls made on the main thread (a
/// real SDK, and the stand-in, never call there).
class RecordingListener : public platform::AdInitListener,
                          public platform::AdBannerListener,
                          public platform::AdInterstitialListener,
                          public platform::AdRewardedVideoListener {
 public:
  // Returns a copy made under the lock, so a test can walk the list while callbacks go on adding
  // to it.
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Compares whole lines, arguments included. Count("OnReward v1") therefore does not count
  // "OnRewardedVideoAdPlayClosed v1 true", and a misspelt line simply counts 0.
  int Count(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return int(std::count(calls_.begin(), calls_.end(), line));
  }
  // Zero means that no recorded call arrived on the main thread. Clear does not reset this number.
  int onMainThread() const {
    std::lock_guard lock(mutex_);
    return onMain_;
  }
  // The info of the latest callback that carried one. Callbacks without info leave it alone, so it
  // can belong to an earlier line than the last in calls().
  platform::AdCallbackInfo lastInfo() const {
    std::lock_guard lock(mutex_);
    return lastInfo_;
  }
  // Empties the lines only; the main thread count and the last info carry over.
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

  void InitSuccess() override { add("InitSuccess"); }
  // Here the message is part of the line, unlike in the load and play failures below, which keep
  // only the code.
  void InitFail(const std::string& m) override { add("InitFail " + m); }

  void OnAdLoad(const std::string& p) override { add("OnAdLoad " + p); }
  // The third argument, left unnamed, is not recorded, so an expected line holds the placement and
  // the code and does not depend on further text.
  void OnAdLoadFail(const std::string& p, const std::string& c, const std::string&) override {
    add("OnAdLoadFail " + p + " " + c);
  }
  // The info is handed on by address; add copies it before the callback returns.
  void OnAdImpress(const std::string& p, const platform::AdCallbackInfo& i) override { add("OnAdImpress " + p, &i); }
  void OnAdClick(const std::string& p, const platform::AdCallbackInfo& i) override { add("OnAdClick " + p, &i); }
  void OnAdAutoRefresh(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnAdAutoRefresh " + p, &i);
  }
  void OnAdAutoRefreshFail(const std::string& p, const std::string& c, const std::string&) override {
    add("OnAdAutoRefreshFail " + p + " " + c);
  }
  // This callback brings no info, so lastInfo() still shows that of an earlier one.
  void OnAdClose(const std::string& p) override { add("OnAdClose " + p); }
  void OnAdCloseButtonTapped(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnAdCloseButtonTapped " + p, &i);
  }

  void OnInterstitialAdLoad(const std::string& p) override { add("OnInterstitialAdLoad " + p); }
  void OnInterstitialAdLoadFail(const std::string& p, const std::string& c, const std::string&) override {
    add("OnInterstitialAdLoadFail " + p + " " + c);
  }
  void OnInterstitialAdShow(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnInterstitialAdShow " + p, &i);
  }
  void OnInterstitialAdFailedToShow(const std::string& p) override { add("OnInterstitialAdFailedToShow " + p); }
  void OnInterstitialAdClick(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnInterstitialAdClick " + p, &i);
  }
  void OnInterstitialAdClose(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnInterstitialAdClose " + p, &i);
  }
  void OnInterstitialAdStartPlayingVideo(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnInterstitialAdStartPlayingVideo " + p, &i);
  }
  void OnInterstitialAdEndPlayingVideo(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnInterstitialAdEndPlayingVideo " + p, &i);
  }
  void OnInterstitialAdFailedToPlayVideo(const std::string& p, const std::string& c, const std::string&) override {
    add("OnInterstitialAdFailedToPlayVideo " + p + " " + c);
  }

  void OnRewardedVideoAdLoaded(const std::string& p) override { add("OnRewardedVideoAdLoaded " + p); }
  // A failure with code -1 for v1 reads "OnRewardedVideoAdLoadFail v1 -1".
  void OnRewardedVideoAdLoadFail(const std::string& p, const std::string& c, const std::string&) override {
    add("OnRewardedVideoAdLoadFail " + p + " " + c);
  }
  void OnRewardedVideoAdPlayStart(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnRewardedVideoAdPlayStart " + p, &i);
  }
  void OnRewardedVideoAdPlayEnd(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnRewardedVideoAdPlayEnd " + p, &i);
  }
  void OnRewardedVideoAdPlayFail(const std::string& p, const std::string& c, const std::string&) override {
    add("OnRewardedVideoAdPlayFail " + p + " " + c);
  }
  // The reward flag becomes the last word of the line, so an advert closed too early reads
  // "OnRewardedVideoAdPlayClosed v1 false".
  void OnRewardedVideoAdPlayClosed(const std::string& p, bool r, const platform::AdCallbackInfo& i) override {
    add("OnRewardedVideoAdPlayClosed " + p + (r ? " true" : " false"), &i);
  }
  void OnRewardedVideoAdPlayClicked(const std::string& p, const platform::AdCallbackInfo& i) override {
    add("OnRewardedVideoAdPlayClicked " + p, &i);
  }
  // The reward is a line of its own, apart from the flag in the closing line, so tests can check
  // the two separately.
  void OnReward(const std::string& p, const platform::AdCallbackInfo& i) override { add("OnReward " + p, &i); }

 private:
  // Every callback ends here. One lock covers the count, the line and the info, so no reader sees
  // one without the others. The thread has to be checked here, since the answer is about the
  // thread that is calling. The info is copied because the pointer is to the caller's object.
  void add(std::string line, const platform::AdCallbackInfo* info = nullptr) {
    std::lock_guard lock(mutex_);
    if (engine::MainThread::IsMainThread()) ++onMain_;
    calls_.push_back(std::move(line));
    if (info) lastInfo_ = *info;
  }
  // Mutable so that the const readers can lock it. It is not recursive: a method holding the lock
  // must not call another one that takes it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  platform::AdCallbackInfo lastInfo_;
  int onMain_ = 0;
};

}  // namespace sdktest
