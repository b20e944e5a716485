// The ad layer under test: a fresh world with the ad network stand-in behind the boundary, recording
// analytics and attribution services, a message spy, and an ad manager in the scene.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "data/DataManager.h"
#include "framework/MsgCenter.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "sdk/AdNetwork.h"
#include "sdk/LocalAnalytics.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceSpy.h"

namespace adstest {

using Lines = std::vector<std::string>;

/// Lines: "Start <appId> <channel>", "SetAccount <id>", "OnEvent level {"0001":"enter"}".
class RecordingAnalytics : public platform::Analytics {
 public:
  Lines lines;
  /// Both services also write here, "td ..." and "tio ...", to show their order.
  Lines* journal = nullptr;
  std::string deviceId = "0123456789abcdef0123456789abcdef";
  void Start(const std::string& appId, const std::string& channelId) override {
    lines.push_back("Start " + appId + " " + channelId);
  }
  std::string DeviceId() override { return deviceId; }
  void SetAccount(const std::string& accountId) override { lines.push_back("SetAccount " + accountId); }
  void OnEvent(const std::string& eventId, const platform::AnalyticsMap& map) override {
    lines.push_back("OnEvent " + eventId + " " + sdk::LocalAnalytics::MapJson(map));
    if (journal) journal->push_back("td " + lines.back().substr(8));
  }
  /// The times OnEventAt was given, in order (its lines read as OnEvent's).
  std::vector<int64_t> heldTimes;
  void OnEventAt(const std::string& eventId, const platform::AnalyticsMap& map, int64_t unixMillis) override {
    heldTimes.push_back(unixMillis);
    OnEvent(eventId, map);
  }
  /// The OnEvent lines only.
  Lines events() const {
    Lines out;
    for (const auto& l : lines)
      if (l.rfind("OnEvent ", 0) == 0) out.push_back(l.substr(8));
    return out;
  }
};

/// Lines: "Start <key> <channel>", "Register <id>", "Login <id>", "SetEvent event_1",
/// "SetTrackAdShow 35 src true", "SetTrackAdClick 35 src", "SetTrackAppDuration 12".
class RecordingAttribution : public platform::Attribution {
 public:
  Lines lines;
  Lines* journal = nullptr;
  std::string deviceId = "fedcba9876543210fedcba9876543210";
  void Start(const std::string& appKey, const std::string& channelId) override {
    lines.push_back("Start " + appKey + " " + channelId);
  }
  std::string DeviceId() override { return deviceId; }
  void Register(const std::string& a) override { add("Register " + a); }
  void Login(const std::string& a) override { add("Login " + a); }
  void SetEvent(const std::string& e) override { add("SetEvent " + e); }
  void SetTrackAdShow(const std::string& p, const std::string& id, bool ok) override {
    add("SetTrackAdShow " + p + " " + id + (ok ? " true" : " false"));
  }
  void SetTrackAdClick(const std::string& p, const std::string& id) override { add("SetTrackAdClick " + p + " " + id); }
  void SetTrackAppDuration(int64_t s) override { add("SetTrackAppDuration " + std::to_string(s)); }

 private:
  void add(std::string line) {
    lines.push_back(std::move(line));
    if (journal) journal->push_back("tio " + lines.back());
  }
};

/// Counts the silent audio device's pause and resume calls.
class RecordingAudio : public engine::AudioBackend {
 public:
  int pauses = 0;
  int resumes = 0;
  bool paused() const { return pauses > resumes; }
  void Play(const engine::AudioVoice&) override {}
  void Stop(uint64_t) override {}
  void SetMute(uint64_t, bool) override {}
  void SetVolume(uint64_t, float) override {}
  void PauseAll() override { ++pauses; }
  void ResumeAll() override { ++resumes; }
};

/// Quick timings: init 0.1 s, loads 0.5 s, interstitial 3 s, rewarded video 5 s; unattended shows end
/// by themselves (an interstitial closes, a rewarded video earns its reward).
sdk::AdNetworkSettings QuickSettings();

class AdsTest : public testing::Test {
 protected:
  AdsTest();
  ~AdsTest() override;

  /// Installs the services and places the ad manager; runs frames until the SDK's start-up preloads
  /// have answered when `settle` is set.
  void StartGame(bool settle = true);
  /// Names of the messages broadcast since the last ClearMessages, in order (from the run trace).
  Lines messages() const;
  /// The same with their arguments: "ADVideoPlayFail GameMainClickHelpBtn TurnedAway".
  Lines messagesWithArguments() const;
  int Count(const std::string& message) const {
    const Lines m = messages();
    return int(std::count(m.begin(), m.end(), message));
  }
  void ClearMessages() { messagesSeen_ = spy.Texts("msg").size(); }
  /// What the stand-in was asked and answered ("ads.ShowInterstitialAd ...", "ads.cb ..."), in order.
  Lines sdkCalls() const;
  int SdkCount(const std::string& prefix) const;
  /// The on-screen log's lines (the debug view is on in these tests).
  Lines addLog() const { return Lines(dmg->logQueue.begin(), dmg->logQueue.end()); }
  bool InAddLog(const std::string& line) const;

  /// As the tips flow does after a solved level: PassLevel, GameMainPassLevel, then the interstitial
  /// turn when one is due, else the pass view at once.
  void PassLevelLikeTheTipsFlow();
  /// As a failed load of a rewarded video leaves the manager: the next video that loads, whatever asked
  /// for it, shows at once.
  void LeaveTheVideoReplayFlag() { admg->rewarded_.ShowOnNextLoad(); }

  velmora::test::TestWorld tw;
  velmora::test::TraceSpy spy;
  RecordingAudio audio;
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
  std::shared_ptr<sdk::AdNetwork> network;
  sdk::AdNetworkSettings settings = QuickSettings();
  Velmora::DataManager* dmg = nullptr;
  Velmora::ADManager* admg = nullptr;
  /// Reports of both services in the order they were sent.
  Lines journal;

 private:
  size_t messagesSeen_ = 0;
};

}  // namespace adstest
