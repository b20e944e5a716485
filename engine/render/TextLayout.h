// Text blocks: a text's lines broken to its rectangle's width and rendered in white into one
// texture (the draw tints it), kept per font, size, width, alignment, spacing and text.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/TextureCache.h"

namespace engine {
class Text;
}

namespace engine::render {

struct TextBlock {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  /// The block's first row in the whole text's rows (a window of a long text), else 0.
  int top = 0;
  int64_t lastUsed = 0;
};

/// How a text is laid out into a block, in output pixels.
struct BlockShape {
  int wrapPx = 0;     ///< the box's width lines are broken to; ≤ 0: unbroken
  int boxPx = 0;      ///< the box's height: lines are laid out no further than it shows
  int windowTop = 0;  ///< with windowRows > 0, only the rows [windowTop, windowTop + windowRows)
  int windowRows = 0;
  int column = 0;  ///< 0 left, 1 centre, 2 right (set by Layout from the text)
  float lineSpacing = 1;
};

/// The rows a text's block at `px` pixels may run past its box (BlockShape::boxPx): the line past the
/// box it holds, with room to spare. A block read back is bounded by it, and the draw culls a text and
/// defers one behind an opaque panel by the same bound.
inline int BlockSlack(int px, float lineSpacing) { return 4 * px * int(std::ceil(std::max(1.0f, lineSpacing))) + 4; }

class TextLayouts {
 public:
  TextLayouts(DrawContext& context, TextureCache& cache);
  ~TextLayouts();
  TextLayouts(const TextLayouts&) = delete;
  TextLayouts& operator=(const TextLayouts&) = delete;

  /// The font file for `text`: its own font under resources when it names one that exists (else
  /// said once), else the Latin font for a text without CJK characters when one is set
  /// (Text::SetLatinFontPath), else Renderer::FontPath().
  std::string FontFileFor(const Text& text);
  /// The block of `text` at `px` pixels in the box and window of `shape`; nullptr when the font
  /// cannot be opened, or while a new block is made on the raster workers: the draw then waits for
  /// it and walks again (TextureCache::NeedsWait), so a text is never missing from a frame.
  ///
  /// With `deferred` given, a block neither made nor on the workers is not asked for: `*deferred` is
  /// set, and the caller asks again without it once it knows the text shows.
  const TextBlock* Layout(const Text& text, const std::string& fontPath, int px, const BlockShape& shape,
                          bool* deferred = nullptr);
  /// Drops every block when Renderer::SetFontPath changed the font since the last call.
  void FollowFontPath();
  /// Frees the blocks not used for a while.
  void Evict();

 private:
  void made(std::unique_ptr<RasterJob> job);
  void dropAll();

  DrawContext& ctx_;
  TextureCache& cache_;
  bool ttfStarted_ = false;
  int fontGeneration_ = 0;
  std::map<std::string, TextBlock> blocks_;
  std::unordered_map<std::string, int> pending_;  // the blocks on the workers: key, first row
};

}  // namespace engine::render
