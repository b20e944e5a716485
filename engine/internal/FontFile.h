// Font files read once for the whole process: the renderers' layouts and Text::Measure open their
// faces from the same bytes in memory.
#pragma once
#include "engine/internal/Private.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A font file's bytes: mapped from the file where the platform can (only the pages FreeType looks
/// at are ever read: a CJK font is 5 MB, a screen of text needs a few hundred glyphs of it), else
/// read into memory through the content reader.
class FontBytes {
 public:
  FontBytes() = default;
  ~FontBytes();
  FontBytes(const FontBytes&) = delete;
  FontBytes& operator=(const FontBytes&) = delete;

  const char* data() const { return mapped_ ? mapped_ : read_.data(); }
  size_t size() const { return mapped_ ? mappedSize_ : read_.size(); }
  bool empty() const { return size() == 0; }

  /// Maps `path`, else reads it; empty when neither works.
  bool Load(const std::string& path);

 private:
  const char* mapped_ = nullptr;
  size_t mappedSize_ = 0;
  std::vector<char> read_;
};

/// The bytes of the font file at `path`, mapped or read on the first call for it; empty when it
/// cannot be read (the caller then opens the file itself, which reports why). Thread-safe.
std::shared_ptr<const FontBytes> FontFileBytes(const std::string& path);

}  // namespace engine
