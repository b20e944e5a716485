// A minimal main screen for the tips and help tests: the buttons, the tip panel with its close
// controls, the marks and the "no video" notice, wired as the game scene wires them.
#pragma once
#include <string>

#include "platform/engine.h"
#include "screen/BtnHelp.h"
#include "screen/BtnTips.h"
#include "screen/TestTips.h"
#include "tests/support/TestWorld.h"

namespace velmora::test {

// Builds a small main screen from a JSON template and hands its parts to the tests. The template
// links its components by path: "/Marks" starts at the screen's root, while "../TxtTips" starts at
// the object that holds the component. The TipsScene constructor creates the camera, then the
// screen, looks up the parts and runs one frame, after which a test can send messages or press
// buttons. The marks, the notice and the tip panel start inactive, so a test can see them being
// switched on.
inline constexpr const char* kTipsScene = R"({
  "name": "UIGameMain", "rect": { "size": [640, 960] },
  "components": [ { "type": "Canvas", "cameraName": "UI Camera" } ],
  "children": [
    { "name": "TxtAnswer", "rect": { "pos": [0, 300], "size": [600, 40] }, "components": [ { "type": "Text" } ] },
    { "name": "BtnTips", "rect": { "pos": [-200, 400], "size": [100, 100] },
      "components": [ { "type": "Image" }, { "type": "BtnTips", "goShowView": "/TipPanel", "testTips": "/Marks" } ] },
    { "name": "BtnHelp", "rect": { "pos": [200, 400], "size": [100, 100] },
      "components": [ { "type": "Image" }, { "type": "BtnHelp", "testTips": "/Marks" } ] },
    { "name": "Marks", "components": [ { "type": "TestTips", "txtAnswer": "/TxtAnswer", "tipCorrect": "/Marks/TipCorrect",
        "tipWrong": "/Marks/TipWrong", "tipNoVideo": "/Marks/NoVideo", "txtNoVideo": "/Marks/NoVideo/Text" } ],
      "children": [
        { "name": "TipCorrect", "active": false, "components": [ { "type": "Image", "raycastTarget": false } ] },
        { "name": "TipWrong", "active": false, "components": [ { "type": "Image", "raycastTarget": false } ] },
        { "name": "NoVideo", "active": false, "rect": { "pos": [0, -300], "size": [500, 60] },
          "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] } ] },
    { "name": "TipPanel", "active": false, "scale": 0.01,
      "children": [
        { "name": "ImgBGMark", "rect": { "size": [640, 960] },
          "components": [ { "type": "Image", "color": [0, 0, 0, 0.5] },
                          { "type": "ImgBGMarkByTips", "goHideView": "/TipPanel", "btnTips": "/BtnTips", "txtTips": "../TxtTips" } ] },
        { "name": "TxtTips", "rect": { "size": [400, 300] }, "components": [ { "type": "Text" } ] },
        { "name": "BtnClose", "rect": { "pos": [220, 200], "size": [80, 80] },
          "components": [ { "type": "Image" }, { "type": "BtnColseByTips", "goHideView": "/TipPanel", "btnTips": "/BtnTips" } ] } ] }
  ] })";

/// The UI camera and the screen above, started (one frame run), with its parts at hand.
struct TipsScene {
  // These pointers do not own what they point to; they hold only as long as the objects under root
  // exist.
  engine::GameObject* root = nullptr;
  Velmora::BtnTips* btnTips = nullptr;
  Velmora::BtnHelp* btnHelp = nullptr;
  Velmora::TestTips* testTips = nullptr;
  engine::GameObject* panel = nullptr;

  // Needs a running TestWorld, whose frame function it calls at the end.
  explicit TipsScene(TestWorld& tw) {
    // Made before the screen because the Canvas refers to it by the name "UI Camera". The
    // orthographic size is half the visible height, so 4.8 shows 9.6 units.
    engine::Instantiate(*engine::Template::FromText(
        R"({ "name": "UI Camera", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 4.8 } ] })",
        "camera"));
    root = engine::Instantiate(*engine::Template::FromText(kTipsScene, "tips scene"));
    btnTips = find("BtnTips")->GetComponent<Velmora::BtnTips>();
    btnHelp = find("BtnHelp")->GetComponent<Velmora::BtnHelp>();
    testTips = find("Marks")->GetComponent<Velmora::TestTips>();
    panel = find("TipPanel");
    // Lets the new components start before the test's first message or click.
    tw.Frames(1);
  }
  // The path is relative to the root, as in "Marks/NoVideo/Text", and reaches inactive objects
  // too. It must name an existing object, because the result is used without a null check.
  engine::GameObject* find(const std::string& path) const { return root->transform()->Find(path)->gameObject(); }
};

}  // namespace velmora::test
