// A picture loaded by path (.svg or .png): file, kind and native size; pixels are read by the renderer.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Resources.h"

namespace engine {

class Sprite : public Resource {
 public:
  enum class Kind { Svg, Png };

  static std::span<const char* const> extensions() {
    static constexpr const char* e[] = {".svg", ".png"};
    return e;
  }
  /// Reads only the size: a PNG's IHDR, an SVG's width/height attributes (px or plain numbers) or
  /// else its viewBox. Throws ResourceError naming the file when it is unreadable or has no size.
  static std::shared_ptr<Sprite> LoadFile(const std::string& fullPath);
  /// A sprite without a file (tests, generated pictures); the renderer draws it as a plain rectangle.
  static std::shared_ptr<Sprite> Create(float width, float height, const std::string& name = "");

  const std::string& filePath() const { return filePath_; }
  Kind kind() const { return kind_; }
  /// Native size in pixels; at 100 pixels per unit a sprite's pixel is a canvas pixel.
  float width() const { return width_; }
  float height() const { return height_; }
  Rect rect() const { return {0, 0, width_, height_}; }
  float pixelsPerUnit() const { return 100.0f; }
  /// File name without directory and extension ("piece").
  const std::string& name() const { return name_; }
  /// The file's bytes, read on first use (empty for a sprite without a file). Throws ResourceError
  /// when the file has gone.
  const std::vector<unsigned char>& bytes() const;

 private:
  std::string filePath_;
  std::string name_;
  Kind kind_ = Kind::Png;
  float width_ = 0, height_ = 0;
  mutable std::vector<unsigned char> bytes_;
  mutable bool bytesLoaded_ = false;
};

/// Size of an SVG document from its text: width/height attributes, else the viewBox. False when it
/// has neither (exposed for the renderer and tests).
bool ParseSvgSize(const std::string& svg, float* width, float* height);

}  // namespace engine
