// Font files read once for the whole process: the renderers' layouts and Text::Measure open their
// faces from the same bytes in memory.
#pragma once
#include "engine/internal/Private.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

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

/// Held while a face is opened or closed: FreeType's library object, which SDL_ttf shares between
/// every font, is not safe for that from two threads at once (using different faces is).
std::mutex& FontFaceMutex();

/// A face of `path` at `px` pixels, read from FontFileBytes (or from the file itself where it cannot
/// be read whole); `bytes` gets what the face reads, to keep while it is open. nullptr with SDL's
/// error set when it cannot be opened. Hold FontFaceMutex, and TTF_Init first.
TTF_Font* OpenFontFace(const std::string& path, int px, std::shared_ptr<const FontBytes>* bytes);

/// Faces for one thread (a raster worker, or the main thread): one per font file, opened from
/// FontFileBytes and set to the size each caller asks for. Not thread-safe itself.
class FontFaces {
 public:
  FontFaces() = default;
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  /// The face of `path` at `px` pixels; nullptr with `why` set when it cannot be opened or sized.
  TTF_Font* Get(const std::string& path, int px, std::string* why);

 private:
  struct Open {
    TTF_Font* font = nullptr;
    int px = 0;                              // the size it is set to now
    std::string failed;                      // why it cannot be opened, said for every layout that asks
    std::shared_ptr<const FontBytes> bytes;  // what the face reads, kept while it is open
  };
  bool started_ = false;
  std::map<std::string, Open> open_;
};

}  // namespace engine
