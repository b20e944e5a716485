// The list of content packs, their states and fetch queue, and unpacking an arrived pack under the
// resources root.
#include "engine/ContentPacks.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "engine/Application.h"
#include "engine/FileIo.h"
#include "engine/Resources.h"
#include "engine/Value.h"

namespace engine {

namespace {

// Tracks content that arrives in packs and writes each arrived pack out as files under the
// resources root. Install reads the list and maps every listed file to its pack; Want and FetchAll
// fill a queue, from which startNext hands one pack at a time to the fetcher. The fetcher answers
// through Arrived or Failed, which for a known pack end in finish, where the slot is freed and the
// next fetch begins. All of them work on one shared Packs object, without locks.
struct PackFile {
  std::string path;  // with its extension, under the root
  size_t size = 0;
};

// The order of `files` matters: it is the order in which their bytes lie in the pack.
struct Pack {
  std::string url;
  size_t bytes = 0;
  uint64_t hash = 0;
  std::vector<PackFile> files;
  ContentPacks::Status status;
};

struct Packs {
  ContentPacks::Fetcher fetcher;
  std::vector<Pack> packs;
  std::map<std::string, int> byPath;  // resource path without extension -> pack
  // May hold a pack twice, or one already settled; startNext drops such entries when it reaches
  // them.
  std::deque<int> queue;
  // Index of the pack being fetched, -1 when the slot is free.
  int fetching = -1;
};

Packs& packs() {
  static Packs p;
  return p;
}

// Each byte is XORed in before the multiplication, which wraps at 64 bits by design; swapping the
// two steps would give a different hash.
uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// A dot counts only after the last slash: "a/b.json" gives "a/b", but "v1.2/readme" stays whole.
std::string withoutExtension(const std::string& path) {
  size_t slash = path.rfind('/'), dot = path.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// The list, checked whole: a pack file that could write outside the root, or whose lengths do not add
// up, makes the list unusable rather than half used.
std::vector<Pack> readList(const std::string& text) {
  const std::string source = "Packs.json";
  Value list = ParseJson(text, source);
  const Value* items = list.find("packs");
  if (!items || !items->isArray()) throw std::runtime_error(source + ": no \"packs\" array");
  std::vector<Pack> out;
  for (size_t i = 0; i < items->size(); ++i) {
    const Value& item = (*items)[i];
    const std::string where = source + ": pack " + std::to_string(i);
    const Value* url = item.find("url");
    const Value* bytes = item.find("bytes");
    const Value* hash = item.find("hash");
    const Value* files = item.find("files");
    if (!url || !url->isString() || !bytes || !bytes->isNumber() || !hash || !hash->isString() || !files ||
        !files->isArray())
      throw std::runtime_error(where + ": needs \"url\", \"bytes\", \"hash\" and \"files\"");
    Pack p;
    p.url = url->asString();
    p.bytes = size_t(bytes->asNumber());
    const std::string& hex = hash->asString();
    auto parsed = std::from_chars(hex.data(), hex.data() + hex.size(), p.hash, 16);
    // from_chars stops quietly at the first character that is no digit, so the end pointer is
    // compared too; 16 digits fill the 64 bits exactly.
    if (hex.size() != 16 || parsed.ec != std::errc() || parsed.ptr != hex.data() + hex.size())
      throw std::runtime_error(where + ": \"hash\" is not 16 hexadecimal digits");
    size_t sum = 0;
    for (size_t k = 0; k < files->size(); ++k) {
      const Value& f = (*files)[k];
      const Value* path = f.find("path");
      const Value* size = f.find("size");
      if (!path || !path->isString() || !size || !size->isNumber())
        throw std::runtime_error(where + ", file " + std::to_string(k) + ": needs \"path\" and \"size\"");
      // Checked while reading the list, because unpack joins the path to the root without a test
      // of its own.
      Resources::CheckPath(path->asString());
      p.files.push_back({path->asString(), size_t(size->asNumber())});
      sum += p.files.back().size;
    }
    // unpack cuts the arrived bytes by these sizes with no bounds test, so it relies on this sum
    // and on the length check in Arrived. Files of 300 and 200 bytes need "bytes" to be 500.
    if (sum != p.bytes)
      throw std::runtime_error(where + ": its files add up to " + std::to_string(sum) + " bytes, not " +
                               std::to_string(p.bytes));
    // A fresh Status says Here, so a listed pack has to be marked as still to come.
    p.status.state = ContentPacks::State::Coming;
    p.status.bytes = p.bytes;
    out.push_back(std::move(p));
  }
  return out;
}

// Does nothing while a fetch is running or no fetcher is installed, so callers may call it after
// any change to the queue.
void startNext() {
  Packs& s = packs();
  if (s.fetching >= 0 || !s.fetcher) return;
  while (!s.queue.empty()) {
    int next = s.queue.front();
    s.queue.pop_front();
    // Skips leftovers, such as the second entry of a pack that was queued by FetchAll and then
    // wanted.
    if (s.packs[size_t(next)].status.state != ContentPacks::State::Coming) continue;
    // Taken before the fetcher is called, so a Want made from inside it finds the slot busy.
    s.fetching = next;
    s.packs[size_t(next)].status.got = 0;
    s.fetcher(next, s.packs[size_t(next)].url);
    return;
  }
}

bool known(int pack) { return pack >= 0 && size_t(pack) < packs().packs.size(); }

void finish(int pack) {
  Packs& s = packs();
  // A late report about another pack must not free the slot of the one now being fetched.
  if (s.fetching == pack) s.fetching = -1;
  startNext();
}

// Writes the pack's files; the first that cannot be written names itself.
std::string unpack(const Pack& p, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  // Offset of the current file in the pack; it moves on by each file's size.
  size_t at = 0;
  for (const PackFile& f : p.files) {
    fs::path file = fs::path(Resources::Root()) / f.path;
    std::error_code ec;
    // The error code is not looked at: a folder that cannot be made shows up as a failed write on
    // the next line. Files written before a failure stay on disk.
    fs::create_directories(file.parent_path(), ec);
    if (!WriteDiskFile(file.string(), std::string_view(reinterpret_cast<const char*>(bytes.data() + at), f.size)))
      return f.path + " cannot be written under " + Resources::Root();
    at += f.size;
  }
  return "";
}

}  // namespace

void ContentPacks::Install(Fetcher fetcher) {
  Reset();
  Packs& s = packs();
  s.fetcher = std::move(fetcher);
  std::optional<std::string> text;
  try {
    text = Resources::LoadText("Packs");
    // Without a list byPath stays empty, and Of answers Here for every path.
    if (!text) return;
    s.packs = readList(*text);
  } catch (const std::exception& e) {
    s.packs.clear();
    Debug::LogError(std::string("content packs: ") + e.what() + "; the later levels' files are taken as present");
    return;
  }
  // Files that differ only in extension share a key; if two packs hold them, the later pack in the
  // list wins.
  for (size_t i = 0; i < s.packs.size(); ++i)
    for (const PackFile& f : s.packs[i].files) s.byPath[withoutExtension(f.path)] = int(i);
}

// Also empties the queue and frees the slot; while no list is loaded, `known` drops reports from
// an earlier fetch.
void ContentPacks::Reset() { packs() = Packs{}; }

ContentPacks::Status ContentPacks::Of(const std::string& path) {
  Packs& s = packs();
  auto it = s.byPath.find(path);
  return it == s.byPath.end() ? Status{} : s.packs[size_t(it->second)].status;
}

void ContentPacks::Want(const std::string& path) {
  Packs& s = packs();
  auto it = s.byPath.find(path);
  if (it == s.byPath.end()) return;
  Status& st = s.packs[size_t(it->second)].status;
  if (st.state == State::Here) return;
  // A failed pack goes back to Coming, as startNext would skip it otherwise.
  if (st.state == State::Failed) {
    st.state = State::Coming;
    st.error.clear();
  }
  // The latest wish goes first: wanting A and then B during another fetch leaves B, A at the
  // front.
  if (s.fetching != it->second) s.queue.push_front(it->second);
  startNext();
}

// Failed packs are left out; only Want tries those again.
void ContentPacks::FetchAll() {
  Packs& s = packs();
  for (size_t i = 0; i < s.packs.size(); ++i)
    if (s.packs[i].status.state == State::Coming && int(i) != s.fetching &&
        std::find(s.queue.begin(), s.queue.end(), int(i)) == s.queue.end())
      s.queue.push_back(int(i));
  startNext();
}

int ContentPacks::Pending() {
  int n = 0;
  for (const Pack& p : packs().packs) n += p.status.state == State::Coming;
  return n;
}

void ContentPacks::Progress(int pack, size_t got) {
  if (!known(pack)) return;
  Status& st = packs().packs[size_t(pack)].status;
  // Capped at the listed length, so a report of 1200 for a pack of 1000 bytes shows 1000.
  if (st.state == State::Coming) st.got = std::min(got, st.bytes);
}

void ContentPacks::Arrived(int pack, std::vector<uint8_t> bytes) {
  if (!known(pack)) return;
  Pack& p = packs().packs[size_t(pack)];
  // A pack already settled is not unpacked again, but the queue still moves on.
  if (p.status.state != State::Coming) return finish(pack);
  std::string why;
  // The length is tested before the hash, and both before anything is written to disk.
  if (bytes.size() != p.bytes) why = "it is " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(p.bytes);
  else if (fnv1a(bytes) != p.hash) why = "its bytes are not the ones listed (a damaged or stale copy)";
  else why = unpack(p, bytes);
  // Failed calls finish itself, hence the return.
  if (!why.empty()) return Failed(pack, why);
  // Set only once every file is written, since Here tells callers that the content can be loaded.
  p.status.state = State::Here;
  p.status.got = p.bytes;
  finish(pack);
}

void ContentPacks::Failed(int pack, const std::string& why) {
  if (!known(pack)) return;
  Pack& p = packs().packs[size_t(pack)];
  // A late failure does not undo a pack that is already Here.
  if (p.status.state == State::Coming) {
    p.status.state = State::Failed;
    p.status.error = why;
    Debug::LogWarning("content pack " + p.url + " failed: " + why);
  }
  finish(pack);
}

}  // namespace engine
