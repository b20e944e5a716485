// One canvas's objects drawn depth-first (the last drawn on top), Mask rectangles clipping their
// children: images, texts, particles and skeletons as quads on the SDL target.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/Bake.h"
#include "engine/render/DisplayList.h"
#include "engine/render/TextLayout.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class SkeletonGraphic;
class Sprite;
class Text;
}  // namespace engine

namespace engine::render {

/// The rectangles, in output pixels, that a shaped Mask's area `box` is drawn through, top to bottom:
/// bands that follow its corners of `radius` pixels, and with `clipAbove` false first everything
/// above the box.
std::vector<ClipBox> MaskBands(const ClipBox& box, float radius, bool clipAbove);

class DrawWalk {
 public:
  DrawWalk(DrawContext& context, TextureCache& cache, Bakery& bakery, TextLayouts& texts);

  /// Starts recording a frame into `list` (cleared), with no clip set.
  void Begin(DisplayList& list);
  void Tree(GameObject* go, const Projection& proj, ClipBox clip);
  /// Asks for the pictures of the frame that show and have no raster yet (see image()); leaves the
  /// target without a clip, as the next frame expects it.
  void End();

 private:
  void image(Image& img, const Projection& proj);
  void radial(const Image& img, Rect r, const Matrix2D& m, const Projection& proj, SDL_Texture* tex, SDL_Color col,
              float amount);
  void text(Text& text, const Projection& proj);
  void particles(ParticleSystem& ps, const Projection& proj);
  void skeleton(SkeletonGraphic& sk, const Projection& proj);

  void setClip(const ClipBox& c);
  int idOf(SDL_Texture* t) const;
  /// Draws `tex` (its sub-rectangle [u0,u1]×[v0,v1], v down) untinted and unturned at `dst`.
  void copy(SDL_Texture* tex, float u0, float v0, float u1, float v1, SDL_FRect dst, SDL_Color col);
  /// A textured (or plain, when `tex` is null) quad: corners in output pixels in the order
  /// lower-left, upper-left, upper-right, lower-right of the picture, with its texture sub-rectangle
  /// [u0,u1]×[v0,v1] (v down, as textures are stored).
  /// A turned (or mirrored) rectangle as one rotated copy, the software renderer's way; false for a
  /// skewed quad, which only triangles can draw.
  bool turnedCopy(SDL_Texture* tex, const SDL_FPoint c[4], float u0, float v0, float u1, float v1, SDL_Color col);
  void quad(SDL_Texture* tex, const SDL_FPoint c[4], float u0, float v0, float u1, float v1, SDL_Color col);

  // A picture with no raster yet, not asked for until the walk knows nothing opaque drawn later
  // covers it; and what is drawn opaque: its rectangle on screen within its clip, or for a picture
  // with transparent parts its rectangle and clip, its opaque core found only when it is needed.
  struct Unmade {
    std::shared_ptr<Sprite> sprite;
    float width, height;
    ClipBox shows;
    int order;
  };
  struct UnmadeText {
    const Text* text;
    std::string fontPath;
    int px;
    BlockShape shape;
    ClipBox shows;
    int order;
  };
  struct Cover {
    ClipBox rect, clip;
    std::shared_ptr<Sprite> sprite;  // null: the whole rectangle is opaque
    int order;
  };
  bool covered(const ClipBox& shows, int order);

  DrawContext& ctx_;
  TextureCache& cache_;
  std::vector<Unmade> unmade_;
  std::vector<UnmadeText> unmadeTexts_;
  std::vector<Cover> covers_;
  int order_ = 0;
  Bakery& bakery_;
  TextLayouts& texts_;
  ClipBox currentClip_{0, 0, 0, 0};
  bool clipSet_ = false;
  DisplayList* list_ = nullptr;
};

}  // namespace engine::render
