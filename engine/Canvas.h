// Canvas: the root of a UI tree, seen through a camera; sets the draw and hit-test order of graphics.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/NamedEnum.h"
#include "engine/Object.h"
#include "engine/Registry.h"

namespace engine {

class Camera;
class World;
class Graphic;

/// ScreenSpaceCamera (the default): the canvas follows its camera. Every frame it sets its object to
/// the camera's x, y (z kept), its scale to 1/`pixelsPerUnit` (0.01) and its size to the camera's view
/// in canvas pixels (640 × 960 for the "UI Camera" on a 640 × 960 screen), so children are laid out in
/// canvas pixels. Such a canvas should be a root object. WorldSpace: the transform is left alone; the
/// camera only serves hit tests.
///
/// Order: root canvases draw by their camera's depth, then `sortingOrder`, then scene order; inside a
/// canvas graphics draw depth-first in hierarchy order (a nested canvas draws inline, its own
/// sortingOrder unused). Later draws are on top and are hit first.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceCamera = 1, WorldSpace = 2 };

  RenderMode renderMode = RenderMode::ScreenSpaceCamera;
  /// The camera that sees the canvas (template: an object path inside the same template).
  Ref<Camera> worldCamera;
  /// Used when `worldCamera` is not set: the camera with this object name ("UI Camera"), looked up
  /// when needed, so a level template can name the scene's camera.
  std::string cameraName;
  int sortingOrder = 0;
  float pixelsPerUnit = 100.0f;

  /// worldCamera; else the camera named `cameraName` (nullptr when it is missing: such a canvas is
  /// neither drawn nor hit); else Camera::main().
  Camera* camera() const;
  /// The same lookup among the cameras of a given world.
  Camera* camera(const World& world) const;
  /// The outermost enabled canvas above (or at) this one.
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }

  /// Follows the camera (ScreenSpaceCamera only); run on enable, every LateUpdate and before each hit
  /// test, so the first frame already hits right.
  void UpdateLayout();
  /// The layout UpdateLayout makes, seen through `cam` on an output of `aspect` (width / height)
  /// instead of the screen: a drawing of another size than the screen's.
  void UpdateLayout(const Camera* cam, float aspect);

  /// Enabled root canvases on active objects, in draw order (first drawn first).
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  static std::vector<Canvas*> RootCanvasesInDrawOrder(const World& world);
  /// The enabled graphics on active objects under this canvas, in draw order.
  std::vector<Graphic*> GraphicsInDrawOrder() const;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
};

inline constexpr EnumName<Canvas::RenderMode> kCanvasRenderModeNames[] = {
    {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera}, {"WorldSpace", Canvas::RenderMode::WorldSpace}};
template <>
struct FieldCodec<Canvas::RenderMode> : NamedEnumCodec<Canvas::RenderMode, kCanvasRenderModeNames> {};

}  // namespace engine
