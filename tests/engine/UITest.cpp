// UI components: canvas order, template fields, button click lists, images, sprites, animation, particles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/UI.h"
#include "engine/Registry.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "tests/support/Files.h"

using namespace engine;
namespace fs = std::filesystem;
using velmora::test::WriteFile;

namespace {

// Drives the UI components through a running world and checks what they draw, hit and play. The
// fixture sets a 640 by 960 screen, an empty resource directory and a camera; tests then build
// objects in code or from JSON text through make(). Taps are fed in as a press and a release with
// a frame after each, while the animation and particle tests move time with world.Advance(). The
// clue components give template click lists registered methods to name, and their counters show
// which call arrived and how often.
struct UiClue : Component {
  int runs = 0;
  void RunAnimation() { ++runs; }
};
// Abstract, so an object can only carry a derived type. A click entry that names this type has to
// find the derived component and reach Reveal() by virtual dispatch.
struct UiClueBase : Component {
  int reveals = 0;
  virtual void Reveal() = 0;
};
struct UiClueDerived : UiClueBase {
  void Reveal() override { reveals += 10; }
};

// The registry is global while SetUp calls this before every test, so the flag limits registration
// to once per process. Finalize() comes after the last Add.
void registerUiTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineComponents();
  Registry& r = Registry::Global();
  r.Add<UiClue>("UiClue").Method("RunAnimation", &UiClue::RunAnimation);
  r.Add<UiClueBase>("UiClueBase").Method("Reveal", &UiClueBase::Reveal);
  // Registers no method of its own. The Base link is what ties it to Reveal, which is registered
  // on UiClueBase.
  r.Add<UiClueDerived>("UiClueDerived").Base<UiClueBase>();
  r.Finalize();
}

// Builds just the start of a PNG, 33 bytes: the 8-byte signature and one IHDR chunk. There is no
// pixel data, so a test that loads it shows that the size is read from the header alone.
std::string pngHeader(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  // Appends the highest byte first, as PNG requires: 300 is 0x012C and becomes 00 00 01 2C.
  auto be = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
  };
  // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 bytes added below.
  be(13);
  s += "IHDR";
  be(w);
  be(h);
  // The explicit length matters because the literal contains zero bytes; without it the string
  // would end after the second byte.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be(0);  // CRC, not checked for the size
  return s;
}

// The attributes go into the root element verbatim, so a caller decides whether the picture has
// width and height, a viewBox, both or neither.
std::string svg(const std::string& attributes) {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + "><rect/></svg>";
}

class UITest : public ::testing::Test {
 protected:
  // Googletest constructs a new fixture for each test, so the world exists before SetUp creates
  // the camera and is destroyed only after TearDown.
  World world;
  fs::path base;
  Camera* camera = nullptr;

  void SetUp() override {
    registerUiTestTypes();
    Debug::SetQuiet(true);
    // Puts the screen centre at (320, 480), the point that the tap tests aim at.
    Screen::SetSize(640, 960);
    // The process id and the test name keep test processes running side by side from deleting each
    // other's files.
    base = fs::path(::testing::TempDir()) / ("velmora-ui-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base);
    Resources::SetRoot(base.string());
    // Tests use the same relative paths under different roots, so nothing cached under an earlier
    // root may answer for this one.
    Resources::ClearCache();
    // The name matters: the template test finds this camera through "cameraName": "UI Camera".
    GameObject* cam = GameObject::Create("UI Camera");
    cam->transform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
  }
  void TearDown() override { fs::remove_all(base); }

  // The second argument is the source name that error messages carry, and the bad-value test looks
  // for "ui.json" in them. A TemplateError from either parsing or instantiating passes through to
  // the caller.
  GameObject* make(const std::string& json) { return Instantiate(*Template::FromText(json, "ui.json")); }
  // Returns a marker when nothing is thrown, so a template that wrongly loads fails the text
  // search with a readable trace. Exceptions of other types are not caught here and fail the test.
  std::string errorOf(const std::string& json) {
    try {
      make(json);
    } catch (const TemplateError& e) {
      return e.what();
    }
    return "(no error)";
  }
  // Takes a path relative to the object, such as "Nested/InNested". A missing path gives null, and
  // callers chain straight on, so the path has to match the template.
  static GameObject* child(GameObject* go, const std::string& path) {
    Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  Canvas* canvas(const std::string& name, int order = 0) {
    auto* c = GameObject::Create(name, nullptr, true)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  static GameObject* image(const std::string& name, GameObject* parent, Vector2 size = {100, 100}) {
    // The last argument is true for objects that are placed by rectangle; the next line depends on
    // rectTransform() being there.
    GameObject* go = GameObject::Create(name, parent->transform(), true);
    go->rectTransform()->SetSizeDelta(size);
    go->AddComponent<Image>();
    return go;
  }
  // Press and release use the same pointer id and fall in separate frames, so one tap also moves
  // the world on by 2/60 s.
  void tap(Vector2 screen) {
    Input::FeedPointerDown(1, screen);
    world.Frame(1 / 60.0f);
    Input::FeedPointerUp(1, screen);
    world.Frame(1 / 60.0f);
  }
};

std::vector<std::string> names(const std::vector<Graphic*>& gs) {
  std::vector<std::string> out;
  for (Graphic* g : gs) out.push_back(g->name());
  return out;
}

TEST_F(UITest, CanvasesDrawBySortingOrderAndGraphicsDepthFirst) {
  // Created before Main but expected to draw after it, so a list in creation order would fail.
  Canvas* top = canvas("Top", 5);
  Canvas* main = canvas("Main", 0);
  GameObject* panel = image("Panel", main->gameObject());
  image("Icon", panel);
  GameObject* hidden = image("Hidden", panel);
  hidden->SetActive(false);
  image("Off", panel)->GetComponent<Image>()->SetEnabled(false);
  GameObject* nested = GameObject::Create("Nested", panel->transform(), true);
  nested->AddComponent<Canvas>()->sortingOrder = 99;  // drawn inline: only root canvases sort
  image("InNested", nested);
  GameObject* label = GameObject::Create("Label", main->transform(), true);
  label->AddComponent<Text>();
  image("Badge", top->gameObject());

  // Two, not three: the nested canvas is left out although its order of 99 is the highest.
  auto roots = Canvas::RootCanvasesInDrawOrder();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], main);
  EXPECT_EQ(roots[1], top);
  // Hidden is missing because its object is inactive, and Off because its Image is disabled.
  // InNested appears at its place in the tree, before Label.
  EXPECT_EQ(names(main->GraphicsInDrawOrder()), (std::vector<std::string>{"Panel", "Icon", "InNested", "Label"}));
  // canvas() gives the nearest canvas above the graphic, while rootCanvas() climbs to the
  // outermost one.
  EXPECT_EQ(child(panel, "Nested/InNested")->GetComponent<Image>()->canvas(), nested->GetComponent<Canvas>());
  EXPECT_EQ(nested->GetComponent<Canvas>()->rootCanvas(), main);
}

TEST_F(UITest, HigherSortingOrderTakesTheTap) {
  struct Tapped : Component, IPointerClickHandler {
    int taps = 0;
    void OnPointerClick(PointerEventData&) override { ++taps; }
  };
  Canvas* over = canvas("Over", 1);
  Canvas* under = canvas("Under", 0);
  auto* a = image("A", over->gameObject())->AddComponent<Tapped>();
  auto* b = image("B", under->gameObject())->AddComponent<Tapped>();
  // Both images have the same size and placement on their canvases, so only the sorting order
  // decides which one gets the tap.
  tap({320, 480});
  EXPECT_EQ(a->taps, 1);
  EXPECT_EQ(b->taps, 0);
  // Below Under's 0, so the order flips. The change has to take effect on existing canvases, not
  // only when one is created.
  over->sortingOrder = -1;
  tap({320, 480});
  EXPECT_EQ(b->taps, 1);
}

TEST_F(UITest, GraphicsDefaultsAndMasksAbove) {
  Canvas* c = canvas("Canvas");
  GameObject* outer = image("Outer", c->gameObject());
  Mask* m1 = outer->AddComponent<Mask>();
  GameObject* inner = image("Inner", outer);
  Mask* m2 = inner->AddComponent<Mask>();
  GameObject* leaf = image("Leaf", inner);
  // The list runs from the nearest mask outwards, so the order of m2 and m1 is part of the check.
  EXPECT_EQ(leaf->GetComponent<Image>()->ClippingMasks(), (std::vector<Mask*>{m2, m1}));
  EXPECT_EQ(inner->GetComponent<Image>()->ClippingMasks(), (std::vector<Mask*>{m1})) << "its own mask does not clip it";
  m2->SetEnabled(false);
  EXPECT_EQ(leaf->GetComponent<Image>()->ClippingMasks(), (std::vector<Mask*>{m1}));

  // Built on the stack without a game object, which is enough to read the default field values.
  Text t;
  Image i;
  EXPECT_FALSE(t.raycastTarget);
  EXPECT_TRUE(i.raycastTarget);
  EXPECT_EQ(i.color, Color::white());
}

TEST_F(UITest, TemplateFieldsReadByName) {
  // Has to be written before make(), because the sprite is resolved while the template is
  // instantiated. Templates name it without its extension.
  WriteFile(base / "Pics" / "piece.svg", svg("width=\"120\" height=\"80\""));
  // Covers the alternative spellings as well: a colour as an array or as a hex string, and an
  // alignment by name or by number.
  GameObject* root = make(R"({"name": "Canvas", "rect": {},
    "components": [{"type": "Canvas", "cameraName": "UI Camera", "sortingOrder": 3, "renderMode": "WorldSpace"}],
    "children": [
      {"name": "Fill", "components": [{"type": "Image", "sprite": "Pics/piece", "color": [1, 0.5, 0, 0.5],
        "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25,
        "fillClockwise": false, "preserveAspect": true, "raycastTarget": false},
        {"type": "Mask", "showMaskGraphic": false}]},
      {"name": "Label", "components": [{"type": "Text", "text": "答案", "fontSize": 40, "alignment": "MiddleCenter",
        "lineSpacing": 1.5, "color": "#FF000080"}]},
      {"name": "Corner", "components": [{"type": "Text", "alignment": 8}]}]})");
  auto* canvasC = root->GetComponent<Canvas>();
  EXPECT_EQ(canvasC->cameraName, "UI Camera");
  EXPECT_EQ(canvasC->sortingOrder, 3);
  EXPECT_EQ(canvasC->renderMode, Canvas::RenderMode::WorldSpace);
  EXPECT_EQ(canvasC->camera(), camera);

  auto* img = child(root, "Fill")->GetComponent<Image>();
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(img->sprite->width(), 120);
  EXPECT_EQ(img->sprite->resourcePath(), "Pics/piece");
  EXPECT_EQ(img->color, Color(1, 0.5f, 0, 0.5f));
  EXPECT_EQ(img->type, Image::Type::Filled);
  EXPECT_EQ(img->fillMethod, Image::FillMethod::Radial360);
  EXPECT_EQ(img->fillOrigin, 2);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
  EXPECT_FALSE(img->fillClockwise);
  EXPECT_TRUE(img->preserveAspect);
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_FALSE(child(root, "Fill")->GetComponent<Mask>()->showMaskGraphic);

  auto* text = child(root, "Label")->GetComponent<Text>();
  EXPECT_EQ(text->text, "答案");
  EXPECT_EQ(text->fontSize, 40);
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(text->lineSpacing, 1.5f);
  // The hex alpha 80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(text->color.a, 0.5f, 0.01f);
  // Enum numbers count from zero, so 8 is the ninth and last anchor, LowerRight.
  EXPECT_EQ(child(root, "Corner")->GetComponent<Text>()->alignment, TextAnchor::LowerRight);
}

TEST_F(UITest, BadUiFieldValuesAreNamedErrors) {
  // Each string in parts must occur somewhere in the message; their order and the wording between
  // them are left free.
  struct Case {
    const char* json;
    std::vector<std::string> parts;
  };
  // The first case asks for the most: source, object, field, an accepted name and the rejected
  // value in quotes. Several click entries target ".." from a root object, yet the message must
  // still name the bad component, method or key.
  const Case cases[] = {
      {R"({"name": "T", "components": [{"type": "Text", "alignment": "Centre"}]})",
       {"ui.json", "T", "alignment", "MiddleCenter", "\"Centre\""}},
      {R"({"name": "I", "components": [{"type": "Image", "imageType": 7}]})", {"imageType", "Simple, Filled"}},
      {R"({"name": "I", "components": [{"type": "Image", "sprite": "Pics/none"}]})", {"sprite", "Pics/none"}},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [{"target": "..", "component": "UiClue",
         "method": "Run"}]}]})",
       {"onClick[0]", "UiClue", "\"Run\""}},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [{"target": "..", "component": "Nope",
         "method": "Run"}]}]})",
       {"onClick[0]", "unknown component type \"Nope\""}},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [{"target": "..", "component": "UiClue",
         "method": "RunAnimation", "when": 1}]}]})",
       {"onClick[0].when", "unknown key"}},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [{"target": "Missing", "component": "UiClue",
         "method": "RunAnimation"}]}]})",
       {"Missing"}},
      {R"({"name": "A", "components": [{"type": "Animation", "clips": [{"name": "Click", "fps": 0}]}]})",
       {"clips[0]", "fps"}},
  };
  for (const Case& c : cases) {
    std::string e = errorOf(c.json);
    // Prints the whole message beside any part that was not found.
    SCOPED_TRACE(e);
    for (const std::string& part : c.parts) EXPECT_NE(e.find(part), std::string::npos) << part;
  }
}

TEST_F(UITest, ButtonRunsItsTemplateClickListThenCodeListeners) {
  GameObject* root = make(R"({"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Clue", "components": [{"type": "UiClue"}]},
      {"name": "Other", "components": [{"type": "UiClueDerived"}]},
      {"name": "Btn", "rect": {"size": [200, 100]}, "components": [
        {"type": "Image"},
        {"type": "Button", "onClick": [
          {"target": "../Clue", "component": "UiClue", "method": "RunAnimation"},
          {"target": "../Other", "component": "UiClueBase", "method": "Reveal"}]}]}]})");
  auto* clue = child(root, "Clue")->GetComponent<UiClue>();
  auto* other = child(root, "Other")->GetComponent<UiClueDerived>();
  auto* button = child(root, "Btn")->GetComponent<Button>();
  std::vector<std::string> order;
  // The text records clue->runs at the moment of the call, so "runs=1" proves that the template's
  // calls had already run. It reads clue, so it has to be removed before Clue is destroyed below.
  button->onClick.AddListener([&] { order.push_back("listener runs=" + std::to_string(clue->runs)); });

  tap({320, 480});
  EXPECT_EQ(clue->runs, 1);
  EXPECT_EQ(other->reveals, 10) << "an entry naming the base reaches the derived component";
  EXPECT_EQ(order, (std::vector<std::string>{"listener runs=1"}));

  // The button is centred on x = 320 and reaches to 420, so 421 misses it.
  tap({320 + 101, 480});  // just outside the 200 px wide button
  EXPECT_EQ(clue->runs, 1);

  button->interactable = false;
  tap({320, 480});
  EXPECT_EQ(clue->runs, 1);

  button->interactable = true;
  button->onClick.RemoveAllListeners();
  tap({320, 480});
  EXPECT_EQ(clue->runs, 2) << "template calls stay";
  EXPECT_EQ(order.size(), 1u);

  // A target destroyed later is skipped with a log line; the rest still run.
  std::vector<std::string> lines;
  // Set before the target is destroyed so that everything logged from then on is counted. The hook
  // holds a reference to the local vector and must be cleared before the test returns.
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  Destroy(child(root, "Clue"));
  // Destroy() is deferred, so a frame has to pass before the target is really gone.
  world.Frame(1 / 60.0f);
  tap({320, 480});
  Debug::SetHook(nullptr);
  // Three taps got through to the list, the first, the one after the listeners were removed and
  // this last one, at 10 each.
  EXPECT_EQ(other->reveals, 30);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("RunAnimation"), std::string::npos);
}

TEST_F(UITest, NativeSizeAndAspectKeptDrawRect) {
  Canvas* c = canvas("Canvas");
  auto* img = image("Pic", c->gameObject())->GetComponent<Image>();
  // The rectangle is relative to the pivot: with a 100 by 100 size and a centred pivot it starts
  // at -50, -50.
  EXPECT_EQ(img->DrawRect(), (Rect{-50, -50, 100, 100}));
  img->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vector2{100, 100}));

  struct Case {
    Vector2 spriteSize, pivot;
    Rect expected;
  };
  // The sprite is scaled by the smaller of the two ratios. For 200x100 in a 100x100 box that is
  // 0.5, giving 100x50, and a centred pivot places it at -50, -25.
  const Case cases[] = {
      {{200, 100}, {0.5f, 0.5f}, {-50, -25, 100, 50}},    // wide: full width, centred
      {{50, 200}, {0.5f, 0.5f}, {-12.5f, -50, 25, 100}},  // tall: full height, centred
      {{200, 100}, {0, 0}, {0, 0, 100, 50}},              // placed by the pivot
      {{100, 100}, {0.5f, 0.5f}, {-50, -50, 100, 100}},
  };
  for (const Case& k : cases) {
    img->sprite = Sprite::Create(k.spriteSize.x, k.spriteSize.y);
    img->rectTransform()->SetPivot(k.pivot);
    img->preserveAspect = true;
    EXPECT_EQ(img->DrawRect(), k.expected) << k.spriteSize.x << "x" << k.spriteSize.y;
    img->preserveAspect = false;
    EXPECT_EQ(img->DrawRect(), img->rectTransform()->rect());
  }
  // With anchors spread to the parent's corners, sizeDelta is an offset from the parent's size.
  // The native size must therefore show in rect(), not in sizeDelta.
  img->rectTransform()->SetAnchorMin({0, 0});
  img->rectTransform()->SetAnchorMax({1, 1});
  img->sprite = Sprite::Create(64, 32);
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{64, 32}));
  img->fillAmount = 1.7f;
  EXPECT_EQ(img->clampedFillAmount(), 1.0f);
}

TEST_F(UITest, SpriteSizeComesFromTheFile) {
  struct Case {
    const char* file;
    std::string bytes;
    float w, h;
  };
  // Width and height win over a viewBox, as in c.svg. Percentages give no size, so e.svg falls
  // back to the viewBox, whose numbers may be split by commas or spaces. In f.svg, stroke-width
  // must not be mistaken for width.
  const Case cases[] = {
      {"a.png", pngHeader(300, 150), 300, 150},
      {"b.svg", svg("width=\"120\" height=\"80.5\""), 120, 80.5f},
      {"c.svg", svg("width=\"64px\" height=\"32px\" viewBox=\"0 0 1 1\""), 64, 32},
      {"d.svg", svg("viewBox=\"0,0,200,100\""), 200, 100},
      {"e.svg", svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 30 40\""), 30, 40},
      {"f.svg", svg("stroke-width=\"3\" viewBox=\"0 0 30 40\""), 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(base / "Pics" / c.file, c.bytes);
    // Resource paths carry no extension: "a.png" is loaded as "Pics/a".
    std::string path = std::string("Pics/") + std::string(c.file).substr(0, 1);
    auto s = Resources::Load<Sprite>(path);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->width(), c.w);
    EXPECT_FLOAT_EQ(s->height(), c.h);
    EXPECT_EQ(s->kind(), std::string(c.file).ends_with(".png") ? Sprite::Kind::Png : Sprite::Kind::Svg);
    EXPECT_EQ(s->bytes().size(), c.bytes.size());
    // Skips the five characters of "Pics/", leaving the bare file name.
    EXPECT_EQ(s->name(), path.substr(5));
  }
  // A missing file gives null, whereas a file that exists but cannot be read as a sprite throws,
  // as the next test shows.
  EXPECT_EQ(Resources::Load<Sprite>("Pics/none"), nullptr);
}

TEST_F(UITest, BrokenSpriteFilesAreErrorsNamingTheFile) {
  WriteFile(base / "Pics" / "bad.png", "GIF89a not a png at all");
  // Has neither width and height nor a viewBox, so no size can be derived.
  WriteFile(base / "Pics" / "nosize.svg", svg("fill=\"red\""));
  for (const char* path : {"Pics/bad", "Pics/nosize"}) {
    try {
      Resources::Load<Sprite>(path);
      // Records the failure without leaving the loop, so the second path is still tried.
      ADD_FAILURE() << path << " loaded";
    } catch (const ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

TEST_F(UITest, AnimationPlaysFramesOntoTheImage) {
  for (int i = 0; i < 3; ++i)
    WriteFile(base / "Fx" / ("click" + std::to_string(i) + ".svg"), svg("viewBox=\"0 0 8 8\""));
  // With playAutomatically off, the Image stays empty until Play() is called.
  GameObject* fx = make(R"({"name": "Fx", "rect": {}, "components": [{"type": "Image"},
    {"type": "Animation", "playAutomatically": false, "clip": "Click", "clips": [
      {"name": "Click", "frames": ["Fx/click0", "Fx/click1", "Fx/click2"], "fps": 10},
      {"name": "Spin", "frames": ["Fx/click2", "Fx/click0"], "fps": 10, "loop": true}]}]})");
  auto* anim = fx->GetComponent<Animation>();
  auto* img = fx->GetComponent<Image>();
  auto frame = [&] { return img->sprite ? img->sprite->name() : std::string("none"); };
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(frame(), "none");

  ASSERT_TRUE(anim->Play("Click"));
  EXPECT_TRUE(anim->IsPlaying("Click"));
  EXPECT_FALSE(anim->IsPlaying("Spin"));
  // The first frame is set by Play() itself, before any time has passed.
  EXPECT_EQ(frame(), "click0");
  // At 10 fps, 0.15 s is one and a half frames, which shows the frame with index 1.
  world.Advance(0.15f);
  EXPECT_EQ(frame(), "click1");
  world.Advance(0.2f);  // 0.35 s > 3 frames at 10 fps
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(frame(), "click2") << "a finished clip keeps its last frame";

  ASSERT_TRUE(anim->Play("Spin"));
  // Five full rounds of the two-frame clip, so only looping can keep it playing.
  world.Advance(1.0f);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());

  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("Click")) << "Play() plays the default clip";
  // Deactivating the object ends playback even in the middle of a clip.
  fx->SetActive(false);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(UITest, AnimationPlaysAutomaticallyWhenEnabled) {
  WriteFile(base / "Fx" / "a.svg", svg("viewBox=\"0 0 8 8\""));
  // Names neither a default clip nor playAutomatically, so the only clip has to start by default.
  // There is no Image either, and playback must manage without one.
  GameObject* fx = make(R"({"name": "Fx", "components": [
    {"type": "Animation", "clips": [{"name": "Only", "frames": ["Fx/a"], "fps": 4}]}]})");
  auto* anim = fx->GetComponent<Animation>();
  EXPECT_TRUE(anim->IsPlaying("Only"));
  // One frame at 4 fps lasts 0.25 s, so the clip is over by 0.3 s.
  world.Advance(0.3f);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(UITest, ParticleBurstLivesItsLifetimeThenStops) {
  GameObject* go = make(R"({"name": "Burst", "components": [{"type": "ParticleSystem", "duration": 0.5,
    "burstCount": 12, "startLifetime": 1, "startSpeed": 2, "loop": false}]})");
  auto* ps = go->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  // The burst is already there right after instantiation, before any frame has run.
  EXPECT_EQ(ps->particleCount(), 12);
  // Emission ends at 0.5 s while the particles live to 1 s. At speed 2 they have travelled about
  // 1.2 by now, well over the 0.5 asked for below.
  world.Advance(0.6f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "its particles are still alive";
  EXPECT_GT(Vector3::Distance(ps->particles()[0].position, go->transform()->position()), 0.5f);
  world.Advance(0.5f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());

  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  // Unlike running out of duration, an explicit Stop() ends isPlaying() at once, even with
  // particles still alive.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 12) << "stopping lets live particles finish";
  // This form also removes the live particles.
  ps->Stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(UITest, LoopingParticlesBurstEveryCycleAndPlayTheirChildren) {
  // Sparks has playOnAwake off, so it can only have been started by its parent's Play().
  GameObject* go = make(R"({"name": "Fx", "components": [{"type": "ParticleSystem", "duration": 0.5, "loop": true,
    "burstCount": 3, "startLifetime": 0.2, "playOnAwake": false}],
    "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false, "burstCount": 2}]}]})");
  auto* ps = go->GetComponent<ParticleSystem>();
  auto* sparks = child(go, "Sparks")->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  EXPECT_TRUE(sparks->isPlaying());
  // The first burst died at 0.2 s and the next is not due until 0.5 s, so this falls in the gap.
  world.Advance(0.4f);
  EXPECT_EQ(ps->particleCount(), 0);
  world.Advance(0.2f);  // a new cycle began at 0.5 s
  EXPECT_EQ(ps->particleCount(), 3);
  world.Advance(3.0f);
  EXPECT_TRUE(ps->isPlaying());
  ps->Clear();
  EXPECT_EQ(sparks->particleCount(), 0);
}

TEST_F(UITest, ParticlesAreReproducible) {
  auto run = [&] {
    GameObject* go = GameObject::Create("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->gravity = 1;
    ps->randomSeed = 42;
    // Particle systems play on awake by default, so this one started inside AddComponent, before
    // the seed and gravity were set. Stopping and clearing makes Play() begin again with them.
    ps->Stop(false, true);
    ps->Play();
    // Moves this one system forward without running a world frame.
    ps->Simulate(0.3f);
    Vector3 p = ps->particles()[5].position;
    Destroy(go);
    return p;
  };
  // Compares exactly, with no tolerance: the same seed and step must give the same position.
  EXPECT_EQ(run(), run());
}

}  // namespace
