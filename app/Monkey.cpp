// The monkey: random gestures on the game scene, the outside world changing under it, and the
// invariants a player relies on checked after every frame.
#include "app/Monkey.h"

#include <cstdio>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Prefs.h"
#include "engine/ScriptRunner.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"

#if defined(VELMORA_HAS_GAME_LAYER) && defined(VELMORA_HAS_SDK_LAYER)
#include "app/MonkeyWatch.h"
#include "screen/BtnNext.h"
#include "sdk/AdNetwork.h"
#include "sdk/StandIns.h"
#define VELMORA_MONKEY 1
#endif

Monkey::Monkey(engine::World& world, engine::HeadlessBackend& backend, MonkeyOptions options)
    : world_(world), backend_(backend), options_(options) {}

#ifndef VELMORA_MONKEY

void Monkey::Prepare() {}

// Returns 1, as a violation does, so a build that cannot play is not taken for a passing run.
int Monkey::Run(const std::function<void(engine::ScriptRunner&)>&) {
  std::printf("monkey: this build has no game or no service stand-ins to play\n");
  return 1;
}

#else

namespace {

using velmora::monkey::MonkeyWatch;

// How many gestures the failure report lists; older ones are dropped but still counted.
constexpr size_t kGestureMemory = 12;

/// The same numbers for the same seed on every machine (the standard distributions are not portable).
class Dice {
 public:
  explicit Dice(uint64_t seed) : rng_(seed) {}
  // The shift keeps the top 53 bits, as many as a double holds exactly, and the scaling puts them
  // in 0 to just under 1.
  double unit() { return double(rng_() >> 11) * 0x1.0p-53; }
  double between(double a, double b) { return a + (b - a) * unit(); }
  // An index from 0 to n - 1: with n = 3, a draw of 0.7 gives 2.1 and so 2. The remainder guards
  // against rounding up to n, and n = 0 gives 0, so callers must rule out an empty list before
  // indexing.
  size_t below(size_t n) { return n ? size_t(unit() * double(n)) % n : 0; }
  bool chance(double p) { return unit() < p; }

 private:
  std::mt19937_64 rng_;
};

std::string pointText(engine::Vector2 p) {
  return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")";
}

// Turns one stream of dice into gestures. Every choice draws from the same generator, so adding,
// removing or reordering a draw changes all that follows for a given seed, and an old seed then no
// longer replays the same run.
class Player {
 public:
  Player(engine::World& world, engine::ScriptRunner& runner, MonkeyWatch& watch, uint64_t seed)
      : world_(world), runner_(runner), watch_(watch), dice_(seed) {}

  /// One gesture or one change of the world around the game.
  void Act() {
    // The bounds are cumulative, so each share is the gap to the bound before: a roll of 0.45
    // fails 0.30 and 0.40 and lands in tapAnywhere, which has 8 percent. Widening one share takes
    // from the next unless the later bounds move too.
    const double roll = dice_.unit();
    if (roll < 0.30) tapTarget();
    else if (roll < 0.40) pressButton();
    else if (roll < 0.48) tapAnywhere();
    else if (roll < 0.64) drag();
    else if (roll < 0.70) hold();
    else if (roll < 0.82) wait(dice_.between(0.1, 2.5));
    else if (roll < 0.85) background();
    else if (roll < 0.88) network();
    else if (roll < 0.97) adBehaviour();
    else pressNextIfShown();
  }

  const std::deque<std::string>& gestures() const { return gestures_; }
  int count() const { return count_; }

 private:
  // Called before the gesture is carried out, so one that throws is still the last in the report.
  // The time is cut to eight characters: 12.345678 is listed as 12.34567.
  void note(std::string what) {
    ++count_;
    gestures_.push_back(std::to_string(world_.time()).substr(0, 8) + " s  " + what);
    if (gestures_.size() > kGestureMemory) gestures_.pop_front();
  }

  /// A random point of the screen.
  engine::Vector2 anywhere() {
    return {float(dice_.between(0, engine::Screen::width())), float(dice_.between(0, engine::Screen::height()))};
  }

  /// Screen points of what a finger can hit now: active raycast targets that a camera shows.
  std::vector<std::pair<std::string, engine::Vector2> > targets() {
    // Rebuilt for each gesture, since levels and panels come and go between them. An object
    // without a screen point is left out by its own catch and does not end the search.
    std::vector<std::pair<std::string, engine::Vector2> > out;
    for (engine::Graphic* g : engine::GameObject::FindObjectsOfType<engine::Graphic>()) {
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      const std::string path = g->transform()->Path();
      try {
        out.emplace_back(path, engine::ScriptRunner::ObjectScreenPointIn(world_, path));
      } catch (const std::exception&) {
        // Off screen, or seen by no camera: no finger reaches it.
      }
    }
    return out;
  }

  void tapAt(engine::Vector2 p, const std::string& what) {
    note("tap " + what + " " + pointText(p));
    runner_.Tap(p);
  }

  void tapTarget() {
    auto all = targets();
    if (all.empty()) return tapAnywhere();
    const auto& [path, p] = all[dice_.below(all.size())];
    // Up to 8 pixels of scatter on each axis, so taps also land off the exact point, as a finger's
    // would.
    tapAt(p + engine::Vector2(float(dice_.between(-8, 8)), float(dice_.between(-8, 8))), path);
  }

  void tapAnywhere() { tapAt(anywhere(), "anywhere"); }

  /// The buttons of the main screen and its panels: help, tip, next, settings and the close controls.
  void pressButton() {
    // Finds buttons by what they can do, not by name: any enabled component that takes clicks
    // counts, so new panels are covered without a change here. An object with two such components
    // is listed twice and is twice as likely to be picked.
    std::vector<std::string> paths;
    for (engine::Component* c : engine::GameObject::FindObjectsOfType<engine::Component>())
      if (dynamic_cast<engine::IPointerClickHandler*>(c) && c->isActiveAndEnabled())
        paths.push_back(c->transform()->Path());
    if (paths.empty()) return tapAnywhere();
    const std::string& path = paths[dice_.below(paths.size())];
    try {
      tapAt(engine::ScriptRunner::ObjectScreenPointIn(world_, path), path);
    } catch (const std::exception&) {
      // Waiting keeps game time moving when the button cannot be reached; Run ends by game time,
      // so a turn that did nothing would bring it no nearer to its end.
      wait(0.1);
    }
  }

  void pressNextIfShown() {
    auto* next = engine::GameObject::FindObjectOfType<Velmora::BtnNext>();
    // The button exists only at times on screen, so this roll falls back to another button and is
    // not lost.
    if (!next || !next->gameObject()->activeInHierarchy()) return pressButton();
    try {
      tapAt(engine::ScriptRunner::ObjectScreenPointIn(world_, next->transform()->Path()), "next-level button");
    } catch (const std::exception&) {
      wait(0.1);
    }
  }

  void drag() {
    auto all = targets();
    engine::Vector2 from = all.empty() ? anywhere() : all[dice_.below(all.size())].second;
    // About half the drags end at a random point and the rest on a target, which may be the one
    // they started from. The chance is drawn even when there are no targets.
    engine::Vector2 to = dice_.chance(0.5) || all.empty() ? anywhere() : all[dice_.below(all.size())].second;
    const double seconds = dice_.between(0.1, 1.2);
    note("drag " + pointText(from) + " to " + pointText(to) + " in " + std::to_string(seconds).substr(0, 4) + " s");
    runner_.Drag(from, to, seconds);
  }

  void hold() {
    auto all = targets();
    engine::Vector2 at = all.empty() ? anywhere() : all[dice_.below(all.size())].second;
    const double seconds = dice_.between(0.2, 2.0);
    note("hold " + pointText(at) + " for " + std::to_string(seconds).substr(0, 4) + " s");
    // Frames run between press and release, so the game sees a finger resting on one spot for the
    // whole time.
    runner_.Down(at);
    runner_.Wait(seconds);
    runner_.Up(at);
  }

  void wait(double seconds) {
    note("wait " + std::to_string(seconds).substr(0, 4) + " s");
    runner_.Wait(seconds);
  }

  void background() {
    const double seconds = dice_.between(0.1, 3.0);
    note("background for " + std::to_string(seconds).substr(0, 4) + " s of frames");
    // Focus goes before the pause and comes back after it, so the two notices nest. Frames still
    // run in between, which lets the watch check the game while it is paused.
    world_.NotifyFocus(false);
    world_.NotifyPause(true);
    runner_.Wait(seconds);
    world_.NotifyPause(false);
    world_.NotifyFocus(true);
  }

  void network() {
    // online_ mirrors the last state set here and starts as true, so the first call always cuts
    // the connection. The state then lasts until this gesture is rolled again.
    online_ = !online_;
    note(online_ ? "network on" : "network off");
    engine::Application::SetInternetReachability(online_ ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                         : engine::NetworkReachability::NotReachable);
  }

  void adBehaviour() {
    std::shared_ptr<sdk::AdNetwork> ads = sdk::StandIns::Network();
    if (!ads) return wait(0.1);
    // A second roll, independent of the one in Act: 35 percent set how a show ends, 15 percent
    // make the next load fail, and the other half rewrite the network's settings.
    const double roll = dice_.unit();
    if (roll < 0.35) {
      const sdk::AdNetwork::Outcome outcomes[] = {sdk::AdNetwork::Outcome::Reward, sdk::AdNetwork::Outcome::CloseEarly,
                                                  sdk::AdNetwork::Outcome::Fail};
      const auto outcome = outcomes[dice_.below(3)];
      note(std::string("ad: the next show ends ") + (outcome == sdk::AdNetwork::Outcome::Reward       ? "watched"
                                                     : outcome == sdk::AdNetwork::Outcome::CloseEarly ? "closed early"
                                                                                                      : "failing"));
      ads->EndShow(outcome);
    } else if (roll < 0.5) {
      note("ad: no fill for the next load");
      ads->FailNextLoad();
    } else {
      sdk::AdNetworkSettings s = ads->settings();
      const sdk::Misbehaviour kinds[] = {sdk::Misbehaviour::None, sdk::Misbehaviour::Never, sdk::Misbehaviour::Twice,
                                         sdk::Misbehaviour::Late};
      s.misbehave = kinds[dice_.below(4)];
      // The settings are a copy of those in force, so choices from an earlier roll must be cleared
      // or they would pile up. Each set then gets one entry with a chance of 0.7 and otherwise
      // stays empty.
      s.misbehaveFormats.clear();
      s.misbehaveStages.clear();
      const sdk::AdFormat formats[] = {sdk::AdFormat::Interstitial, sdk::AdFormat::RewardedVideo,
                                       sdk::AdFormat::Banner};
      if (dice_.chance(0.7)) s.misbehaveFormats.insert(formats[dice_.below(3)]);
      const sdk::AdStage stages[] = {sdk::AdStage::Load, sdk::AdStage::Show, sdk::AdStage::Close, sdk::AdStage::Click};
      if (dice_.chance(0.7)) s.misbehaveStages.insert(stages[dice_.below(4)]);
      s.lateSeconds = dice_.between(0.5, 40);
      // 1.0 is listed twice, so full fill comes up half the time, and 0.0 and 0.5 a quarter each.
      // The two formats draw separately.
      const double fills[] = {0.0, 0.5, 1.0, 1.0};
      s.interstitial.fillRate = fills[dice_.below(4)];
      s.rewardedVideo.fillRate = fills[dice_.below(4)];
      // Each set holds at most one entry here, so its first element is the whole choice. The delay
      // is cut to whole seconds: 39.7 is listed as 39.
      note(std::string("ad: misbehave ") + sdk::ToString(s.misbehave) +
           (s.misbehaveFormats.empty() ? "" : std::string(" ") + sdk::ToString(*s.misbehaveFormats.begin())) +
           (s.misbehaveStages.empty() ? "" : std::string(" ") + sdk::ToString(*s.misbehaveStages.begin())) + ", late " +
           std::to_string(int(s.lateSeconds)) + " s, fill " + std::to_string(s.interstitial.fillRate).substr(0, 3) +
           "/" + std::to_string(s.rewardedVideo.fillRate).substr(0, 3));
      ads->SetSettings(s);
    }
  }

  engine::World& world_;
  engine::ScriptRunner& runner_;
  MonkeyWatch& watch_;
  Dice dice_;
  bool online_ = true;
  int count_ = 0;
  std::deque<std::string> gestures_;
};

}  // namespace

// Must come before Run, which uses watch_ without a null test.
void Monkey::Prepare() {
  engine::Prefs::SetInt("privacyconsent", 1);
  auto* watch = engine::GameObject::Create("Monkey")->AddComponent<MonkeyWatch>();
  // Keeps the watch alive when the game scene is loaded after this; otherwise watch_ would point
  // to a destroyed component.
  engine::DontDestroyOnLoad(watch->gameObject());
  watch_ = watch;
}

int Monkey::Run(const std::function<void(engine::ScriptRunner&)>& addCommands) {
  engine::ScriptRunner runner(world_, backend_);
  if (addCommands) addCommands(runner);
  runner.SetTraceCommands(false);
  // Prepare stores nothing but a MonkeyWatch in watch_, which is what makes this cast valid.
  auto* watch = static_cast<MonkeyWatch*>(watch_);
  Player player(world_, runner, *watch, options_.seed);
  std::string stopped;
  // The conditions are tested between gestures, so a run can pass its time limit by the length of
  // the last one. The limit is compared with the world's clock, not with time since this call.
  try {
    while (world_.time() < options_.seconds && !watch->violation && !engine::Application::isQuitting()) player.Act();
  } catch (const std::exception& e) {
    stopped = e.what();
  }
  // An exception counts as a violation only if the watch has not already found one, whose message
  // and time are kept, and the game is not quitting.
  if (!watch->violation && !stopped.empty() && !engine::Application::isQuitting()) {
    watch->violation = "the player could not act: " + stopped;
    watch->violationAt = world_.time();
  }
  if (watch->violation) {
    // The seed is printed so that the same gestures can be played again.
    std::printf("monkey: seed %llu: violation at %.3f s of game time: %s\n", (unsigned long long)options_.seed,
                watch->violationAt, watch->violation->c_str());
    std::printf("monkey: the last gestures:\n");
    for (const std::string& g : player.gestures()) std::printf("  %s\n", g.c_str());
    std::fflush(stdout);
    return 1;
  }
  // Reached also when the game quit early, so the time printed is the world's clock and may be
  // less than was asked for.
  std::printf(
      "monkey: seed %llu: %.0f s of game time, %d gestures, %d levels passed, %d rewarded requests, "
      "%d interstitial turns, %d bought answers solved: no violation\n",
      (unsigned long long)options_.seed, world_.time(), player.count(), watch->levelsPassed, watch->requests,
      watch->turns, watch->helpsSolved);
  std::fflush(stdout);
  return 0;
}

#endif
