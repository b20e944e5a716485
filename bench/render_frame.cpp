// Software rendering of one 720 × 1280 frame: a background, 59 more sprites and 4 Chinese labels.
// Budget: under 4 ms a frame (a quarter of a 60 Hz frame) on one core, once pictures are rasterised.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Render.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Pictures of the kind the levels use: flat shapes with an outline, written here so the benchmark
// needs no content.
const char* kPictures[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><circle cx="60" cy="60" r="54" fill="#f4b942" stroke="#7a4b00" stroke-width="6"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="140"><rect x="5" y="5" width="90" height="130" rx="14" fill="#5aa9e6" stroke="#1d3557" stroke-width="5"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="100"><path d="M10 90 L70 10 L130 90 Z" fill="#8ac926" stroke="#2b9348" stroke-width="6"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="110" height="110"><rect x="0" y="0" width="110" height="110" fill="#ffffff"/><circle cx="55" cy="55" r="30" fill="#ff595e"/></svg>)",
};
const char* kBackground =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="960"><rect width="640" height="960" fill="#fdf0d5"/><rect y="700" width="640" height="260" fill="#c9ada7"/></svg>)";

// The process id in the name keeps two runs at the same time from writing each other's files. The
// stream is a temporary, so it is flushed and closed at the end of its statement and the picture
// is complete on disk before the caller loads it.
std::string writeTemp(const std::string& name, const char* text) {
  auto path = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << text;
  return path.string();
}

// The library may call this several times to settle on an iteration count, so each call builds its
// own world and writes the same file names again. Only the draws inside the state loop are timed.
void RenderFrame(benchmark::State& state) {
  Debug::SetQuiet(true);
  World world;
  Screen::SetSize(720, 1280);
  GameObject* camObj = GameObject::Create("UI Camera");
  camObj->transform()->SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 4.8f;
  GameObject* canvasObj = GameObject::Create("Canvas", nullptr, true);
  Canvas* canvas = canvasObj->AddComponent<Canvas>();
  canvas->worldCamera = cam;
  canvas->UpdateLayout();

  std::vector<std::string> files;
  // Makes a named child of the canvas, placed and sized but with nothing to show; the caller adds
  // the Image or Text.
  auto ui = [&](const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, canvasObj->transform(), true);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    return go;
  };
  // 640 by 1138 has the proportions of the 720 by 1280 screen: 640 × 1280 / 720 = 1137.8, rounded
  // up.
  files.push_back(writeTemp("bg.svg", kBackground));
  Image* bg = ui("Background", {0, 0}, {640, 1138})->AddComponent<Image>();
  bg->sprite = Sprite::LoadFile(files.back());
  std::vector<std::shared_ptr<Sprite>> pictures;
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    files.push_back(writeTemp("p" + std::to_string(i) + ".svg", kPictures[i]));
    pictures.push_back(Sprite::LoadFile(files.back()));
  }
  // Six columns 104 apart and rows 88 apart; i / 6 is an integer division and gives the row. The
  // last piece, i = 58, is column 4 of row 9: x = -260 + 416 = 156, y = -420 + 792 = 372.
  for (int i = 0; i < 59; ++i) {
    float x = -260 + 104 * float(i % 6), y = -420 + 88 * float(i / 6);
    GameObject* go = ui("Piece" + std::to_string(i), {x, y}, {90, 90});
    Image* img = go->AddComponent<Image>();
    img->sprite = pictures[size_t(i) % pictures.size()];
    img->preserveAspect = true;
    // Nine pieces (0, 7, ... 56) are translucent, so blending is part of the cost.
    if (i % 7 == 0) img->color = Color(1, 1, 1, 0.6f);
    // Six pieces (3, 13, ... 53) are turned, by 60 or 30 degrees: 3 % 4 + 1 = 4 gives 60, 13 % 4 +
    // 1 = 2 gives 30.
    if (i % 10 == 3) go->transform()->SetLocalEulerAngles({0, 0, 15.0f * float(i % 4 + 1)});
  }
  const char* labels[] = {"关卡 12", "把小猫拖到篮子里", "提示", "恭喜过关！下一关"};
  for (int i = 0; i < 4; ++i) {
    Text* t = ui("Label" + std::to_string(i), {0, 480.0f - 60 * float(i)}, {560, 56})->AddComponent<Text>();
    t->text = labels[i];
    t->fontSize = 36;
    t->alignment = TextAnchor::MiddleCenter;
  }
  // The world advances here only; the timed draws all show this same state.
  world.Frames(1);

  OffscreenRenderer out(720, 1280);
  out.Draw(world);  // rasterises pictures and lays out texts once, as the first frame of a level does
  for (auto _ : state) {
    out.Draw(world);
    benchmark::DoNotOptimize(out.At(360, 640));
  }
  // Read after the last draw, so "rasterised" tells whether a warmed-up draw still made textures.
  state.counters["quads"] = out.renderer().stats().quads;
  state.counters["texts"] = out.renderer().stats().texts;
  state.counters["rasterised"] = out.renderer().stats().rasterised;
  for (auto& f : files) std::filesystem::remove(f);
}

}  // namespace

BENCHMARK(RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
