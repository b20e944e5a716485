// Autoplay: the levels played in order by their shipped solutions, through the game's real flow.
#include "app/Autoplay.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/Value.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"

#ifdef VELMORA_HAS_GAME_LAYER
#include "data/DataManager.h"
#include "data/LevelName.h"
#endif

namespace {

// Where the game scene keeps what a player looks at.
constexpr const char* kLevels = "Game/UIGameMain/GameMainScene";
constexpr const char* kLabel = "Game/UIGameMain/TopBar/TxtLevel";
constexpr const char* kRightMark = "Game/UIGameMain/TipCorrect";
constexpr const char* kPassView = "Game/UIGameMain/PassView";
constexpr const char* kNext = "Game/UIGameMain/PassView/BtnNext";
constexpr const char* kHelp = "Game/UIGameMain/BottomBar/BtnHelp";
constexpr const char* kUICamera = "UI Camera";
// Solutions give their pixel points on the 640 × 960 design screen.
constexpr float kDesignWidth = 640, kDesignHeight = 960;

// Game-time limits: generous next to what a level takes, so a stuck run ends instead of hanging.
constexpr double kLoadSeconds = 10;
constexpr double kSolveSeconds = 20;
constexpr double kHelpSeconds = 40;  // the rewarded video runs 15 s before its answer comes
constexpr double kPassSeconds = 30;  // pass decision, interstitial turn and the pass view's staging
constexpr double kInterstitialNudge = 12;
// The solved screen is taken once the level's reveal has settled, before the pass view covers it.
constexpr double kSolvedShotDelay = 1.2;
// The next-level button pops in; a press while it grows would still count, but a player waits.
constexpr double kNextSettle = 0.8;

/// A design-screen point (origin top left) through the UI camera as it is fitted now: the same spot of
/// the design on a screen of any shape.
engine::Vector2 designToScreen(engine::Vector2 topLeft) {
  engine::Camera* camera = engine::Camera::Find(kUICamera);
  if (!camera) return engine::ScriptRunner::FromTopLeft(topLeft);
  return engine::ScriptRunner::FromDesignPoint(topLeft, *camera, {kDesignWidth, kDesignHeight});
}

/// The active object at a path, or nullptr.
engine::GameObject* findActive(const std::string& path) {
  auto slash = path.find('/');
  engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
  if (!root || slash == std::string::npos) return root;
  engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
  return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
}

std::string labelText() {
  engine::GameObject* go = findActive(kLabel);
  auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "";
}

/// The level instance on screen, or nullptr.
engine::GameObject* levelOnScreen() {
  engine::GameObject* container = findActive(kLevels);
  if (!container || container->transform()->childCount() == 0) return nullptr;
  engine::GameObject* level = container->transform()->GetChild(0)->gameObject();
  return level->IsDestroyPending() ? nullptr : level;
}

#ifdef VELMORA_HAS_GAME_LAYER
/// The level instance on screen when it is level `number` (the player's unwrapped count), as the game's
/// progress store says; nullptr while the game is on another level or its instance is not there yet.
engine::GameObject* levelOnScreen(int number) {
  const Velmora::DataManager* dmg = Velmora::DataManager::Instance();
  if (dmg->LevelNumber() != number) return nullptr;
  engine::GameObject* level = levelOnScreen();
  return level && level->name() == Velmora::LevelName(dmg->LevelIndex() + 1) ? level : nullptr;
}
#else
engine::GameObject* levelOnScreen(int) { return nullptr; }
#endif

/// Watches every frame, whatever command is running: when the level appeared, when its right mark
/// came, and takes the solved screenshot at its moment.
class AutoplayWatch : public engine::Component {
 public:
  engine::HeadlessBackend* backend = nullptr;
  std::string solvedShot;  ///< file to write once solved; "" = none
  engine::GameObject* level = nullptr;
  double loadedAt = -1;
  double solvedAt = -1;
  bool shotTaken = false;

  void Reset(engine::GameObject* current, double now) {
    level = current;
    loadedAt = now;
    solvedAt = -1;
    shotTaken = false;
  }

  void Update() override {
    double now = world()->time();
    if (solvedAt < 0 && findActive(kRightMark)) solvedAt = now;
    if (solvedAt < 0 || shotTaken || solvedShot.empty()) return;
    // Taken late enough for the reveal to show, and at the latest when the pass view arrives.
    if (now - solvedAt >= kSolvedShotDelay || findActive(kPassView)) {
      shotTaken = true;
      std::string why;
      if (!backend->Screenshot(*world(), solvedShot, &why)) std::fprintf(stderr, "autoplay: %s\n", why.c_str());
    }
  }

 private:
  engine::World* world() const { return gameObject()->world(); }
};

/// Runs frames until `done` holds or `seconds` of game time have passed; false on the time-out or
/// when the game quits.
template <class Done>
bool waitFor(engine::ScriptRunner& runner, Done done, double seconds) {
  const double end = runner.world().time() + seconds;
  while (!done()) {
    if (runner.world().time() >= end || runner.stopped() || engine::Application::isQuitting()) return false;
    runner.Frames(1);
  }
  return true;
}

std::string pad(int number, int width) {
  std::string digits = std::to_string(number);
  return std::string(digits.size() < size_t(width) ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

Autoplay::Autoplay(engine::World& world, engine::HeadlessBackend& backend, AutoplayOptions options)
    : world_(world), backend_(backend), options_(std::move(options)) {}

bool Autoplay::ParseRange(const std::string& text, AutoplayOptions& options, std::string& error) {
  auto number = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= 1;
  };
  auto dash = text.find('-');
  int first = 0, last = 0;
  bool ok = dash == std::string::npos ? number(text, first) && number(text, last)
                                      : number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
  if (!ok || first > last) {
    error = "--levels needs A-B or A with whole numbers 1 <= A <= B, not \"" + text + "\"";
    return false;
  }
  options.first = first;
  options.last = last;
  return true;
}

int Autoplay::RotationSize() {
  const std::optional<std::string> text = engine::Resources::LoadText("levels");
  if (!text) return 0;
  try {
    const engine::Value catalogue = engine::ParseJson(*text, "levels");
    const engine::Value* levels = catalogue.isObject() ? catalogue.find("levels") : nullptr;
    return levels && levels->isArray() ? int(levels->size()) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void Autoplay::Prepare() {
  // The privacy panel is answered first: agreed, the services start as they always have.
  engine::Prefs::SetInt("privacyconsent", options_.consent ? 1 : 0);
  // The saved index counts from 0: starting at level 5 is the device of a player who passed four.
  if (options_.first > 1) engine::Prefs::SetInt("currentlevel", options_.first - 1);
}

int Autoplay::Run(const std::function<void(engine::ScriptRunner&)>& addCommands) {
  if (options_.last == 0) options_.last = RotationSize();
  if (options_.last < options_.first) {
    std::printf("autoplay: no levels to play: the catalogue \"levels\" under %s holds none\n",
                engine::Resources::Root().c_str());
    return 1;
  }
  engine::ScriptRunner runner(world_, backend_);
  if (addCommands) addCommands(runner);
  runner.SetPointMapper(designToScreen);
  if (!options_.shotsDir.empty()) std::filesystem::create_directories(options_.shotsDir);

  engine::GameObject* watchObject = engine::GameObject::Create("Autoplay");
  auto* watch = watchObject->AddComponent<AutoplayWatch>();
  watch->backend = &backend_;

  int solved = 0, played = 0;
  double totalSeconds = 0;
  bool stuck = false;
  for (int n = options_.first; n <= options_.last && !stuck; ++n) {
    engine::GameObject* level = nullptr;
    if (!waitFor(
            runner, [&] { return (level = levelOnScreen(n)) != nullptr; }, kLoadSeconds)) {
      std::printf("level %d: not loaded (the screen shows \"%s\"%s)\n", n, labelText().c_str(),
                  levelOnScreen() ? "" : ", no level instance");
      stuck = true;
      break;
    }
    ++played;
    const std::string name = level->name();
    const std::string stem = options_.shotsDir.empty() ? "" : options_.shotsDir + "/" + pad(n, 3) + "-" + name;
    watch->Reset(level, world_.time());
    watch->solvedShot = stem.empty() ? "" : stem + "-solved.png";
    runner.Frames(2);  // the level's first frames: its Start hooks run
    if (!stem.empty()) {
      std::string why;
      if (!backend_.Screenshot(world_, stem + "-start.png", &why)) std::fprintf(stderr, "autoplay: %s\n", why.c_str());
    }

    std::string problem;
    const std::string solution = engine::Resources::Root() + "/Solutions/" + name + ".txt";
    if (!std::filesystem::exists(solution)) {
      problem = "no solution " + solution;
    } else if (!runner.RunFile(solution)) {
      problem = runner.error();
    } else if (!waitFor(
                   runner, [&] { return watch->solvedAt >= 0; }, kSolveSeconds)) {
      problem = "the solution ran to its end and the level is not solved";
    }
    const bool byPlay = problem.empty();
    if (!byPlay) {
      // Passed by the bought answer, so that the levels after it are still played.
      try {
        runner.TapObject(kHelp);
      } catch (const std::exception& e) {
        problem += "; the help button cannot be pressed: " + std::string(e.what());
      }
      if (!waitFor(
              runner, [&] { return watch->solvedAt >= 0; }, kHelpSeconds)) {
        std::printf("level %d (%s): NOT solved: %s; the help answer did not solve it either\n", n, name.c_str(),
                    problem.c_str());
        stuck = true;
        break;
      }
    }
    const double seconds = watch->solvedAt - watch->loadedAt;
    if (byPlay) {
      ++solved;
      totalSeconds += seconds;
      std::printf("level %d (%s): solved in %.1f s\n", n, name.c_str(), seconds);
    } else {
      std::printf("level %d (%s): NOT solved: %s; passed by the help answer\n", n, name.c_str(), problem.c_str());
    }
    std::fflush(stdout);

    // The pass decision comes 1.5 s after the right mark; every third pass an interstitial runs first,
    // which the ad stand-in closes by itself; one that stays up is closed as a player would.
    const double passFrom = world_.time();
    bool nudged = false;
    bool shown = waitFor(
        runner,
        [&] {
          if (!nudged && world_.time() - passFrom > kInterstitialNudge) {
            nudged = true;
            try {
              runner.RunLine("ad close-early interstitial");
            } catch (const std::exception&) {
            }
          }
          return findActive(kNext) != nullptr;
        },
        kPassSeconds);
    if (!shown) {
      std::printf("level %d: the pass view's next-level button did not come\n", n);
      stuck = true;
      break;
    }
    runner.Wait(kNextSettle);
    try {
      runner.TapObject(kNext);
    } catch (const std::exception& e) {
      std::printf("level %d: the next-level button cannot be pressed: %s\n", n, e.what());
      stuck = true;
    }
  }
  if (!stuck) runner.Frames(1);
  engine::Destroy(watchObject);
  std::printf("autoplay: %d of %d levels solved by their solutions (%d played of %d-%d), %.1f s of game time\n", solved,
              options_.last - options_.first + 1, played, options_.first, options_.last, totalSeconds);
  std::fflush(stdout);
  return solved == options_.last - options_.first + 1 ? 0 : 1;
}
