// The raster workers, the rasteriser they run and the disk cache of rasters.
#include "engine/render/RasterPool.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#include "engine/Application.h"
#include "engine/Sprite.h"
#include "engine/internal/FontFile.h"
#include "engine/render/SvgRaster.h"
#include "engine/render/TextureCache.h"

namespace engine::render {

namespace {

uint64_t fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// A cached raster: this header, then the pixels as runs of (count, ARGB value); pictures are flat
// colours mostly, so the runs are few.
struct CacheHeader {
  char magic[4];
  uint32_t width, height, runs;
  uint64_t checksum;  // of the runs
};
constexpr char kMagic[4] = {'V', 'R', 'S', '1'};

}  // namespace

uint64_t CacheHash(const void* data, size_t size, uint64_t seed) { return fnv1a(data, size, seed); }

uint64_t CacheSeed() {
  // What the cached pixels were made by: a new version of the game may rasterise or lay text out
  // otherwise, and an entry read back is never written again, so it would stay as it was.
  const std::string maker = "velmora rasters 2 " + Application::version();
  return fnv1a(maker.data(), maker.size());
}

namespace {

// The root element of an SVG whose picture can be cut into bands: width and height in pixels and a
// viewBox of the same aspect (the rasteriser then maps one onto the other without centring).
struct SvgRoot {
  size_t open = 0, close = 0;  // "<svg" … ">"
  std::string rest;            // the element's other attributes
  double width = 0, height = 0, box[4] = {};
};

bool svgRoot(const std::string& svg, SvgRoot* out) {
  size_t open = svg.find("<svg");
  size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (close == std::string::npos || svg[close - 1] == '/') return false;
  std::string rest;
  std::map<std::string, std::string> kept;
  // Attributes as name="value" pairs; anything else (an entity, a quote inside a value) is not cut.
  size_t i = open + 4;
  while (i < close) {
    while (i < close && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
    if (i >= close) break;
    size_t eq = svg.find('=', i);
    if (eq == std::string::npos || eq >= close) return false;
    std::string name = svg.substr(i, eq - i);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    size_t q = eq + 1;
    while (q < close && std::isspace(static_cast<unsigned char>(svg[q]))) ++q;
    if (q >= close || (svg[q] != '"' && svg[q] != '\'')) return false;
    size_t end = svg.find(svg[q], q + 1);
    if (end == std::string::npos || end >= close) return false;
    std::string value = svg.substr(q + 1, end - q - 1);
    if (name == "width" || name == "height" || name == "viewBox" || name == "preserveAspectRatio") kept[name] = value;
    else rest += " " + svg.substr(i, end + 1 - i);
    i = end + 1;
  }
  if (kept.count("preserveAspectRatio") || !kept.count("viewBox")) return false;
  auto number = [](const std::string& text, double* v) {
    char* end = nullptr;
    *v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && (std::string(end).empty() || std::string(end) == "px") && *v > 0;
  };
  if (!number(kept["width"], &out->width) || !number(kept["height"], &out->height)) return false;
  std::string box = kept["viewBox"];
  for (char& c : box)
    if (c == ',') c = ' ';
  if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &out->box[0], &out->box[1], &out->box[2], &out->box[3]) != 4 ||
      !(out->box[2] > 0) || !(out->box[3] > 0))
    return false;
  double sx = out->width / out->box[2], sy = out->height / out->box[3];
  if (std::fabs(sx - sy) > 1e-6 * std::max(sx, sy)) return false;
  out->open = open;
  out->close = close;
  out->rest = std::move(rest);
  return true;
}

// The picture rasterised at sw × sh as IMG_LoadSizedSVG_RW would (as ARGB8888), in `bands` horizontal bands made
// at once on threads of their own: the rasteriser's cost is its area, and one large panel alone was
// the longest wait of the first frame. nullptr when it cannot be cut (then it is made whole). Into
// `into` where that is the whole picture's size (nullptr returned, into->wrote set): each band
// straight into its rows, with no memory of its own to fill and copy.
SDL_Surface* loadSvgInBands(const std::vector<unsigned char>& bytes, int sw, int sh, int bands, RasterInto* into) {
  const std::string svg(bytes.begin(), bytes.end());
  SvgRoot root;
  if (bands < 2 || !svgRoot(svg, &root)) return nullptr;
  // The rasteriser's own scale and size for the whole picture.
  const float scale = std::min(float(sw) / float(root.width), float(sh) / float(root.height));
  const int outW = int(std::ceil(float(root.width) * scale)), outH = int(std::ceil(float(root.height) * scale));
  if (outH < bands * 8) return nullptr;
  const bool inPlace = into && into->width == outW && into->height == outH;
  SDL_Surface* out =
      inPlace ? SDL_CreateRGBSurfaceWithFormatFrom(into->pixels, outW, outH, 32, into->pitch, SDL_PIXELFORMAT_ARGB8888)
              : SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Output rows [from, to) of band i are user units from the viewBox's top on: each band is the same
  // picture with a viewBox of those rows only, asked for at the whole picture's scale.
  const double userPerRow = root.box[3] / (double(root.height) * double(scale));
  std::vector<std::string> texts{size_t(bands)};
  std::vector<int> from(size_t(bands) + 1);
  for (int b = 0; b <= bands; ++b) from[size_t(b)] = int(int64_t(outH) * b / bands);
  for (int b = 0; b < bands; ++b) {
    int rows = from[size_t(b) + 1] - from[size_t(b)];
    char head[256];
    std::snprintf(head, sizeof head, "<svg width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", root.width,
                  double(rows) / double(scale), root.box[0], root.box[1] + from[size_t(b)] * userPerRow, root.box[2],
                  rows * userPerRow);
    texts[size_t(b)] = svg.substr(0, root.open) + head + root.rest + svg.substr(root.close);
  }
  // A band may come a row taller from rounding: its first rows are its share. One narrower or shorter
  // means the cut went wrong.
  std::vector<SDL_Surface*> made(size_t(bands), nullptr);
  std::vector<char> wrote(size_t(bands), 0);
  auto make = [&](int b) {
    const int rows = from[size_t(b) + 1] - from[size_t(b)];
    RasterInto share{static_cast<uint8_t*>(out->pixels) + size_t(from[size_t(b)]) * size_t(out->pitch),
                     outW,
                     rows,
                     out->pitch,
                     false,
                     true};
    std::string why;
    made[size_t(b)] = RasteriseSvg(texts[size_t(b)].data(), texts[size_t(b)].size(), sw, rows, &why, &share);
    wrote[size_t(b)] = share.wrote;
  };
  std::vector<std::thread> helpers;
  for (int b = 1; b < bands; ++b)
    helpers.emplace_back([&make, b] {
      make(b);
      SDL_TLSCleanup();
    });
  make(0);
  for (auto& t : helpers) t.join();
  bool whole = true;
  for (int b = 0; b < bands; ++b) {
    if (made[size_t(b)]) SDL_FreeSurface(made[size_t(b)]);
    whole = whole && wrote[size_t(b)];
  }
  if (!whole) {
    // Made whole instead, over memory as it was given: all zero.
    for (int y = 0; inPlace && y < outH; ++y)
      std::memset(static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch), 0, size_t(outW) * 4);
    SDL_FreeSurface(out);
    return nullptr;
  }
  if (inPlace) {
    SDL_FreeSurface(out);  // the view of the caller's memory
    into->wrote = true;
    return nullptr;
  }
  return out;
}

}  // namespace

int UsableCores() {
#ifdef __linux__
  // The cores this process may run on, not those of the machine: a phone's app or a run under
  // taskset may have one of eight, and four workers and four bands there only take turns.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, int(std::thread::hardware_concurrency()));
}

int RasterBands(int width, int height) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)width;
  (void)height;
  return 1;
#else
  // A band under this many pixels costs less than the thread that makes it.
  constexpr int64_t kBandPixels = 120000;
  const int64_t area = int64_t(width) * int64_t(height);
  return int(std::clamp<int64_t>(area / kBandPixels, 1, std::clamp(UsableCores(), 1, 4)));
#endif
}

SDL_Surface* Rasterise(const Sprite& sprite, int w, int h, std::string* why, int bands, RasterInto* into) {
  SDL_Surface* surface = nullptr;
  const auto& bytes = sprite.bytes();
  if (into && (!into->pixels || into->width != w || into->height != h)) into = nullptr;
  if (sprite.kind() == Sprite::Kind::Svg) {
    // The rasteriser keeps the picture's aspect: make it large enough for both sides, then stretch to
    // the exact size once here rather than on every frame.
    float scale = std::max(float(w) / std::max(sprite.width(), 1.0f), float(h) / std::max(sprite.height(), 1.0f));
    // Rounded down, so a picture that fills its box fills every pixel of the raster and stays
    // opaque; the stretch below adds the missing fraction of a pixel.
    int sw = std::max(1, int(std::floor(sprite.width() * scale + 0.01f)));
    int sh = std::max(1, int(std::floor(sprite.height() * scale + 0.01f)));
    if (bands == 0) bands = RasterBands(sw, sh);
    surface = loadSvgInBands(bytes, sw, sh, bands, into);
    if (into && into->wrote) return nullptr;
    // Made whole straight into the caller's memory when it comes at the size asked for.
    if (!surface) surface = RasteriseSvg(bytes.data(), bytes.size(), sw, sh, why, into);
    // Stretched into the caller's memory too, where it gave some.
    if (surface && (surface->w != w || surface->h != h)) {
      SDL_Surface* exact =
          into ? SDL_CreateRGBSurfaceWithFormatFrom(into->pixels, w, h, 32, into->pitch, SDL_PIXELFORMAT_ARGB8888)
               : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      const bool stretched = exact && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) == 0;
      if (stretched) std::swap(surface, exact);
      if (exact) SDL_FreeSurface(exact);
      if (stretched && into) {
        SDL_FreeSurface(surface);  // the view of the caller's memory
        surface = nullptr;
        into->wrote = true;
      }
    }
    if (!surface && !(into && into->wrote) && why->empty()) *why = SDL_GetError();
    return surface;
  }
#ifdef __EMSCRIPTEN__
  // The game's pictures are all SVG; the page reads no other kind, which keeps SDL_image (its table of
  // every format, its PNG decoder and its own SVG rasteriser) out of the module.
  *why = "the page draws SVG pictures only";
  return nullptr;
#else
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (!surface) *why = IMG_GetError();
  return surface;
#endif
}

std::string RasterCacheName(const Sprite& sprite, int width, int height) {
  const auto& bytes = sprite.bytes();
  uint64_t h = fnv1a(bytes.data(), bytes.size(), CacheSeed());
  int size[2] = {width, height};
  h = fnv1a(size, sizeof size, h);
  char name[48];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(h), width, height);
  return name;
}

namespace {

// A file descriptor closed when it goes.
struct EntryFile {
  int fd = -1;
  ~EntryFile() {
    if (fd >= 0) ::close(fd);
  }
};

bool readFully(int fd, void* into, size_t size) {
  auto* p = static_cast<char*>(into);
  while (size > 0) {
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

// Opens an entry for reading without following a link: the folder sits where other programs can
// write, and a link there would let a read (and the renewal of its time) reach another file.
int openEntry(const std::string& file, struct stat* st) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool isOurHeader(const CacheHeader& head) { return std::memcmp(head.magic, kMagic, 4) == 0; }

}  // namespace

namespace {

// The runs of an entry at `*width` × `*height` (0 × 0: any size up to the bounds, set to the entry's);
// false when the file is missing, damaged, a link, or of another size. Nothing is allocated before
// the header agrees with the file's own length. An entry read more than a day after it was written
// is made young again.
bool readRuns(const std::string& file, int* width, int* height, int maxWidth, int maxHeight,
              std::vector<uint32_t>* runs) {
  struct stat st {};
  EntryFile in{openEntry(file, &st)};
  if (in.fd < 0) return false;
  CacheHeader head{};
  if (uintmax_t(st.st_size) < sizeof head || !readFully(in.fd, &head, sizeof head) || !isOurHeader(head)) return false;
  // A block whose size is known only once it is laid out (a text) may be any size within its bounds;
  // a picture only the size asked for.
  if (*width == 0 && *height == 0 && head.width > 0 && head.height > 0 && int64_t(head.width) <= maxWidth &&
      int64_t(head.height) <= maxHeight) {
    *width = int(head.width);
    *height = int(head.height);
  }
  if (*width <= 0 || *height <= 0 || int64_t(head.width) != *width || int64_t(head.height) != *height ||
      head.runs == 0 || head.runs > uint64_t(*width) * uint64_t(*height) ||
      uintmax_t(st.st_size) != sizeof head + uintmax_t(head.runs) * 8)
    return false;
  runs->resize(size_t(head.runs) * 2);
  if (!readFully(in.fd, runs->data(), runs->size() * 4) || fnv1a(runs->data(), runs->size() * 4) != head.checksum)
    return false;
  // The cache is pruned by age: an entry in use is made young again, at most once a day (the page
  // copies a file to its browser storage each time its time changes).
  const auto written = std::chrono::system_clock::from_time_t(st.st_mtime);
  if (std::chrono::system_clock::now() - written > std::chrono::hours(24)) ::futimens(in.fd, nullptr);
  return true;
}

// Lays runs out over width × height pixels, rows `pitch` bytes apart; false when they do not fill
// the picture exactly (damaged).
bool fillRuns(const std::vector<uint32_t>& runs, int width, int height, void* into, int pitch) {
  size_t x = 0;
  int y = 0;
  auto* row = static_cast<uint32_t*>(into);
  for (size_t r = 0; r < runs.size(); r += 2) {
    size_t count = runs[r];
    while (count > 0) {
      if (y >= height) return false;
      const size_t n = std::min(count, size_t(width) - x);
      std::fill(row + x, row + x + n, runs[r + 1]);
      x += n;
      count -= n;
      if (x == size_t(width)) {
        x = 0;
        ++y;
        row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(row) + pitch);
      }
    }
  }
  return y == height && x == 0;
}

}  // namespace

SDL_Surface* ReadCachedRaster(const std::string& file, int width, int height, int maxWidth, int maxHeight) {
  std::vector<uint32_t> runs;
  if (!readRuns(file, &width, &height, maxWidth, maxHeight, &runs)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (!fillRuns(runs, width, height, s->pixels, s->pitch)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool ReadCachedRasterInto(const std::string& file, int width, int height, void* into, int pitch) {
  std::vector<uint32_t> runs;
  if (width <= 0 || height <= 0 || !readRuns(file, &width, &height, 0, 0, &runs)) return false;
  if (fillRuns(runs, width, height, into, pitch)) return true;
  // The picture is then made in the same memory, which it expects as a new texture's.
  for (int y = 0; y < height; ++y)
    std::memset(static_cast<uint8_t*>(into) + size_t(y) * size_t(pitch), 0, size_t(width) * 4);
  return false;
}

std::vector<uint32_t> RasterRuns(SDL_Surface* s) {
  std::vector<uint32_t> runs;
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return runs;
  for (int y = 0; y < s->h; ++y) {
    auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x) {
      if (!runs.empty() && runs[runs.size() - 1] == row[x]) ++runs[runs.size() - 2];
      else runs.insert(runs.end(), {1, row[x]});
    }
  }
  return runs;
}

namespace {

// What this process knows of each cache folder: its bytes since it was last pruned, and the cap it
// was pruned to. Writes and prunes of a folder take turns under one lock, so a write that comes
// after a prune counted the folder cannot take it past its cap.
struct CacheFolder {
  uintmax_t bytes = 0, cap = 0;
  bool counted = false;
};
std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, CacheFolder>& cacheFolders() {
  static std::map<std::string, CacheFolder> folders;
  return folders;
}

std::function<uintmax_t(const std::string&)>& freeSpaceProbe() {
  static std::function<uintmax_t(const std::string&)> probe;
  return probe;
}

uintmax_t freeSpace(const std::string& dir) {
  if (freeSpaceProbe()) return freeSpaceProbe()(dir);
  struct statvfs fs {};
  if (::statvfs(dir.c_str(), &fs) != 0) return 0;
  return uintmax_t(fs.f_bavail) * uintmax_t(fs.f_frsize);
}

// A leftover of a write that was killed: older than any write takes, so not one going on now in
// another copy of the game.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

struct CacheEntry {
  std::filesystem::path path;
  std::filesystem::file_time_type written;
  uintmax_t size;
};

// The game's own entries in `dir` (and its write leftovers, in `leftovers`): regular files, not
// links, named as the cache names them and beginning with its header. A folder that is a link is
// not looked into.
std::vector<CacheEntry> ownEntries(const std::string& dir, std::vector<CacheEntry>* leftovers) {
  namespace fs = std::filesystem;
  std::vector<CacheEntry> entries;
  std::error_code ec;
  if (fs::symlink_status(dir, ec).type() != fs::file_type::directory) return entries;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool part = name.find(".px.part") != std::string::npos;
    if (!part && it->path().extension() != ".px") continue;
    std::error_code fileEc;
    if (it->symlink_status(fileEc).type() != fs::file_type::regular) continue;
    struct stat st {};
    EntryFile in{openEntry(it->path().string(), &st)};
    if (in.fd < 0) continue;
    CacheHeader head{};
    const bool whole = uintmax_t(st.st_size) >= sizeof head;
    // A leftover cut off before its header was whole is known by its name alone.
    if (whole ? !readFully(in.fd, &head, sizeof head) || !isOurHeader(head) : !part) continue;
    CacheEntry e{it->path(), it->last_write_time(fileEc), uintmax_t(st.st_size)};
    if (fileEc) continue;
    if (!part) entries.push_back(std::move(e));
    else if (now - e.written > kLeftoverAge) leftovers->push_back(std::move(e));
  }
  return entries;
}

// Removes the oldest entries until at most `keep` bytes of them stay (and every leftover); the
// folder's bytes after. Under cacheMutex().
uintmax_t pruneLocked(const std::string& dir, uintmax_t keep) {
  std::error_code ec;
  std::vector<CacheEntry> leftovers;
  std::vector<CacheEntry> entries = ownEntries(dir, &leftovers);
  for (const CacheEntry& e : leftovers) std::filesystem::remove(e.path, ec);
  uintmax_t total = 0;
  for (const CacheEntry& e : entries) total += e.size;
  if (total > keep) {
    std::sort(entries.begin(), entries.end(),
              [](const CacheEntry& a, const CacheEntry& b) { return a.written < b.written; });
    for (const CacheEntry& e : entries) {
      if (total <= keep) break;
      if (std::filesystem::remove(e.path, ec)) total -= e.size;
    }
  }
  return total;
}

}  // namespace

void SetFreeSpaceProbe(std::function<uintmax_t(const std::string& dir)> probe) {
  std::lock_guard lock(cacheMutex());
  freeSpaceProbe() = std::move(probe);
}

bool WriteRasterRuns(const std::string& file, int width, int height, const std::vector<uint32_t>& runs) {
  if (runs.empty()) return false;
  CacheHeader head{};
  std::memcpy(head.magic, kMagic, 4);
  head.width = uint32_t(width);
  head.height = uint32_t(height);
  head.runs = uint32_t(runs.size() / 2);
  head.checksum = fnv1a(runs.data(), runs.size() * 4);
  const uintmax_t size = sizeof head + runs.size() * 4;
  const std::string dir = std::filesystem::path(file).parent_path().string();
  std::lock_guard lock(cacheMutex());
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The preference store shares this disk and must always find room for its file and its log: with
  // little space left, the cache gives back what it holds first and writes nothing that would take
  // the disk under the margin.
  uintmax_t available = freeSpace(dir);
  if (available < size + kCacheSpareBytes) {
    uintmax_t short_ = size + kCacheSpareBytes - available;
    std::vector<CacheEntry> leftovers;
    uintmax_t held = 0;
    for (const CacheEntry& e : ownEntries(dir, &leftovers)) held += e.size;
    uintmax_t after = pruneLocked(dir, held > short_ ? held - short_ : 0);
    CacheFolder& folder = cacheFolders()[dir];
    if (folder.counted) folder.bytes = after;
    if (freeSpace(dir) < size + kCacheSpareBytes) return false;
  }
  CacheFolder& folder = cacheFolders()[dir];
  if (folder.counted && folder.bytes + size > folder.cap)
    folder.bytes = pruneLocked(dir, folder.cap > size ? folder.cap - size : 0);
  // A name of this thread's own, so two workers writing the same raster do not mix their bytes.
  std::string part = file + ".part" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  {
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(&head, sizeof head, 1, out) == 1;
    ok = ok && (runs.empty() || std::fwrite(runs.data(), 4, runs.size(), out) == runs.size());
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
  else if (folder.counted) folder.bytes += size;
  return !ec;
}

bool WriteCachedRaster(const std::string& file, SDL_Surface* s) {
  return s && WriteRasterRuns(file, s->w, s->h, RasterRuns(s));
}

void PruneRasterCache(const std::string& dir, uintmax_t maxBytes) {
  std::lock_guard lock(cacheMutex());
  CacheFolder& folder = cacheFolders()[dir];
  folder.bytes = pruneLocked(dir, maxBytes);
  folder.cap = maxBytes;
  folder.counted = true;
}

int RasterPool::DefaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#else
  if (const char* env = std::getenv("VELMORA_RASTER_THREADS"); env && *env) return std::clamp(std::atoi(env), 0, 16);
  return std::clamp(UsableCores() - 1, 1, 4);
#endif
}

RasterPool::RasterPool(int threads) {
  for (int i = 0; i <= threads; ++i) faces_.push_back(std::make_unique<FontFaces>());
  // SDL keeps its error text per thread; a thread it did not start must free that itself, or every
  // failed picture leaves the buffer behind when its worker ends.
  for (int i = 0; i < threads; ++i)
    workers_.emplace_back([this, i] {
      work(*faces_[size_t(i)]);
      SDL_TLSCleanup();
    });
}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  for (auto& j : queue_)
    if (j->pixels) SDL_FreeSurface(j->pixels);
  for (auto& j : finished_)
    if (j->pixels) SDL_FreeSurface(j->pixels);
}

void RasterPool::run(RasterJob& job, FontFaces& faces, CacheWrite* write) {
  if (!job.cacheFile.empty()) {
    if (job.into && !job.make) {
      job.wroteInto = ReadCachedRasterInto(job.cacheFile, job.width, job.height, job.into, job.intoPitch);
      job.fromCache = job.wroteInto;
    } else {
      job.pixels = job.make ? ReadCachedRaster(job.cacheFile, 0, 0, job.maxWidth, job.maxHeight)
                            : ReadCachedRaster(job.cacheFile, job.width, job.height);
      job.fromCache = job.pixels != nullptr;
    }
  }
  if (job.wroteInto) {
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(job.into, job.width, job.height, 32, job.intoPitch,
                                                           SDL_PIXELFORMAT_ARGB8888);
    job.opaque = view && IsOpaqueSurface(view) ? 1 : 0;
    if (view) SDL_FreeSurface(view);
    return;
  }
  if (!job.pixels) {
    // A picture goes straight into the owner's texture where it made room (a new texture: all zero).
    RasterInto into{job.make || job.sprite->kind() != Sprite::Kind::Svg ? nullptr : job.into, job.width, job.height,
                    job.intoPitch};
    try {
      job.pixels =
          job.make ? job.make(faces, &job.error) : Rasterise(*job.sprite, job.width, job.height, &job.error, 0, &into);
    } catch (const std::exception& e) {
      job.error = e.what();
    }
    SDL_Surface* made = job.pixels;
    if (into.wrote) {
      job.wroteInto = true;
      made = SDL_CreateRGBSurfaceWithFormatFrom(job.into, job.width, job.height, 32, job.intoPitch,
                                                SDL_PIXELFORMAT_ARGB8888);
    }
    // A PNG is read from its own file quickly; only SVG rasters and text blocks are worth keeping.
    // The runs are taken now, the file is written once the pixels are handed over.
    if (made && !job.cacheFile.empty()) {
      write->file = job.cacheFile;
      write->width = made->w;
      write->height = made->h;
      write->runs = RasterRuns(made);
    }
    // The upload on the main thread need not look at every pixel again.
    if (made) job.opaque = IsOpaqueSurface(made) ? 1 : 0;
    if (into.wrote) {
      if (made) SDL_FreeSurface(made);
      return;
    }
  }
  if (job.pixels && job.opaque < 0) job.opaque = IsOpaqueSurface(job.pixels) ? 1 : 0;
  // Into the owner's texture where it made room, row by row (the raster's rows may be padded).
  // (Rasterise gives ARGB8888 always.)
  if (job.pixels && job.into && job.pixels->w == job.width && job.pixels->h == job.height) {
    for (int y = 0; y < job.height; ++y)
      std::memcpy(static_cast<uint8_t*>(job.into) + size_t(y) * size_t(job.intoPitch),
                  static_cast<const uint8_t*>(job.pixels->pixels) + size_t(y) * size_t(job.pixels->pitch),
                  size_t(job.width) * 4);
    SDL_FreeSurface(job.pixels);
    job.pixels = nullptr;
    job.wroteInto = true;
  }
}

void RasterPool::work(FontFaces& faces) {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || !deferred_.empty(); });
    if (stopping_) return;
    if (!queue_.empty()) runFirst(lock, faces);
    else runDeferred(lock);
  }
}

void RasterPool::runFirst(std::unique_lock<std::mutex>& lock, FontFaces& faces) {
  std::unique_ptr<RasterJob> job = std::move(queue_.front());
  queue_.pop_front();
  if (job->needed) --neededQueued_;
  ++running_;
  runningJobs_.push_back(job.get());
  lock.unlock();
  CacheWrite write;
  run(*job, faces, &write);
  lock.lock();
  --running_;
  std::erase(runningJobs_, job.get());
  // Read again: a frame may have come to need it meanwhile (Promote).
  if (job->needed) --neededLeft_;
  finished_.push_back(std::move(job));
  // A frame waiting for this picture need not wait for its file too, nor share a core with its
  // writing: the files of what is made before a draw are written once the next draw begins (by an
  // idle worker; without workers one file a collect).
  if (!write.runs.empty())
    held_.push_back([w = std::move(write)] { WriteRasterRuns(w.file, w.width, w.height, w.runs); });
  done_.notify_all();
}

void RasterPool::releaseHeld() {
  if (held_.empty()) return;
  for (auto& chore : held_) deferred_.push_back(std::move(chore));
  held_.clear();
  wake_.notify_all();
}

void RasterPool::runDeferred(std::unique_lock<std::mutex>& lock) {
  engine::Action chore = std::move(deferred_.front());
  deferred_.pop_front();
  ++writing_;
  lock.unlock();
  chore();
  lock.lock();
  --writing_;
  done_.notify_all();
}

void RasterPool::Later(engine::Action chore) {
  {
    std::lock_guard lock(mutex_);
    deferred_.push_back(std::move(chore));
  }
  wake_.notify_one();
}

void RasterPool::Submit(std::unique_ptr<RasterJob> job) {
  {
    std::lock_guard lock(mutex_);
    if (job->needed) {
      // After the needed ones already waiting, before every other.
      queue_.insert(queue_.begin() + neededQueued_, std::move(job));
      ++neededQueued_;
      ++neededLeft_;
    } else {
      queue_.push_back(std::move(job));
    }
  }
  wake_.notify_one();
}

std::vector<std::unique_ptr<RasterJob>> RasterPool::Collect() {
  std::unique_lock lock(mutex_);
  releaseHeld();
  if (workers_.empty()) {
    while (!queue_.empty()) runFirst(lock, *faces_.back());
    if (!deferred_.empty()) runDeferred(lock);
  }
  return std::exchange(finished_, {});
}

std::vector<std::unique_ptr<RasterJob>> RasterPool::CollectNeeded() {
  std::lock_guard lock(mutex_);
  std::vector<std::unique_ptr<RasterJob>> out;
  for (auto& j : finished_)
    if (j->needed) out.push_back(std::move(j));
  std::erase(finished_, nullptr);
  return out;
}

void RasterPool::WaitAll() {
  std::unique_lock lock(mutex_);
  releaseHeld();
  while (!queue_.empty() || running_ > 0 || writing_ > 0 || !deferred_.empty()) {
    if (!queue_.empty()) runFirst(lock, *faces_.back());
    else if (!deferred_.empty()) runDeferred(lock);
    else done_.wait(lock);
  }
}

void RasterPool::Promote(const Sprite* sprite, int width, int height) {
  std::lock_guard lock(mutex_);
  auto same = [&](const RasterJob* j) {
    return !j->needed && j->sprite.get() == sprite && j->width == width && j->height == height;
  };
  for (RasterJob* j : runningJobs_)
    if (same(j)) {
      j->needed = true;
      ++neededLeft_;
      return;
    }
  for (auto it = queue_.begin() + neededQueued_; it != queue_.end(); ++it)
    if (same(it->get())) {
      std::unique_ptr<RasterJob> job = std::move(*it);
      queue_.erase(it);
      job->needed = true;
      queue_.insert(queue_.begin() + neededQueued_, std::move(job));
      ++neededQueued_;
      ++neededLeft_;
      return;
    }
  // Finished and not handed over yet: the frame's collect takes it.
  for (auto& j : finished_)
    if (same(j.get())) j->needed = true;
}

void RasterPool::WaitNeeded() {
  std::unique_lock lock(mutex_);
  while (neededLeft_ > 0) {
    if (neededQueued_ > 0) runFirst(lock, *faces_.back());
    else done_.wait(lock);
  }
}

bool RasterPool::idle() {
  std::lock_guard lock(mutex_);
  return queue_.empty() && running_ == 0 && writing_ == 0 && deferred_.empty() && held_.empty();
}

}  // namespace engine::render
