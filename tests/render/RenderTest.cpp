// What the software renderer draws: a fixture scene rendered headless, checked pixel by pixel.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/ParticleSystem.h"
#include "engine/Registry.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/SkeletonGraphic.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Builds small scenes in code, draws them into an offscreen surface and compares single pixels
// with the colours worked out from the geometry. The RenderTest fixture holds one world, camera,
// canvas and renderer: tests add objects with Ui and a component, call Draw, which runs a world
// frame and then renders it, and read pixels back through At in canvas coordinates. Since the
// renderer lives through a whole test, later draws also show what it keeps between frames, such as
// rasters and the last picture. Further tests cover screenshots written as PNG, the viewport
// arithmetic and the choice of font files.
const std::string kFixtures = std::string(VELMORA_SOURCE_DIR) + "/tests/render/fixtures/";

std::shared_ptr<Sprite> fixture(const std::string& name) { return Sprite::LoadFile(kFixtures + name); }

// Channels within a rounding step of each other (blending and filtering round differently).
bool Close(Pixel got, Pixel want, int tolerance) {
  // The channels are promoted to int before the subtraction, so a difference may go below zero and
  // has to be tested both ways.
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  // Alpha is not compared: two pixels of the same colour count as close whatever their alpha is.
  return !(off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b));
}

::testing::AssertionResult Near(Pixel got, Pixel want, int tolerance = 3) {
  if (!Close(got, want, tolerance))
    return ::testing::AssertionFailure() << "pixel (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") wanted (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                         << ")";
  return ::testing::AssertionSuccess();
}

// The same grey as the camera's background in SetUp; a pixel near it is one where nothing was
// drawn.
const Pixel kGrey{128, 128, 128, 255};
const Pixel kBlack{0, 0, 0, 255};
const Pixel kWhite{255, 255, 255, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};

// The game's UI set-up: a 640 × 960 screen, the "UI Camera" (orthographic size 4.8) and a canvas
// seen by it, on a grey background so that black pixels are told apart from nothing drawn.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetQuiet(true);
    Screen::SetSize(640, 960);
    // A data folder of its own: rasters and text blocks kept by other runs are not read back.
    data = std::filesystem::temp_directory_path() / ("velmora-render-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Application::SetPersistentDataPath(data.string());
    GameObject* camObj = GameObject::Create("UI Camera");
    camObj->transform()->SetPosition({0, 0, -10});
    camera = camObj->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
    camera->backgroundColor = Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
    canvas = MakeCanvas("Canvas", 0);
  }

  // Every canvas made here is seen by the same camera, so sortingOrder is what tells which of them
  // lies in front.
  Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name, nullptr, true);
    Canvas* c = go->AddComponent<Canvas>();
    c->worldCamera = camera;
    c->sortingOrder = sortingOrder;
    c->UpdateLayout();
    return c;
  }

  /// A UI object centred at canvas pixel `pos` (origin at the screen centre, y up).
  GameObject* Ui(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
    // Without a parent the object goes on the fixture's canvas. With one, `pos` counts from the
    // parent's centre: a child at y 45 in a panel at y -200 is centred at -155.
    GameObject* go = GameObject::Create(name, (parent ? parent : canvas->gameObject())->transform(), true);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    return go;
  }

  Image* AddImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color color = Color::white()) {
    Image* img = go->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
  }

  Text* AddText(GameObject* go, const std::string& s, int size, TextAnchor align) {
    Text* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->color = Color::white();
    return t;
  }

  // The world frame comes first, so changes a test has just made are taken up before the picture
  // is made. The same renderer serves every call, and its stats() are read after a Draw to learn
  // what that one draw did.
  void Draw() {
    world.Frames(1);
    out.Draw(world);
  }

  /// The output pixel at canvas pixel (x, y) of the 640 × 960 screen.
  Pixel At(float x, float y) const { return out.At(int(320 + x), int(480 - y)); }

  /// Bounding box, in canvas pixels, of the pixels within the box (x0, y0)-(x1, y1) that differ from
  /// the background; `found` false when there are none.
  struct Ink {
    bool found = false;
    // The box starts inside out, so the first lit pixel sets all four sides. While `found` is
    // false these numbers mean nothing, which is why the tests check it before using them.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    std::vector<bool> mask;
  };
  // The upper bounds x1 and y1 are left out, and rows run from the bottom up. Two boxes of equal
  // size give masks of equal length, so masks can be compared directly.
  Ink InkIn(int x0, int y0, int x1, int y1) const {
    Ink ink;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // A wide tolerance: the faintest edge pixels of a glyph are still taken for background and
        // do not widen the box.
        bool lit = !Close(At(float(x), float(y)), kGrey, 24);
        // Pushed before the skip below, so the mask has one entry for every pixel, lit or not, and
        // positions stay aligned.
        ink.mask.push_back(lit);
        if (!lit) continue;
        ink.found = true;
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y);
      }
    return ink;
  }

  void TearDown() override {
    out.renderer().FinishRasters();  // its workers write the folder after a draw
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }

  std::filesystem::path data;
  // Constructed before SetUp runs, since SetUp creates its objects in the current world. As the
  // first member it is also destroyed last, after the renderer that drew it.
  World world;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  OffscreenRenderer out{640, 960};
};

TEST_F(RenderTest, TintedSpriteMultipliesItsColoursAndKeepsItsOrientation) {
  // halves.svg: white left half, blue right half. Tint (1, 0.5, 0): white → orange, blue → black.
  AddImage(Ui("Sprite", {0, 200}, {200, 100}), fixture("halves.svg"), Color(1, 0.5f, 0, 1));
  // The second picture has no tint, so its colours must come out as they are in the file.
  AddImage(Ui("Upright", {0, -200}, {100, 100}), fixture("top-bottom.svg"));
  Draw();
  EXPECT_TRUE(Near(At(-50, 200), Pixel{255, 128, 0, 255}));
  // Blue times a tint without blue is zero in every channel; black rather than grey shows that the
  // half was drawn.
  EXPECT_TRUE(Near(At(50, 200), kBlack));
  EXPECT_TRUE(Near(At(0, 300), kGrey)) << "nothing drawn outside the rectangle";
  // top-bottom.svg has red on top: the engine's y-up must not flip pictures.
  EXPECT_TRUE(Near(At(0, -170), kRed));
  EXPECT_TRUE(Near(At(0, -230), kGreen));
}

// "Under" spans x -100 to 100 and "Over" x -50 to 150, so -80 shows the first alone, 0 both and
// 130 the second alone. Over grey the red channel is half of 255 plus half of 128, about 192.
TEST_F(RenderTest, AlphaBlendsOverWhatIsDrawnBefore) {
  AddImage(Ui("Under", {0, 0}, {200, 200}), fixture("white.svg"), Color(0, 0, 1, 1));
  AddImage(Ui("Over", {50, 0}, {200, 200}), fixture("white.svg"), Color(1, 0, 0, 0.5f));
  Draw();
  EXPECT_TRUE(Near(At(-80, 0), kBlue));
  EXPECT_TRUE(Near(At(0, 0), Pixel{128, 0, 128, 255}));    // half red over blue
  EXPECT_TRUE(Near(At(130, 0), Pixel{192, 64, 64, 255}));  // half red over grey
}

TEST_F(RenderTest, ImageWithoutSpriteIsAPlainRectangleInItsColour) {
  AddImage(Ui("Plain", {0, 0}, {100, 40}), nullptr, Color(0, 1, 0, 1));
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kGreen));
  // The rectangle is 40 high and ends at y 20, so 30 lies just above it.
  EXPECT_TRUE(Near(At(0, 30), kGrey));
}

// One way of filling a square and the quadrants that stay visible. What `origin` means depends on
// the method: in the cases below 0 is the bottom and 2 the top for Radial360, 0 left and 1 right
// for Horizontal, 0 bottom and 1 top for Vertical.
struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  // Which of the four quadrants (lower-left, upper-left, upper-right, lower-right) are shown.
  bool ll, ul, ur, lr;
};
// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsTheFilledPart) {
  const FillCase& c = GetParam();
  Image* dial = AddImage(Ui("Dial", {0, 0}, {200, 200}), fixture("white.svg"), Color(1, 0, 0, 1));
  dial->type = Image::Type::Filled;
  dial->fillMethod = c.method;
  dial->fillOrigin = c.origin;
  dial->fillClockwise = c.clockwise;
  dial->fillAmount = c.amount;
  Draw();
  // Probes sit in the middle of each 100-pixel quadrant, far from the edges where a filled part is
  // blended. Comparing the answer with the expected bool checks hidden quadrants as strictly as
  // shown ones.
  auto shown = [&](float x, float y) { return Close(At(x, y), kRed, 8); };
  EXPECT_EQ(shown(-50, -50), c.ll) << "lower left";
  EXPECT_EQ(shown(-50, 50), c.ul) << "upper left";
  EXPECT_EQ(shown(50, 50), c.ur) << "upper right";
  EXPECT_EQ(shown(50, -50), c.lr) << "lower right";
  EXPECT_TRUE(Near(At(0, 150), kGrey)) << "nothing outside the rectangle";
}

// Three quarters clockwise from the bottom pass lower left, upper left and upper right and stop
// before lower right. Radial180 sweeps half a turn from the middle of the bottom edge, so an
// amount of 0.5 covers 90 degrees, the whole left half. The case name becomes the test name and
// must therefore be letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        // The cool-down dial: from the bottom, clockwise, a quarter is the lower-left quadrant.
        FillCase{"RadialQuarter", Image::FillMethod::Radial360, 0, true, 0.25f, true, false, false, false},
        FillCase{"RadialQuarterAnticlockwise", Image::FillMethod::Radial360, 0, false, 0.25f, false, false, false,
                 true},
        FillCase{"RadialFromTop", Image::FillMethod::Radial360, 2, true, 0.25f, false, false, true, false},
        FillCase{"RadialThreeQuarters", Image::FillMethod::Radial360, 0, true, 0.75f, true, true, true, false},
        FillCase{"RadialEmpty", Image::FillMethod::Radial360, 0, true, 0.0f, false, false, false, false},
        FillCase{"RadialFull", Image::FillMethod::Radial360, 0, true, 1.0f, true, true, true, true},
        FillCase{"HorizontalHalf", Image::FillMethod::Horizontal, 0, true, 0.5f, true, true, false, false},
        FillCase{"HorizontalFromRight", Image::FillMethod::Horizontal, 1, true, 0.5f, false, false, true, true},
        FillCase{"VerticalHalf", Image::FillMethod::Vertical, 0, true, 0.5f, true, false, false, true},
        FillCase{"VerticalFromTop", Image::FillMethod::Vertical, 1, true, 0.5f, false, true, true, false},
        FillCase{"Radial180Half", Image::FillMethod::Radial180, 0, true, 0.5f, true, true, false, false}),
    [](const ::testing::TestParamInfo<FillCase>& i) { return std::string(i.param.name); });

TEST_F(RenderTest, RadialDialEdgeFollowsTheAmount) {
  // At 0.125 from the bottom clockwise the edge runs from the centre to the lower-left corner: below
  // that diagonal is shown, above it is not.
  Image* dial = AddImage(Ui("Dial", {0, 0}, {200, 200}), fixture("white.svg"), Color(1, 0, 0, 1));
  dial->type = Image::Type::Filled;
  // An eighth of the full turn is 45 degrees. Measured from straight down towards the left, the
  // point (-40, -70) is at about 30 degrees and shown, (-70, -40) at about 60 and not.
  dial->fillAmount = 0.125f;
  Draw();
  EXPECT_TRUE(Near(At(-40, -70), kRed, 8));
  EXPECT_TRUE(Near(At(-70, -40), kGrey, 8));
}

// The panel covers x -50 to 50 and y -250 to -150. The child covers y -220 to -180 and the
// grandchild -170 to -140, both far wider than the panel, so the mask has to cut them at the sides
// and the grandchild at the top as well.
TEST_F(RenderTest, MaskClipsItsChildrenToItsRectangle) {
  GameObject* panel = Ui("Panel", {0, -200}, {100, 100});
  AddImage(panel, nullptr, Color(0, 0, 1, 1));
  panel->AddComponent<Mask>();
  GameObject* child = Ui("Child", {0, 0}, {300, 40}, panel);
  AddImage(child, nullptr, Color(1, 0, 0, 1));
  GameObject* grandchild = Ui("Grandchild", {0, 45}, {300, 30}, child);
  AddImage(grandchild, nullptr, Color(0, 1, 0, 1));
  Draw();
  EXPECT_TRUE(Near(At(0, -200), kRed));
  EXPECT_TRUE(Near(At(40, -200), kRed));
  EXPECT_TRUE(Near(At(120, -200), kGrey)) << "child outside the mask";
  EXPECT_TRUE(Near(At(0, -235), kBlue)) << "the mask's own graphic";
  // Between the child's top at -180 and the grandchild's bottom at -170 the panel itself shows
  // through.
  EXPECT_TRUE(Near(At(45, -175), kBlue));
  EXPECT_TRUE(Near(At(-30, -155), kGreen)) << "grandchild inside";
  EXPECT_TRUE(Near(At(-30, -145), kGrey)) << "grandchild above the mask";
  // The drawn object after the masked branch is not clipped.
  AddImage(Ui("After", {200, 0}, {40, 40}), nullptr, Color(0, 1, 0, 1));
  // A second draw with one more object outside the panel: were the clip left set after the masked
  // branch, the object at x 200 would be cut away.
  Draw();
  EXPECT_TRUE(Near(At(200, 0), kGreen));
}

TEST_F(RenderTest, MaskWithoutItsGraphicStillClips) {
  GameObject* panel = Ui("Panel", {0, 0}, {100, 100});
  AddImage(panel, nullptr, Color(0, 0, 1, 1));
  // Hides the panel's own blue but keeps its rectangle as the clip.
  panel->AddComponent<Mask>()->showMaskGraphic = false;
  AddImage(Ui("Child", {0, 0}, {300, 40}, panel), nullptr, Color(1, 0, 0, 1));
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kRed));
  // Inside the mask but above the child, which ends at y 20: blue here would mean that the mask's
  // graphic was drawn after all.
  EXPECT_TRUE(Near(At(0, 40), kGrey));
  // Within the child's 300 pixels of width but past the mask's edge at 50.
  EXPECT_TRUE(Near(At(100, 0), kGrey));
}

TEST_F(RenderTest, AShapedMaskClipsToItsAreaWithRoundedCornersAndCanLeaveWhatIsAboveItUnclipped) {
  // The level container: a 200 x 200 area 20 below the rectangle's centre, corners of 40, nothing
  // clipped above the area (where the level's question sits).
  GameObject* panel = Ui("Panel", {0, 0}, {400, 400});
  auto* mask = panel->AddComponent<Mask>();
  mask->showMaskGraphic = false;
  mask->areaCenter = {0, -20};
  mask->areaSize = {200, 200};
  mask->cornerRadius = 40;
  mask->clipAbove = false;
  AddImage(Ui("Art", {0, 0}, {400, 400}, panel), nullptr, Color(1, 0, 0, 1));
  Draw();
  struct Case {
    const char* what;
    float x, y;
    bool drawn;
  };
  const Case cases[] = {
      {"centre", 0, -20, true},
      {"inside the left edge", -97, -20, true},
      {"outside the left edge", -103, -20, false},
      {"below the area", 0, -123, false},
      {"inside the lower-right curve", 85, -105, true},
      {"in the lower-right corner, outside the curve", 97, -117, false},
      {"in the upper-left corner, outside the curve", -97, 77, false},
      {"above the area", 0, 100, true},
      {"above the area, beside it", 180, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Near(At(c.x, c.y), c.drawn ? kRed : kGrey, 8));
  }
  mask->clipAbove = true;
  Draw();
  EXPECT_TRUE(Near(At(0, 100), kGrey)) << "clipped above too";
  EXPECT_TRUE(Near(At(0, 70), kRed));
}

TEST_F(RenderTest, ChineseLabelDrawsDistinctGlyphsInsideItsRectangle) {
  // Both labels use the same two characters in opposite order and rectangles of one size, so only
  // the place of each glyph can differ.
  AddText(Ui("A", {0, 200}, {300, 80}), "关卡", 48, TextAnchor::MiddleCenter);
  AddText(Ui("B", {0, -200}, {300, 80}), "卡关", 48, TextAnchor::MiddleCenter);
  Draw();
  // Both boxes are 320 by 100 and sit alike around their labels; the masks therefore differ only
  // if the glyphs do.
  Ink a = InkIn(-160, 150, 160, 250), b = InkIn(-160, -250, 160, -150);
  ASSERT_TRUE(a.found);
  ASSERT_TRUE(b.found);
  EXPECT_GT(a.x1 - a.x0, 70) << "two glyphs of 48 pixels";
  EXPECT_NEAR((a.x0 + a.x1) / 2.0, 0, 4) << "centred";
  EXPECT_NEAR((a.y0 + a.y1) / 2.0, 200, 6);
  // A missing glyph would draw the same box for both characters; swapped characters must differ.
  EXPECT_NE(a.mask, b.mask);
  EXPECT_EQ(out.renderer().stats().texts, 2);
}

// The rectangles span y 260 to 340, 60 to 140 and -350 to -50, so "upper" means within 15 pixels
// of 340 and "lower" within 15 of 60. In the third, two glyphs of 40 fit into 100 pixels and a
// third would need 120, which gives four lines.
TEST_F(RenderTest, TextAlignsAndWrapsInsideItsRectangle) {
  AddText(Ui("Left", {0, 300}, {400, 80}), "关卡", 40, TextAnchor::UpperLeft);
  AddText(Ui("Right", {0, 100}, {400, 80}), "关卡", 40, TextAnchor::LowerRight);
  AddText(Ui("Wrap", {0, -200}, {100, 300}), "关卡关卡关卡关卡", 40, TextAnchor::UpperLeft);
  Draw();
  // The searched boxes reach past the rectangles on every side, so ink that ran out of them would
  // be found and move the bounds.
  Ink left = InkIn(-220, 250, 220, 350), right = InkIn(-220, 50, 220, 150), wrap = InkIn(-220, -360, 220, -40);
  ASSERT_TRUE(left.found && right.found && wrap.found);
  EXPECT_NEAR(left.x0, -200, 6);
  EXPECT_GT(left.y1, 325) << "upper";
  EXPECT_NEAR(right.x1, 200, 6);
  EXPECT_LT(right.y0, 75) << "lower";
  EXPECT_LE(wrap.x1, 50) << "no line wider than the rectangle";
  EXPECT_GT(wrap.x1, 0) << "two glyphs a line";
  EXPECT_GT(wrap.y1 - wrap.y0, 3 * 40) << "eight glyphs of 40 in 100 pixels make four lines";
}

// A string-table text of 100 kB in a small box once took seconds and hundreds of MB for one frame,
// and was drawn far below its box.
TEST_F(RenderTest, ALongTextIsLaidOutNoFurtherThanItsBoxShows) {
  std::string longText;
  while (longText.size() < 100 * 1024) longText += "关卡的提示文字 ";
  AddText(Ui("Long", {0, 200}, {400, 100}), longText, 20, TextAnchor::UpperLeft);
  Draw();
  Ink inside = InkIn(-200, 150, 200, 250), below = InkIn(-320, -479, 320, 110);
  EXPECT_TRUE(inside.found);
  EXPECT_FALSE(below.found) << "ink down to y " << below.y0;
}

// A long text scrolled in a masked box is made only for the rows in view; what shows in the box is
// what the whole text shows there.
TEST_F(RenderTest, AScrolledTextShowsInItsBoxWhatTheWholeTextShowsThere) {
  std::string lines;
  for (int i = 1; i <= 50; ++i) lines += "第" + std::to_string(i) + "行：隐私政策的一行文字 privacy\n";
  GameObject* box = Ui("Box", {0, 0}, {400, 200});
  box->AddComponent<Mask>()->showMaskGraphic = false;
  for (float scrolled : {0.0f, 150.0f, 300.0f, 700.0f}) {
    // In the box: 1400 pixels tall, its top at the box's top, moved up by what is scrolled.
    GameObject* inBox = Ui("InBox", {0, 0}, {400, 1400}, box);
    inBox->rectTransform()->SetAnchorMin({0, 1});
    inBox->rectTransform()->SetAnchorMax({1, 1});
    inBox->rectTransform()->SetPivot({0.5f, 1});
    inBox->rectTransform()->SetSizeDelta({0, 1400});
    inBox->rectTransform()->SetAnchoredPosition({0, scrolled});
    AddText(inBox, lines, 20, TextAnchor::UpperLeft);
    Draw();
    std::vector<Pixel> shown;
    for (int y = -99; y < 100; ++y)
      for (int x = -200; x < 200; ++x) shown.push_back(At(float(x), float(y)));
    Destroy(inBox);
    // Unclipped, in a box just tall enough for the rows that show: the whole text as it is laid out.
    GameObject* whole = Ui("Whole", {0, 100 + scrolled - (scrolled + 264) / 2}, {400, scrolled + 264});
    AddText(whole, lines, 20, TextAnchor::UpperLeft);
    Draw();
    std::vector<Pixel> want;
    for (int y = -99; y < 100; ++y)
      for (int x = -200; x < 200; ++x) want.push_back(At(float(x), float(y)));
    Destroy(whole);
    EXPECT_EQ(shown, want) << "scrolled " << scrolled;
    EXPECT_NE(std::count(want.begin(), want.end(), kGrey), ptrdiff_t(want.size())) << "lines show";
  }
}

// Pictures hidden behind something opaque drawn after them (the privacy panel over the level) are not
// rasterised until they can be seen; one that shows anywhere, at a rounded corner or through a
// transparent cover, is.
TEST_F(RenderTest, APictureBehindAnOpaquePanelIsRasterisedOnlyOnceItCanBeSeen) {
  struct Case {
    const char* what;
    Vector2 at;
    bool coverIsPicture;
    float coverAlpha;
    bool rasterised;
  };
  const Case cases[] = {{"behind an opaque box", {0, 0}, false, 1, false},
                        {"behind the panel picture's middle", {0, 0}, true, 1, false},
                        {"at the panel picture's rounded corner", {-240, 330}, true, 1, true},
                        {"behind a box it shows through", {0, 0}, false, 0.9f, true}};
  auto panel = Sprite::LoadFile(std::string(VELMORA_SOURCE_DIR) + "/resources/UI/panel.svg");
  for (const Case& c : cases) {
    GameObject* hidden = Ui("Hidden", c.at, {100, 100});
    AddImage(hidden, fixture("halves.svg"));
    GameObject* cover = Ui("Cover", {0, 0}, {580, 820});
    AddImage(cover, c.coverIsPicture ? panel : nullptr, Color(1, 0, 0, c.coverAlpha));
    OffscreenRenderer fresh(640, 960);
    world.Frames(1);
    fresh.Draw(world);
    EXPECT_EQ(fresh.renderer().stats().rasterised, (c.coverIsPicture ? 1 : 0) + (c.rasterised ? 1 : 0)) << c.what;
    cover->SetActive(false);
    world.Frames(1);
    fresh.Draw(world);
    EXPECT_EQ(fresh.renderer().stats().rasterised, c.rasterised ? 0 : 1) << c.what << ": once the cover goes";
    EXPECT_TRUE(Near(fresh.At(int(320 + c.at.x - 25), int(480 - c.at.y)), kWhite)) << c.what;
    EXPECT_TRUE(Near(fresh.At(int(320 + c.at.x + 25), int(480 - c.at.y)), kBlue)) << c.what;
    fresh.renderer().FinishRasters();
    Destroy(hidden);
    Destroy(cover);
  }
}

TEST_F(RenderTest, ATextBehindAnOpaquePanelIsLaidOutOnlyOnceItCanBeSeen) {
  AddText(Ui("Hint", {0, 0}, {300, 60}), "谁自己会发光", 30, TextAnchor::MiddleCenter);
  GameObject* cover = Ui("Cover", {0, 0}, {400, 200});
  AddImage(cover, nullptr, Color(0.2f, 0.2f, 0.2f, 1));
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 0);
  EXPECT_EQ(out.renderer().stats().texts, 0);
  cover->SetActive(false);
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 1);
  EXPECT_TRUE(InkIn(-160, -40, 160, 40).found);
}

// Pictures below the screen are not rasterised until they come into view.
TEST_F(RenderTest, APictureOutsideTheScreenIsRasterisedOnlyOnceItCanBeSeen) {
  GameObject* below = Ui("Below", {0, -700}, {100, 100});
  AddImage(below, fixture("halves.svg"));
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 0);
  below->rectTransform()->SetAnchoredPosition({0, -400});
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 1);
  EXPECT_TRUE(Near(At(-25, -400), kWhite));
  EXPECT_TRUE(Near(At(25, -400), kBlue));
}

TEST_F(RenderTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
  GameObject* a = Ui("A", {0, 0}, {100, 100});
  AddImage(a, nullptr, Color(1, 0, 0, 1));
  GameObject* b = Ui("B", {0, 0}, {100, 100});
  AddImage(b, nullptr, Color(0, 0, 1, 1));
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kBlue));
  // Children are drawn in sibling order, so as the first sibling B now lies beneath A.
  b->transform()->SetAsFirstSibling();
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kRed));

  // Front is created before Back, and OnMiddle is added after both, so creation order alone would
  // not leave green on top; the sorting orders 5, 0 and -5 have to decide.
  Canvas* front = MakeCanvas("Front", 5);
  Canvas* back = MakeCanvas("Back", -5);
  AddImage(Ui("OnFront", {200, 0}, {50, 50}, front->gameObject()), nullptr, Color(0, 1, 0, 1));
  AddImage(Ui("OnBack", {200, 0}, {50, 50}, back->gameObject()), nullptr, Color(1, 1, 1, 1));
  AddImage(Ui("OnMiddle", {200, 0}, {50, 50}), nullptr, Color(1, 0, 0, 1));
  Draw();
  EXPECT_TRUE(Near(At(200, 0), kGreen));
}

// Three ways of being hidden: an inactive object, an active child of an inactive parent, and a
// disabled component on an active object.
TEST_F(RenderTest, InactiveAndDisabledThingsAreNotDrawn) {
  GameObject* hidden = Ui("Hidden", {0, 0}, {100, 100});
  AddImage(hidden, nullptr, Color(1, 0, 0, 1));
  AddImage(Ui("Child", {200, 0}, {50, 50}, hidden), nullptr, Color(1, 0, 0, 1));
  Image* off = AddImage(Ui("Off", {0, 200}, {100, 100}), nullptr, Color(1, 0, 0, 1));
  hidden->SetActive(false);
  off->SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kGrey));
  EXPECT_TRUE(Near(At(200, 0), kGrey));
  EXPECT_TRUE(Near(At(0, 200), kGrey));
}

TEST_F(RenderTest, WideOutputIsLetterboxedAroundTheDesign) {
  AddImage(Ui("Full", {0, 0}, {640, 960}), nullptr, Color(1, 0, 0, 1));
  world.Frames(1);
  OffscreenRenderer wide(1280, 960);
  wide.Draw(world);
  // The 2:3 design fits 960 high at 640 wide, and the 640 pixels left over are shared as bars of
  // 320 on each side.
  EXPECT_EQ(wide.renderer().viewport(), (Viewport{320, 0, 640, 960}));
  EXPECT_TRUE(Near(wide.At(100, 480), kBlack)) << "bar";
  EXPECT_TRUE(Near(wide.At(1200, 480), kBlack)) << "bar";
  // Read in output pixels, not canvas ones: x 330 is ten pixels inside the viewport's left edge
  // and 950 ten inside its right.
  EXPECT_TRUE(Near(wide.At(330, 480), kRed));
  EXPECT_TRUE(Near(wide.At(950, 10), kRed));
  EXPECT_EQ(Screen::width(), 640) << "a screenshot of another size leaves the screen as it was";
}

TEST_F(RenderTest, DrawShowsTheWorldItIsGivenEvenWhenAnotherIsCurrent) {
  AddImage(Ui("Full", {0, 0}, {640, 960}), nullptr, Color(1, 0, 0, 1));
  world.Frames(1);
  World other;  // current from here on, and empty
  // Called on the renderer directly, with the frame already run above. The other world holds
  // nothing, so the red can come only from the world passed in.
  out.Draw(world);
  EXPECT_TRUE(Near(At(0, 0), kRed));
}

TEST_F(RenderTest, DrawingAtAnotherSizeNeverChangesTheScreenOthersRead) {
  AddImage(Ui("Full", {0, 0}, {640, 960}), nullptr, Color(1, 0, 0, 1));
  world.Frames(1);
  // Screen is shared and locked for readers on other threads: a screenshot of another size must not
  // show them that size, not even while it draws.
  std::atomic<bool> drawing{true};
  std::atomic<int> otherSizesSeen{0};
  // Reads without pause while the main thread draws, and merely counts what it sees; the check is
  // made on the main thread after the join.
  std::thread reader([&] {
    while (drawing)
      if (Screen::width() != 640 || Screen::height() != 960) ++otherSizesSeen;
  });
  OffscreenRenderer small(64, 96);
  // Many draws, so that a size set for a moment during one of them has a fair chance of being
  // caught.
  for (int i = 0; i < 200; ++i) small.Draw(world);
  drawing = false;
  reader.join();
  EXPECT_EQ(otherSizesSeen, 0);
  // 64 by 96 is a tenth of the design in both directions, so (32, 48) is its centre.
  EXPECT_TRUE(Near(small.At(32, 48), kRed)) << "laid out for its own size";
  EXPECT_NEAR(canvas->rectTransform()->rect().width, 640, 0.01) << "and back to the screen's after";
}

// The cases run in order on the same objects and their changes add up. The box is hidden only
// after all changes to it have been tried, as a change to a hidden box would not show, and the
// later cases touch other objects.
TEST_F(RenderTest, AFrameEqualToTheLastIsNotDrawnAndAnyChangeOfWhatIsShownIs) {
  GameObject* box = Ui("Box", {0, 0}, {100, 100});
  Image* img = AddImage(box, nullptr, Color(1, 0, 0, 1));
  Text* label = AddText(Ui("Label", {0, 200}, {300, 60}), "one", 30, TextAnchor::MiddleCenter);
  GameObject* masked = Ui("Panel", {0, -200}, {100, 100});
  Mask* mask = masked->AddComponent<Mask>();
  // Wider than its 100-pixel panel, so that switching the mask off later uncovers pixels that were
  // clipped.
  AddImage(Ui("Inside", {0, 0}, {300, 50}, masked), nullptr, Color(0, 1, 0, 1));
  Draw();
  EXPECT_TRUE(out.renderer().stats().drawn) << "the first frame";
  Draw();
  EXPECT_FALSE(out.renderer().stats().drawn) << "nothing changed";

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"position",
       [&] {
         box->rectTransform()->SetAnchoredPosition({5, 0});
       }},
      {"scale",
       [&] {
         box->transform()->SetLocalScale({1.5f, 1.5f, 1});
       }},
      {"turn",
       [&] {
         box->transform()->SetLocalEulerAngles({0, 0, 30});
       }},
      {"colour", [&] { img->color = Color(0, 0, 1, 1); }},
      {"fade", [&] { img->color.a = 0.5f; }},
      {"fill", [&] { img->type = Image::Type::Filled, img->fillAmount = 0.5f; }},
      {"activity", [&] { box->SetActive(false); }},
      {"text", [&] { label->text = "two"; }},
      {"mask", [&] { mask->SetEnabled(false); }},
      {"a new object",
       [&] {
         AddImage(Ui("New", {100, 100}, {20, 20}), nullptr, Color(1, 1, 1, 1));
       }},
  };
  for (const Case& c : cases) {
    c.change();
    // The first draw must notice the change. The second, with nothing altered since, must be
    // skipped, which shows that the new state became the one compared against.
    Draw();
    EXPECT_TRUE(out.renderer().stats().drawn) << c.what;
    Draw();
    EXPECT_FALSE(out.renderer().stats().drawn) << c.what << ", then still";
  }
  // Nothing in the scene has changed here, so a draw can come only from the forced one.
  out.renderer().Invalidate();
  Draw();
  EXPECT_TRUE(out.renderer().stats().drawn) << "after Invalidate";
}

// A window wider than 2:3 gets bars at the sides: 1920 by 1080 gives a width of 1080 * 2 / 3 = 720
// and bars of 600. A taller one, such as 720 by 1280, is used whole. In tiny windows two thirds of
// a pixel must still come out as a width of 1, not 0.
TEST(FitViewportTest, KeepsTheDesignAspectOrUsesATallWindowWhole) {
  struct Case {
    int w, h;
    Viewport want;
  } cases[] = {
      {640, 960, {0, 0, 640, 960}},   {1280, 960, {320, 0, 640, 960}},
      {720, 1280, {0, 0, 720, 1280}}, {1920, 1080, {600, 0, 720, 1080}},
      {320, 480, {0, 0, 320, 480}},   {1, 1, {0, 0, 1, 1}},
      {3, 1, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitViewport(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST_F(RenderTest, SvgIsRasterisedAtTheSizeShown) {
  // A 10-pixel picture shown 400 pixels wide: a raster of 10 pixels stretched would smear the
  // edge between its halves over tens of pixels; one made at 400 keeps it sharp.
  GameObject* go = Ui("Big", {0, 0}, {400, 400});
  AddImage(go, fixture("halves.svg"));
  Draw();
  // Three pixels to either side of the edge, with a tolerance of 2: even a slightly smeared edge
  // would fail.
  EXPECT_TRUE(Near(At(-3, 0), kWhite, 2));
  EXPECT_TRUE(Near(At(3, 0), kBlue, 2));
  EXPECT_EQ(out.renderer().stats().rasterised, 1);
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 0) << "the raster is kept while the size stays";
  // From 400 to 408 pixels, near enough to go on using the raster it has.
  go->transform()->SetLocalScale({1.02f, 1.02f, 1});
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 0) << "a small change reuses it";
  // To 600 pixels, too far for the old raster in the long run, yet the first frame at the new size
  // must not make another.
  go->transform()->SetLocalScale({1.5f, 1.5f, 1});
  Draw();
  EXPECT_EQ(out.renderer().stats().rasterised, 0) << "while the size changes, the raster it has is drawn scaled";
  // Once the size holds, a raster of it is made on the workers and shown when ready.
  int made = 0;
  // The raster arrives from another thread at no fixed frame, so draws are repeated until one
  // reports it, for about two seconds at most. Summing the counts also catches a frame that brings
  // more than one.
  for (int i = 0; i < 400 && made == 0; ++i) {
    Draw();
    made += out.renderer().stats().rasterised;
    if (made == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(made, 1) << "at rest, a raster of the size shown";
  Draw();
  // The same narrow probes again, now on the raster made for the larger size.
  EXPECT_TRUE(Near(At(-3, 0), kWhite, 2));
  EXPECT_TRUE(Near(At(3, 0), kBlue, 2));
}

TEST_F(RenderTest, RotatedSpriteIsDrawnTurned) {
  // top-bottom.svg turned 90° anticlockwise: its red top now faces left.
  GameObject* go = Ui("Turned", {0, 0}, {200, 200});
  AddImage(go, fixture("top-bottom.svg"));
  // A positive angle about z turns anticlockwise: a point 60 above the centre moves to 60 left of
  // it.
  go->transform()->SetLocalEulerAngles({0, 0, 90});
  Draw();
  EXPECT_TRUE(Near(At(-60, 0), kRed, 8));
  EXPECT_TRUE(Near(At(60, 0), kGreen, 8));
}

TEST_F(RenderTest, PngIsDrawnAndScreenshotsAreReadableFiles) {
  // Make a PNG with the renderer itself: a red square on the grey background.
  AddImage(Ui("Red", {0, 0}, {640, 960}), nullptr, Color(1, 0, 0, 1));
  std::string file =
      (std::filesystem::temp_directory_path() / ("velmora-render-" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  world.Frames(1);
  // A tenth of the design size, small but of the same aspect, so the red fills the file from edge
  // to edge.
  ASSERT_TRUE(RenderToPng(world, 64, 96, file, &error)) << error;
  std::shared_ptr<Sprite> png = Sprite::LoadFile(file);
  ASSERT_EQ(png->kind(), Sprite::Kind::Png);
  EXPECT_EQ(png->width(), 64);
  EXPECT_EQ(png->height(), 96);

  Image* img = AddImage(Ui("Png", {0, 0}, {100, 100}), png, Color(1, 1, 1, 1));
  img->transform()->GetComponent<Image>()->color = Color(1, 1, 1, 1);
  // The red square lies under the new picture; left active, it would show red in the centre even
  // if the PNG were not drawn.
  canvas->gameObject()->transform()->Find("Red")->gameObject()->SetActive(false);
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kRed));
  std::filesystem::remove(file);
}

// A screenshot is a still: every picture in it is made at the size shown, not scaled up from the
// raster of an earlier shot while its size moves (a growing speech bubble came out blocky).
TEST_F(RenderTest, AScreenshotShowsEachPictureMadeAtItsSizeWhileItsSizeMoves) {
  GameObject* pic = Ui("Pic", {0, 0}, {40, 24});
  AddImage(pic, fixture("halves.svg"));
  const std::string file =
      (std::filesystem::temp_directory_path() / ("velmora-shot-" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  world.Frames(1);
  // The first shot at 40 by 24 gives a small raster the chance to be kept; the second, ten times
  // as large, must not be drawn from it.
  ASSERT_TRUE(RenderToPng(world, 640, 960, file, &error)) << error;
  pic->rectTransform()->SetSizeDelta({400, 240});
  world.Frames(1);
  ASSERT_TRUE(RenderToPng(world, 640, 960, file, &error)) << error;
  // The reference is a renderer that has seen no earlier frame, so it has no smaller raster to
  // scale up.
  OffscreenRenderer plain(640, 960);
  plain.renderer().SetStraightforward(true);
  plain.Draw(world);
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loaded file may have another pixel layout; after the conversion every pixel is one 32-bit
  // word, which the loop below relies on. The conversion makes a new surface, so the loaded one is
  // freed separately.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  int worst = 0;
  for (int y = 0; y < shot->h; ++y)
    for (int x = 0; x < shot->w; ++x) {
      Pixel p;
      // The pitch counts bytes, so it is divided by 4 to step through rows of 32-bit words.
      SDL_GetRGBA(static_cast<const uint32_t*>(shot->pixels)[size_t(y) * (shot->pitch / 4) + x], shot->format, &p.r,
                  &p.g, &p.b, &p.a);
      Pixel q = plain.At(x, y);
      // Keeps the largest difference of any colour channel in the whole picture, so a single
      // blocky edge is enough to fail.
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  SDL_FreeSurface(shot);
  std::filesystem::remove(file);
  EXPECT_LE(worst, 3);
}

TEST_F(RenderTest, ScreenshotToAnUnwritablePlaceFailsNamingTheFile) {
  std::string error;
  EXPECT_FALSE(RenderToPng(world, 64, 96, "/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
  // The size is refused here, not the place: a picture without width cannot be written anywhere.
  EXPECT_FALSE(RenderToPng(world, 0, 96, "/tmp/empty.png", &error));
}

TEST_F(RenderTest, BrokenPictureIsReportedOnceAndSkipped) {
  // A PNG whose header is fine (so its size is known) but whose pixels are garbage.
  std::string file =
      (std::filesystem::temp_directory_path() / ("velmora-broken-" + std::to_string(::getpid()) + ".png")).string();
  {
    std::ofstream f(file, std::ios::binary);
    const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                  0,    0,   8,   0,   0,    0,    8,    8,    6, 0, 0, 0,  0,   0,   0,   0};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
    f << "this is not image data";
  }
  std::vector<std::string> lines;
  // The hook writes into the local `lines`, so it must be taken out again before that vector goes.
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  // Tinted red on purpose: if a broken picture fell back to the plain rectangle of an image
  // without a sprite, the centre would turn red instead of staying grey.
  AddImage(Ui("Broken", {0, 0}, {100, 100}), Sprite::LoadFile(file), Color(1, 0, 0, 1));
  Draw();
  // The second draw meets the same broken file again and must not report it a second time.
  Draw();
  Debug::SetHook(nullptr);
  EXPECT_TRUE(Near(At(0, 0), kGrey));
  int mentions = 0;
  // Counts the lines that name this file, so other messages logged meanwhile do not matter.
  for (auto& l : lines) mentions += l.find(file) != std::string::npos;
  EXPECT_EQ(mentions, 1);
  std::filesystem::remove(file);
}

TEST_F(RenderTest, ParticlesAreDrawnWhereTheyAre) {
  GameObject* go = Ui("Burst", {100, 100}, {10, 10});
  ParticleSystem* ps = go->AddComponent<ParticleSystem>();
  // Without speed the particles stay at the emitter, where the pixel is read.
  ps->startSpeed = 0;
  // A particle reaches 25 pixels from its centre, so y 125 is its top and the probe at 160 is
  // clear of it.
  ps->startSize = 0.5f;  // 50 canvas pixels
  ps->startColor = Color(0, 1, 0, 1);
  // Far longer than the single frame drawn, so no particle dies before it is looked at.
  ps->startLifetime = 5;
  ps->Stop(true, true);  // it played on creation with the default colour
  ps->Play();
  Draw();
  // Without any particle the colour check below would tell nothing about drawing, so the test
  // stops here.
  ASSERT_GT(ps->particleCount(), 0);
  EXPECT_TRUE(Near(At(100, 100), kGreen, 8));
  EXPECT_TRUE(Near(At(100, 160), kGrey));
}

TEST_F(RenderTest, FrameAnimationShowsItsCurrentFrame) {
  GameObject* go = Ui("Anim", {0, 0}, {100, 100});
  // The image starts without a sprite; what it shows comes from the frames of the clip.
  AddImage(go, nullptr);
  Animation* anim = go->AddComponent<Animation>();
  AnimationClip clip;
  clip.name = "Blink";
  clip.frames = {fixture("white.svg"), fixture("halves.svg")};
  // Each picture lasts a tenth of a second, which is the step taken below.
  clip.fps = 10;
  clip.loop = true;
  anim->clips.push_back(clip);
  anim->Play("Blink");
  Draw();
  // Probed in the right half, where the two pictures differ: white in the first, blue in the
  // second.
  EXPECT_TRUE(Near(At(30, 0), kWhite));
  world.Advance(0.1f);
  // Not through Draw(), which would run another world frame after the step and move the animation
  // on.
  out.Draw(world);
  EXPECT_TRUE(Near(At(30, 0), kBlue));
}

TEST_F(RenderTest, SkeletonDrawsItsSlotsOnTheirBonesInTheCurrentSkin) {
  // The sprites named in the skeleton below are fixtures, so the resource root has to point there
  // before the first draw.
  Resources::SetRoot(kFixtures);
  auto data = SkeletonData::FromText(R"({
    "bones": [ {"name": "root"}, {"name": "head", "parent": "root", "x": 0, "y": 100, "rotation": 90} ],
    "slots": [ {"name": "body", "bone": "root", "attachment": "body", "color": [0, 0, 1, 1]},
               {"name": "face", "bone": "head", "attachment": "face"} ],
    "skins": { "default": { "body": { "body": {"sprite": "white", "width": 100, "height": 100} },
                            "face": { "face": {"sprite": "top-bottom", "width": 80, "height": 80} } },
               "Other": { "face": { "face": {"sprite": "halves", "width": 80, "height": 80} } } } })",
                                     "fixture skeleton");
  // The root bone sits at the object's centre, y -200. The head is 100 higher at -100, and its
  // 80-pixel face covers y -140 to -60, which leaves the probe at -45 outside.
  SkeletonGraphic* sk = Ui("Hero", {0, -200}, {100, 100})->AddComponent<SkeletonGraphic>();
  sk->skeletonDataAsset = data;
  Draw();
  // The skeleton is asked for after a draw, and the steps below use it, so a null pointer ends the
  // test.
  ASSERT_NE(sk->skeleton(), nullptr);
  EXPECT_TRUE(Near(At(0, -200), kBlue)) << "the slot's colour tints its picture";
  // The head bone sits 100 above the root and is turned a quarter anticlockwise: the face's red top
  // faces left.
  EXPECT_TRUE(Near(At(-25, -100), kRed, 8));
  EXPECT_TRUE(Near(At(25, -100), kGreen, 8));
  EXPECT_TRUE(Near(At(0, -45), kGrey)) << "face is 80 wide, turned";

  // "Other" has a face but no body, so this also tests the fallback to the default skin for a slot
  // the current skin lacks.
  ASSERT_TRUE(sk->skeleton()->SetSkin("Other"));
  Draw();
  // halves.svg turned the same way: its white left half is now at the bottom.
  EXPECT_TRUE(Near(At(0, -125), kWhite, 8));
  EXPECT_TRUE(Near(At(0, -75), kBlue, 8));
  EXPECT_TRUE(Near(At(0, -200), kBlue)) << "the body comes from the default skin still";
}

// Reads a PNG back by drawing it full size, pixel for pixel, in a world of its own.
class PngReader {
 public:
  // Shows the file in a temporary world whose screen has the picture's own size, so one picture
  // pixel becomes one output pixel. The drawn pixels stay in `out` after that world is gone, and
  // the file is not needed any more either.
  explicit PngReader(const std::string& file) {
    auto picture = Sprite::LoadFile(file);
    width = int(picture->width());
    height = int(picture->height());
    World view;
    int w = Screen::width(), h = Screen::height();
    // The screen size is shared by all worlds; the old one is kept above and put back at the end.
    Screen::SetSize(width, height);
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    // Half the height at 100 pixels a unit: 960 / 200 is 4.8, as in the fixture.
    cam->orthographicSize = height / 200.0f;
    GameObject* canvasObj = GameObject::Create("Canvas", nullptr, true);
    canvasObj->AddComponent<Canvas>()->worldCamera = cam;
    GameObject* full = GameObject::Create("Png", canvasObj->transform(), true);
    full->rectTransform()->SetSizeDelta({picture->width(), picture->height()});
    full->AddComponent<Image>()->sprite = picture;
    view.Frames(1);
    out = std::make_unique<OffscreenRenderer>(width, height);
    out->Draw(view);
    Screen::SetSize(w, h);
  }
  /// At canvas pixel (x, y) of a 640 × 960 screen.
  Pixel At(float x, float y) const { return out->At(int(320 + x), int(480 - y)); }
  int width = 0, height = 0;

 private:
  std::unique_ptr<OffscreenRenderer> out;
};

TEST(RenderSceneTest, FixtureSceneRendersHeadlessToAPngShowingEachFeature) {
  Debug::SetQuiet(true);
  // The component types are registered and the registry finalised before the scene is loaded,
  // since loading a scene creates components from it.
  RegisterEngineComponents();
  Registry::Global().Finalize();
  Resources::SetRoot(kFixtures);
  Screen::SetSize(640, 960);
  std::string file =
      (std::filesystem::temp_directory_path() / ("velmora-scene-" + std::to_string(::getpid()) + ".png")).string();
  {
    // The world lives in a block of its own and is gone before PngReader sets up another; from
    // here on the test knows the scene only through the file.
    World world;
    world.LoadScene("Scenes/Fixture");
    world.Frames(1);
    std::string error;
    ASSERT_TRUE(RenderToPng(world, 640, 960, file, &error)) << error;
  }
  PngReader png(file);
  std::filesystem::remove(file);
  // The offsets 320 and 480 in PngReader's At hold for this size alone, so a picture of another
  // size ends the test.
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 960);
  // Tinted sprite: white × orange tint on the left, blue × orange = black on the right.
  EXPECT_TRUE(Near(png.At(-50, 320), Pixel{255, 128, 0, 255}));
  EXPECT_TRUE(Near(png.At(50, 320), kBlack));
  // Dial at 0.25 from the bottom, clockwise: the lower-left quadrant only.
  EXPECT_TRUE(Near(png.At(-50, 30), kRed, 8));
  // The three other quadrants must show the background, which rules out a dial drawn whole or
  // turned the wrong way.
  EXPECT_TRUE(Near(png.At(-50, 130), kGrey, 8));
  EXPECT_TRUE(Near(png.At(50, 130), kGrey, 8));
  EXPECT_TRUE(Near(png.At(50, 30), kGrey, 8));
  // Masked child: green inside the 100-wide panel, cut off outside it, the panel blue around it.
  EXPECT_TRUE(Near(png.At(0, -150), kGreen));
  EXPECT_TRUE(Near(png.At(45, -150), kGreen));
  EXPECT_TRUE(Near(png.At(120, -150), kGrey));
  EXPECT_TRUE(Near(png.At(0, -185), kBlue));
  // Chinese label: white ink, centred in its rectangle, none outside it.
  int ink = 0, outside = 0;
  for (int y = -420; y < -280; ++y)
    for (int x = -260; x < 260; ++x) {
      // Loose enough to take in the softer edges of glyphs, yet the grey background is 127 steps
      // from white and is not counted.
      bool lit = Close(png.At(float(x), float(y)), kWhite, 60);
      // The label's rectangle is 400 by 80 around (0, -350). The scan goes 60 pixels further at
      // the sides and 30 above and below, so stray ink is counted in `outside`.
      bool inRect = x >= -200 && x < 200 && y >= -390 && y < -310;
      (inRect ? ink : outside) += lit;
    }
  EXPECT_GT(ink, 300);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, MissingFontIsReportedOnceAndTextIsLeftOut) {
  // Set for the class, not for one renderer, so it would reach later tests too and is reset below.
  Renderer::SetFontPath(kFixtures + "no-such-font.ttc");
  std::vector<std::string> lines;
  Debug::SetHook([&](const std::string& l) { lines.push_back(l); });
  AddText(Ui("Label", {0, 0}, {300, 80}), "关卡", 48, TextAnchor::MiddleCenter);
  Draw();
  // A second draw with the font still missing, to show that the report is not repeated.
  Draw();
  Debug::SetHook(nullptr);
  Renderer::SetFontPath("");
  // The whole label area must stay background: no boxes in place of the glyphs.
  EXPECT_FALSE(InkIn(-150, -40, 150, 40).found);
  int mentions = 0;
  for (auto& l : lines) mentions += l.find("no-such-font.ttc") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST(FontPathTest, SetterThenEnvironmentThenThePackagedFont) {
  // A variable set in the shell that runs the tests would otherwise decide the first check.
  unsetenv("VELMORA_FONT");
  EXPECT_EQ(Renderer::FontPath(), "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  setenv("VELMORA_FONT", "/opt/fonts/other.ttf", 1);
  EXPECT_EQ(Renderer::FontPath(), "/opt/fonts/other.ttf");
  // The variable is still set at this point, so the result shows that the setter goes before it.
  Renderer::SetFontPath("/tmp/set.ttf");
  EXPECT_EQ(Renderer::FontPath(), "/tmp/set.ttf");
  // Both the setter and the variable outlast the test, so both are undone.
  Renderer::SetFontPath("");
  unsetenv("VELMORA_FONT");
}

// The order differs from that of the main font: here the variable goes before the path that was
// set, while for Renderer::FontPath the set path goes before the variable.
TEST(FontPathTest, LatinFontFromTheEnvironmentThenTheInstalledPackageThenTheSystem) {
  unsetenv("VELMORA_LATIN_FONT");
  EXPECT_EQ(Text::DefaultLatinFontPath(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  Text::SetPackagedLatinFontPath("/opt/velmora/share/velmora/fonts/DejaVuSans.ttf");
  EXPECT_EQ(Text::DefaultLatinFontPath(), "/opt/velmora/share/velmora/fonts/DejaVuSans.ttf");
  // The packaged path stays set, so this check shows which of the two wins; the last argument lets
  // setenv replace an existing value.
  setenv("VELMORA_LATIN_FONT", "/tmp/latin.ttf", 1);
  EXPECT_EQ(Text::DefaultLatinFontPath(), "/tmp/latin.ttf");
  unsetenv("VELMORA_LATIN_FONT");
  Text::SetPackagedLatinFontPath("");
}

}  // namespace
