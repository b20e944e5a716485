// Font files kept in memory: FreeType reading a face through a file stream seeks and reads for every
// table and glyph (tens of thousands of calls for a CJK font).
#include "engine/internal/FontFile.h"

#include <filesystem>
#include <map>
#include <mutex>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define VELMORA_MAP_FONTS 1
#endif

#include <SDL_ttf.h>

#include "engine/Resources.h"

namespace engine {

FontBytes::~FontBytes() {
#ifdef VELMORA_MAP_FONTS
  if (mapped_) munmap(const_cast<char*>(mapped_), mappedSize_);
#endif
}

bool FontBytes::Load(const std::string& path) {
#ifdef VELMORA_MAP_FONTS
  // Reading the whole file cost more than all the glyphs of the first screen.
  if (int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* at = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        mapped_ = static_cast<const char*>(at);
        mappedSize_ = size_t(st.st_size);
      }
    }
    close(fd);
    if (mapped_) return true;
  }
#endif
  // Through the one content reader, so a font packed in an APK's assets or the page's files reads too.
  if (!Resources::ReadFile(path, read_)) read_.clear();
  return !read_.empty();
}

std::shared_ptr<const FontBytes> FontFileBytes(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const FontBytes>> files;
  // Kept under the file's size and time as well, so a font replaced at the same path is read again.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  // The clock's count may be wider than long long (libc++ counts file times in 128 bits).
  const std::string key = path + '\n' + std::to_string(ec ? 0ULL : (unsigned long long)size) + ' ' +
                          std::to_string(ec ? 0LL : (long long)time);
  std::lock_guard lock(mutex);
  auto& kept = files[key];
  if (kept) return kept;
  auto bytes = std::make_shared<FontBytes>();
  // A file that could not be read is tried again next time (it may appear later).
  if (!bytes->Load(path)) files.erase(key);
  else kept = bytes;
  return bytes;
}

std::mutex& FontFaceMutex() {
  // Never destroyed: faces of function statics close at exit, after other statics are gone.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

TTF_Font* OpenFontFace(const std::string& path, int px, std::shared_ptr<const FontBytes>* bytes) {
  *bytes = FontFileBytes(path);
  SDL_RWops* rw = (*bytes)->empty() ? nullptr : SDL_RWFromConstMem((*bytes)->data(), int((*bytes)->size()));
  return rw ? TTF_OpenFontRW(rw, 1, px) : TTF_OpenFont(path.c_str(), px);
}

FontFaces::~FontFaces() {
  std::lock_guard lock(FontFaceMutex());
  for (auto& [path, open] : open_)
    if (open.font) TTF_CloseFont(open.font);
  if (started_) TTF_Quit();
}

TTF_Font* FontFaces::Get(const std::string& path, int px, std::string* why) {
  auto [it, added] = open_.try_emplace(path);
  Open& open = it->second;
  if (added) {
    std::lock_guard lock(FontFaceMutex());
    if (!started_) started_ = TTF_Init() == 0;
    if (!started_) {
      open.failed = std::string("text cannot be drawn: ") + TTF_GetError();
    } else {
      open.font = OpenFontFace(path, px, &open.bytes);
      open.px = px;
      if (!open.font) open.failed = "font " + path + " cannot be opened: " + TTF_GetError();
    }
  }
  if (!open.font) {
    *why = open.failed;
    return nullptr;
  }
  if (open.px != px) {
    if (TTF_SetFontSize(open.font, px) != 0) {
      *why = "font " + path + " cannot be set to " + std::to_string(px) + " px: " + TTF_GetError();
      return nullptr;
    }
    open.px = px;
  }
  return open.font;
}

}  // namespace engine
