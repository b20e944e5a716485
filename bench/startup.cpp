// Start-up cost: the game's headless start path up to the first frame of level 1 drawn in software.
// tools/startup.sh runs it (and a minimal SDL program for comparison) with VELMORA_T0_US set to the
// wall clock just before exec, so the figure includes loading the executable and its libraries.
//   startup [--resources DIR] [--data-dir DIR] [--scene PATH] [--level-parent PATH] [--max-frames N]
//           [--consent-answered]   (a returning player who answered the privacy panel earlier)
// Prints one line: "startup ms=<exec to drawn> main=.. components=.. scene=.. level=.. frames=N draw=.."
// Levels appear a moment after the scene starts (the loader waits 0.2 s of game time), so frames run
// (as fast as they can: virtual time) until the level parent has a child, then one frame is drawn.
#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/GameStart.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Registry.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/backend/HeadlessBackend.h"
#include "sdk/StandIns.h"


namespace {

// Wall clock in µs: the only clock the shell and this process share.
double nowUs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) * 1e6 + double(tv.tv_usec);
}

struct Options {
  /// Empty: the engine's default ($VELMORA_RESOURCES, else resources/ in the working directory).
  std::string resources;
  std::string dataDir;
  std::string scene = "Scenes/Game";
  std::string levelParent = "Game/UIGameMain/GameMainScene";
  int maxFrames = 600;
  bool consentAnswered = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--consent-answered") {
      o.consentAnswered = true;
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
    std::string v = argv[++i];
    if (a == "--resources") o.resources = v;
    else if (a == "--data-dir") o.dataDir = v;
    else if (a == "--scene") o.scene = v;
    else if (a == "--level-parent") o.levelParent = v;
    else if (a == "--max-frames") o.maxFrames = std::stoi(v);
    else throw std::invalid_argument("unknown option " + a);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const double mainUs = nowUs();
  const char* t0Text = std::getenv("VELMORA_T0_US");
  // Run by hand without the launcher's time: count from main instead.
  const double t0 = t0Text ? std::strtod(t0Text, nullptr) : mainUs;
  auto ms = [t0](double us) { return (us - t0) / 1000.0; };
  try {
    Options o = parse(argc, argv);
    o.dataDir = velmora::bench::StartGame(o.resources, o.dataDir, "velmora-startup");
    // As the panel's answer is stored: the panel then does not show.
    if (o.consentAnswered) engine::Prefs::SetInt("privacyconsent", 1);
    const double componentsUs = nowUs();

    engine::HeadlessBackend backend;
    engine::World world;
    sdk::StandIns::Install({});
    world.SetBackend(&backend);
    std::shared_ptr<engine::Template> scene = engine::Resources::Load<engine::Template>(o.scene);
    if (scene) world.LoadScene(*scene);
    const double sceneUs = nowUs();

    int frames = 0;
    std::string level = "none";
    for (; frames < o.maxFrames; ++frames) {
      engine::GameObject* parent = engine::GameObject::Find(o.levelParent);
      if (parent && parent->transform()->childCount() > 0) {
        level = parent->transform()->GetChild(0)->gameObject()->name();
        break;
      }
      world.Frame(engine::HeadlessBackend::kFrameSeconds);
    }
    const double levelUs = nowUs();
    if (level == "none") {
      std::string roots;
      for (engine::GameObject* r : world.roots()) roots += " " + r->name();
      std::fprintf(stderr, "startup: no level under %s after %d frames; scene roots:%s\n", o.levelParent.c_str(),
                   frames, roots.c_str());
    }

    engine::OffscreenRenderer renderer(engine::Screen::width(), engine::Screen::height());
    renderer.Draw(world);
    const double drawnUs = nowUs();

    std::printf(
        "startup ms=%.2f main=%.2f components=%.2f scene=%.2f level=%.2f frames=%d draw=%.2f level_name=%s scene_name=%s\n",
        ms(drawnUs), ms(mainUs), ms(componentsUs), ms(sceneUs), ms(levelUs), frames, ms(drawnUs), level.c_str(),
        scene ? o.scene.c_str() : "missing");
    std::fflush(stdout);
    world.SetBackend(nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup: %s\n", e.what());
    return 1;
  }
  return 0;
}
