// The resources root, the path check that keeps content inside it, lookup by extension and the cache.
#include "engine/Resources.h"

#include <SDL_rwops.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Finds, reads and caches content files below a root folder. A lookup checks the path, joins it to
// the root, tries the extensions in order and reads the winner through SDL into a buffer that the
// caller sizes. One ResourceState holds the root, settled by SetRoot or by the first call to Root,
// and the loaded resources. Its mutex is not recursive, so code holding it must not call Root,
// cached, store or another function that locks it.
struct ResourceState {
  std::mutex mutex;
  std::string root;
  bool rootSet = false;
  std::unordered_map<std::string, std::shared_ptr<Resource>> cache;
};

ResourceState& resourceState() {
  static ResourceState s;
  return s;
}


std::string quoted(const std::string& path) {
  std::string out = "\"";
  // The exception hands its message out as a C string, which would end at a raw NUL, so that
  // character is spelt out.
  for (char c : path) {
    if (c == '\0') out += "\\0";
    else out += c;
  }
  return out + "\"";
}

[[noreturn]] void refuse(const std::string& path, const char* why) {
  throw ResourceError("resource path " + quoted(path) + " refused: " + why);
}

}  // namespace

void Resources::SetRoot(const std::string& dir) {
  ResourceState& s = resourceState();
  std::lock_guard lock(s.mutex);
  // An empty name means the working directory. Trailing slashes go because FindFile adds its own:
  // "data//" becomes "data", while "/" stays.
  s.root = dir.empty() ? "." : dir;
  while (s.root.size() > 1 && s.root.back() == '/') s.root.pop_back();
  s.rootSet = true;
  // Cached content belongs to the old root.
  s.cache.clear();
}

const std::string& Resources::Root() {
  ResourceState& s = resourceState();
  std::lock_guard lock(s.mutex);
  if (!s.rootSet) {
    const char* env = std::getenv("VELMORA_RESOURCES");
    // A variable set to an empty string counts as unset.
    s.root = env && *env ? env : "resources";
    while (s.root.size() > 1 && s.root.back() == '/') s.root.pop_back();
    s.rootSet = true;
  }
  return s.root;
}

void Resources::CheckPath(const std::string& path) {
  if (path.empty()) refuse(path, "empty path");
  if (path.find('\0') != std::string::npos) refuse(path, "contains a NUL character");
  if (path.find('\\') != std::string::npos) refuse(path, "contains a backslash");
  if (path[0] == '/') refuse(path, "absolute path");
  if (path.size() >= 2 && path[1] == ':') refuse(path, "absolute path");
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    // Segments are compared whole, so "a..b" passes while "a/../b" does not; "a//b" and "a/" fail
    // on their empty segment.
    std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (segment.empty()) refuse(path, "empty path segment");
    if (segment == "..") refuse(path, "climbs out of the resources root");
    if (segment == ".") refuse(path, "\".\" segment");
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

std::string Resources::FindFile(const std::string& path, std::span<const char* const> extensions) {
  CheckPath(path);
  std::string base = Root() + "/" + path;
  // The order of the list decides: with both levels.json and levels.txt present, a TextAsset comes
  // from the .json.
  for (const char* ext : extensions) {
    std::string file = base + ext;
    if (FileExists(file)) return file;
  }
  return "";
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::string file = FindFile(path, TextAsset::extensions());
  if (file.empty()) return std::nullopt;
  // Goes past the cache and reads the file at each call; a file that exists but cannot be read
  // throws ResourceError instead of giving nullopt.
  return TextAsset::LoadFile(file)->text;
}

void Resources::ClearCache() {
  ResourceState& s = resourceState();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

// The key carries the type's name before the path, which is what lets Load cast a hit down without
// checking it.
std::shared_ptr<Resource> Resources::cached(const std::string& key) {
  ResourceState& s = resourceState();
  std::lock_guard lock(s.mutex);
  auto it = s.cache.find(key);
  return it == s.cache.end() ? nullptr : it->second;
}

void Resources::store(const std::string& key, std::shared_ptr<Resource> r) {
  ResourceState& s = resourceState();
  std::lock_guard lock(s.mutex);
  s.cache[key] = std::move(r);
}

bool Resources::FileExists(const std::string& fullPath) {
  struct stat st {};
  if (::stat(fullPath.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

bool Resources::readFile(const std::string& fullPath, size_t limit, const engine::Function<char*(size_t)>& sized) {
  SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
  if (!rw) return false;
  bool ok = true;
  Sint64 size = SDL_RWsize(rw);
  if (size >= 0) {
    // One read of the whole file: a byte-by-byte copy costs as much as the rest of a frame.
    size_t n = std::min(size_t(size), limit);
    // The buffer is asked for once, at its final size: 5000 bytes with a limit of 16 give n = 16,
    // and an empty file gives 0 and skips the loop.
    char* at = sized(n);
    size_t got = 0;
    while (got < n) {
      size_t r = SDL_RWread(rw, at + got, 1, n - got);
      if (r == 0) break;
      got += r;
    }
    // A file that ends early fails, though the caller's buffer already has its full size.
    ok = got == n;
  } else {
    // A stream that does not know its size is read in pieces.
    std::string all;
    char piece[16384];
    while (all.size() < limit) {
      size_t r = SDL_RWread(rw, piece, 1, std::min(sizeof piece, limit - all.size()));
      if (r == 0) break;
      all.append(piece, r);
    }
    char* at = sized(all.size());
    std::copy(all.begin(), all.end(), at);
  }
  SDL_RWclose(rw);
  return ok;
}

std::shared_ptr<TextAsset> TextAsset::LoadFile(const std::string& fullPath) {
  auto asset = std::make_shared<TextAsset>();
  if (!Resources::ReadFile(fullPath, asset->text)) throw ResourceError("cannot read " + fullPath);
  return asset;
}

}  // namespace engine
