// Pictures made into pixels off the main thread: a small pool of workers takes raster jobs (an SVG
// at a size, a PNG decoded), each first looked up in the disk cache of rasters; the main thread
// collects the finished ones and uploads them. With no threads (a build or a run without them: the
// web build, VELMORA_RASTER_THREADS=0) the jobs run on the main thread when it collects or waits.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Action.h"
#include "engine/render/SvgRaster.h"

namespace engine {
class FontFaces;
class Sprite;
}  // namespace engine

namespace engine::render {

struct RasterJob {
  // In: the picture (its bytes already read), the size (0 × 0: a PNG's own), the cache file ("" none).
  std::shared_ptr<const Sprite> sprite;
  int width = 0, height = 0;
  std::string cacheFile;
  // Or, instead of a picture, pixels made by `make` (a text block) with the faces of the thread that
  // runs it; `key` tells its owner which it was. Its size is known only once made: its cached raster
  // may be of any size up to `maxWidth` × `maxHeight`.
  engine::Function<SDL_Surface*(FontFaces& faces, std::string* why)> make;
  std::string key;
  int maxWidth = 0, maxHeight = 0;
  // A frame waits for it (a picture or text never shown before): it runs before the others.
  bool needed = false;
  // Where the pixels go when the owner made room for them (a locked texture of width × height, rows
  // `intoPitch` bytes apart): written there by the thread that makes them, so the main thread need not
  // copy them again. `texture` is the owner's; the pool does not look at it.
  void* into = nullptr;
  int intoPitch = 0;
  SDL_Texture* texture = nullptr;
  bool wroteInto = false;
  // Out: ARGB8888 pixels, or nullptr with `error` saying why.
  SDL_Surface* pixels = nullptr;
  std::string error;
  bool fromCache = false;
  int opaque = -1;  // whether every pixel is opaque, found on the worker (-1: not looked)
};

/// The picture's pixels at `width` × `height` (an SVG; a PNG at its own size), ARGB8888; nullptr with
/// `why` set when it cannot be read. Safe on any thread. A large SVG is made in `bands` horizontal
/// bands at once (0: RasterBands of its size; 1: whole). An SVG made whole goes straight into `into`
/// when it is given at width × height (nullptr returned, into->wrote set).
SDL_Surface* Rasterise(const Sprite& sprite, int width, int height, std::string* why, int bands = 0,
                       RasterInto* into = nullptr);
/// How many bands a picture rasterised at `width` × `height` is made in: one per share of its area,
/// at most one per core the process may use (up to four); 1 where the build has no threads.
int RasterBands(int width, int height);

/// The disk cache file name of a picture at a size: its content and size, hashed.
std::string RasterCacheName(const Sprite& sprite, int width, int height);
/// Reads a cached raster; nullptr when the file is missing, damaged, a link, or of another size (0 × 0:
/// any size up to `maxWidth` × `maxHeight`). Checks the header against the file's length before it
/// allocates anything. An entry read more than a day after it was written is made young again.
SDL_Surface* ReadCachedRaster(const std::string& file, int width, int height, int maxWidth = 0, int maxHeight = 0);
/// The same for a picture, into `into` (width × height ARGB8888 pixels, rows `pitch` bytes apart);
/// false when ReadCachedRaster would give nullptr, with `into` as it was, or all zero bytes where a
/// damaged entry had begun to fill it.
bool ReadCachedRasterInto(const std::string& file, int width, int height, void* into, int pitch);
/// FNV-1a of bytes, for cache names.
uint64_t CacheHash(const void* data, size_t size, uint64_t seed = 1469598103934665603ull);
/// The seed of every cache name: what made the entries (the game's version, the cache's own
/// generation), so entries of another version are not read.
uint64_t CacheSeed();
/// Free space a cache write leaves on the data folder's disk, for the preference store and its log:
/// SQLite's log grows to about 1000 pages (4 MiB) before it is folded back into the store, twice that.
inline constexpr uintmax_t kCacheSpareBytes = uintmax_t(8) << 20;
/// Writes a raster for ReadCachedRaster (aside, then renamed into place); false when it cannot. With
/// less than kCacheSpareBytes free after it, the folder's oldest entries go first, and when that is
/// not enough nothing is written. Once the folder was pruned in this run, a write that would take it
/// past the cap it was pruned to makes room first.
bool WriteCachedRaster(const std::string& file, SDL_Surface* pixels);
/// The two halves of it: the pixels as runs (ARGB8888 only; empty otherwise), and the file of them.
std::vector<uint32_t> RasterRuns(SDL_Surface* pixels);
bool WriteRasterRuns(const std::string& file, int width, int height, const std::vector<uint32_t>& runs);

/// Keeps the cache folder under `maxBytes`: its least recently written entries go first (an entry
/// read back is made young again, at most once a day, so those go that have not been used longest),
/// and the leftovers of writes that were killed go too. Only the game's own entries are counted and
/// removed (files named as entries that begin with the cache's header; no link, and nothing when the
/// folder itself is a link). The cap holds for the writes of this run after it.
void PruneRasterCache(const std::string& dir, uintmax_t maxBytes);
/// Replaces how free space is found (statvfs of the folder) for tests; an empty one restores it.
void SetFreeSpaceProbe(std::function<uintmax_t(const std::string& dir)> probe);
/// The cores this process may run on (its affinity), at least 1.
int UsableCores();

class RasterPool {
 public:
  /// `threads` workers; 0 runs every job on the caller, in Collect and WaitAll.
  explicit RasterPool(int threads);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  /// The workers of a pool made with DefaultThreads(): $VELMORA_RASTER_THREADS when set, else one
  /// fewer than the cores the process may use (at least one, at most four); 0 where the build has no
  /// threads.
  static int DefaultThreads();
  int threads() const { return int(workers_.size()); }

  void Submit(std::unique_ptr<RasterJob> job);
  /// The jobs finished since the last call (without threads: every job submitted, run now, and one
  /// cache file of those written). The cache files of the jobs finished before it are written from
  /// now on: a draw's rasters are not written while it waits for them.
  std::vector<std::unique_ptr<RasterJob>> Collect();
  /// Only the needed ones of them; the others wait for the next Collect, so what a frame shows
  /// besides what it waited for does not hang on the workers' timing.
  std::vector<std::unique_ptr<RasterJob>> CollectNeeded();
  /// Until every job submitted is finished and its cache file written; the caller takes jobs from
  /// the queue too.
  void WaitAll();
  /// Until every needed job is finished (the caller takes needed ones from the queue too); the
  /// others go on, and so do the cache files being written: a frame waits only for its own pixels.
  void WaitNeeded();
  /// Runs `chore` on an idle worker; without workers in a later Collect (one a call). WaitAll waits
  /// for it too.
  void Later(engine::Action chore);
  /// Makes the job of `sprite` at `width` × `height` submitted earlier as not needed a needed one
  /// (moved ahead in the queue, or waited for where it runs).
  void Promote(const Sprite* sprite, int width, int height);
  bool idle();

 private:
  void work(FontFaces& faces);
  /// Runs the first job of the queue with the lock let go meanwhile; the queue is not empty.
  /// `faces`: those of the thread running it.
  void runFirst(std::unique_lock<std::mutex>& lock, FontFaces& faces);
  /// Runs the first chore left for later with the lock let go meanwhile.
  void runDeferred(std::unique_lock<std::mutex>& lock);
  // A cache file to write once the job is handed over.
  struct CacheWrite {
    std::string file;
    int width = 0, height = 0;
    std::vector<uint32_t> runs;
  };
  static void run(RasterJob& job, FontFaces& faces, CacheWrite* write);

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::unique_ptr<RasterJob>> queue_;
  std::vector<std::unique_ptr<RasterJob>> finished_;
  int running_ = 0, writing_ = 0;  // jobs being made; chores and cache files being done
  // Needed jobs submitted and not finished; those not started yet are the first of the queue.
  int neededLeft_ = 0, neededQueued_ = 0;
  std::vector<RasterJob*> runningJobs_;
  // Chores for an idle worker (without workers: one a collect): cache files, the cache's pruning.
  std::deque<engine::Action> deferred_;
  // Cache files of jobs finished since the last collect, for the chores once it comes.
  std::vector<engine::Action> held_;
  void releaseHeld();
  bool stopping_ = false;
  // One set of faces per worker, and the last for the thread that collects and waits.
  std::vector<std::unique_ptr<FontFaces>> faces_;
  std::vector<std::thread> workers_;
};

}  // namespace engine::render
