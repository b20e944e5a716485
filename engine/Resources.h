// Content loaded by path under the resources root: templates, sprites, clips, text.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/Action.h"

namespace engine {

/// Raised for a content path that is absolute or climbs out of the root, naming the path.
struct ResourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Base of every loadable resource; remembers the path it was loaded by (without extension).
class Resource {
 public:
  virtual ~Resource() = default;
  const std::string& resourcePath() const { return resourcePath_; }
  void setResourcePath(std::string p) { resourcePath_ = std::move(p); }

 private:
  std::string resourcePath_;
};

/// Paths are relative to the root and given without extension ("Levels/Level00007"); the first file
/// that exists with one of the type's extensions is used. A path that is absolute, contains "..",
/// a backslash or a NUL is refused with ResourceError: nothing outside the root is ever opened by a
/// path that comes from content. A missing resource is not an error: Load returns nullptr.
class Resources {
 public:
  static void SetRoot(const std::string& dir);
  /// `--resources` (SetRoot), else $VELMORA_RESOURCES, else "resources" in the working directory.
  static const std::string& Root();
  /// Throws ResourceError for a path that could leave the root.
  static void CheckPath(const std::string& path);
  /// Full file name of the first existing `path + ext`, or "" when none exists.
  static std::string FindFile(const std::string& path, std::span<const char* const> extensions);

  /// T provides `static std::span<const char* const> extensions()` (a static array, e.g.
  /// `static constexpr const char* e[] = {".svg", ".png"}; return e;` — not an initializer_list, whose
  /// array would not outlive the call) and
  /// `static std::shared_ptr<T> LoadFile(const std::string& fullPath)` (throwing on a broken file).
  /// Results are cached by type and path until ClearCache.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    CheckPath(path);
    std::string key = std::string(typeid(T).name()) + ":" + path;
    if (auto hit = cached(key)) return std::static_pointer_cast<T>(hit);
    std::string file = FindFile(path, T::extensions());
    if (file.empty()) return nullptr;
    std::shared_ptr<T> r = T::LoadFile(file);
    if (!r) return nullptr;
    r->setResourcePath(path);
    store(key, r);
    return r;
  }
  /// Every content file is read here, through SDL_RWops, so a file packed inside an APK (the assets)
  /// reads like one on disk. Fills `out` (a std::string or a vector of bytes) with the file, or with
  /// its first `limit` bytes; false when the file cannot be opened or read.
  template <class Bytes>
  static bool ReadFile(const std::string& fullPath, Bytes& out, size_t limit = size_t(-1)) {
    return readFile(fullPath, limit, [&](size_t n) {
      out.resize(n);
      return reinterpret_cast<char*>(out.data());
    });
  }
  /// A regular file on disk, or one the platform's reader can open (an APK's assets have no stat).
  static bool FileExists(const std::string& fullPath);
  /// Text of "path.json", "path.txt" or "path.bytes"; nullopt when missing.
  static std::optional<std::string> LoadText(const std::string& path);
  static void ClearCache();

 private:
  static std::shared_ptr<Resource> cached(const std::string& key);
  static void store(const std::string& key, std::shared_ptr<Resource> r);
  static bool readFile(const std::string& fullPath, size_t limit, const engine::Function<char*(size_t)>& sized);
};

/// A text resource (Resources::Load<TextAsset>("levels")).
class TextAsset : public Resource {
 public:
  static std::span<const char* const> extensions() {
    static constexpr const char* e[] = {".json", ".txt", ".bytes"};
    return e;
  }
  static std::shared_ptr<TextAsset> LoadFile(const std::string& fullPath);
  std::string text;
};

}  // namespace engine
