// Content that arrives after the start. The page ships the files of the later levels as packs fetched
// in the background after the first screen; the first pack (the page's preloaded content) lists them
// in "Packs.json". Without that list (the desktop, the tests) every file is here from the start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Each pack is a file of the page's folder holding some content files one after another; the list
/// names its URL, length, FNV-1a hash and files. A pack that arrives is checked against the list and
/// its files are written under the resources root (paths checked as Resources does), then its
/// content loads like any other. One pack is fetched at a time: those asked for first, then (after
/// FetchAll) the rest in the list's order. Main thread only.
class ContentPacks {
 public:
  enum class State { Here, Coming, Failed };
  struct Status {
    State state = State::Here;
    size_t got = 0;     ///< bytes arrived so far
    size_t bytes = 0;   ///< the pack's length
    std::string error;  ///< why it failed (State::Failed)
  };
  /// Starts fetching pack `pack` from `url` (relative to the page); the fetcher reports through
  /// Progress and then Arrived or Failed, later, on the main thread.
  using Fetcher = std::function<void(int pack, const std::string& url)>;

  /// Reads "Packs" from the resources root, when there is one, and keeps the fetcher. Nothing is
  /// fetched until asked. A list that cannot be read is an error line; every path then counts as here.
  static void Install(Fetcher fetcher);
  /// Forgets the list and every state (tests).
  static void Reset();

  /// The state of the pack that holds the resource `path` (without extension); Here when none does.
  static Status Of(const std::string& path);
  /// Fetches the pack holding `path` next (again, after a failure); nothing when it is here.
  static void Want(const std::string& path);
  /// Queues every pack not here yet, after those wanted.
  static void FetchAll();
  /// Packs neither here nor failed.
  static int Pending();

  // The fetcher's reports.
  static void Progress(int pack, size_t got);
  static void Arrived(int pack, std::vector<uint8_t> bytes);
  static void Failed(int pack, const std::string& why);
};

}  // namespace engine
