// Sprite metadata: native size from a PNG header or an SVG root element; bytes read on demand.
#include "engine/Sprite.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

// Builds sprites from a file path or from given dimensions. The file suffix picks the branch: a
// PNG gives its size from its first 24 bytes and leaves its contents unread until bytes() asks for
// them, while an SVG is read whole, since its size has to be searched for in the text, and keeps
// those bytes. bytesLoaded_ records whether bytes_ is already final. Unreadable files and pictures
// without a positive size end in a ResourceError.
static std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// Only `s` is lowered, so `suffix` must be given in lower case: "Piece.PNG" matches ".png".
static bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// The value of attribute `name` inside the tag text, or "" when absent. Matches whole names only, so
// "width" is not found inside "stroke-width".
static std::string attribute(const std::string& tag, const std::string& name) {
  size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string::npos) {
    // A match counts only after whitespace, so one at position 0 of the tag is rejected.
    bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
    size_t i = pos + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (startOk && i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        char q = tag[i];
        size_t end = tag.find(q, i + 1);
        if (end != std::string::npos) return tag.substr(i + 1, end - i - 1);
      }
    }
    pos += name.size();
  }
  return "";
}

// A length in pixels: "120", "120px", "120.5". Percentages and other units count as no size.
static bool parseLength(const std::string& text, float* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtof stops at the unit: "120px" leaves "px" and passes, "50%" leaves "%" and is refused
  // below.
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return false;
  std::string unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
  if (!unit.empty() && unit != "px") return false;
  // Written as a negation so that NaN, which strtof accepts, is refused along with zero and
  // negative values.
  if (!(v > 0)) return false;
  *out = v;
  return true;
}

bool ParseSvgSize(const std::string& svg, float* width, float* height) {
  size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = svg.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = " " + svg.substr(open + 4, close - open - 4);
  float w = 0, h = 0;
  // Both must parse; a pixel width beside a height of "100%" falls through to the viewBox.
  if (parseLength(attribute(tag, "width"), &w) && parseLength(attribute(tag, "height"), &h)) {
    *width = w;
    *height = h;
    return true;
  }
  std::string box = attribute(tag, "viewBox");
  // strtof skips leading spaces but not commas, so "0,0,64,32" has to become "0 0 64 32".
  for (char& c : box)
    if (c == ',') c = ' ';
  // Four numbers: x, y, width, height.
  float xywh[4];
  const char* at = box.c_str();
  for (float& n : xywh) {
    char* end = nullptr;
    n = std::strtof(at, &end);
    // No progress means a number is missing; an absent viewBox fails here on the first pass. The
    // outputs are still untouched.
    if (end == at || !std::isfinite(n)) return false;
    at = end;
  }
  w = xywh[2];
  h = xywh[3];
  if (w > 0 && h > 0) {
    *width = w;
    *height = h;
    return true;
  }
  return false;
}

static std::vector<unsigned char> readAll(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!Resources::ReadFile(path, bytes)) throw ResourceError("cannot read sprite file " + path);
  return bytes;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& fullPath) {
  auto s = std::make_shared<Sprite>();
  s->filePath_ = fullPath;
  s->name_ = baseName(fullPath);
  if (endsWith(fullPath, ".png")) {
    s->kind_ = Kind::Png;
    // Only the header: the pixels are read when the picture is first drawn.
    std::vector<unsigned char> head;
    if (!Resources::ReadFile(fullPath, head, 24)) throw ResourceError("cannot read sprite file " + fullPath);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, so the comparisons and be32 stay inside the 24 bytes: signature
    // at 0, chunk type at 12, width at 16, height at 20.
    if (head.size() < 24 || std::memcmp(head.data(), signature, 8) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0)
      throw ResourceError("sprite " + fullPath + ": not a PNG file (no PNG signature and IHDR header)");
    // PNG integers are big-endian: bytes 00 00 01 00 give 256. Each byte is widened before
    // shifting, so a high first byte cannot overflow a signed int.
    auto be32 = [&](int at) {
      return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
             uint32_t(head[at + 3]);
    };
    s->width_ = float(be32(16));
    s->height_ = float(be32(20));
    if (s->width_ <= 0 || s->height_ <= 0) throw ResourceError("sprite " + fullPath + ": PNG size is zero");
  } else if (endsWith(fullPath, ".svg")) {
    s->kind_ = Kind::Svg;
    auto bytes = readAll(fullPath);
    std::string text(bytes.begin(), bytes.end());
    if (!ParseSvgSize(text, &s->width_, &s->height_))
      throw ResourceError("sprite " + fullPath + ": the <svg> element has no width/height in pixels and no viewBox");
    s->bytes_ = std::move(bytes);
    s->bytesLoaded_ = true;
  } else {
    throw ResourceError("sprite " + fullPath + ": only .svg and .png pictures are supported");
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(float width, float height, const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->width_ = width;
  s->height_ = height;
  s->name_ = name;
  // Marked as loaded so that bytes() returns the empty vector instead of trying to read an empty
  // path.
  s->bytesLoaded_ = true;
  return s;
}

const std::vector<unsigned char>& Sprite::bytes() const {
  if (!bytesLoaded_) {
    // The flag is set only after a successful read: if readAll throws, the next call tries again.
    bytes_ = readAll(filePath_);
    bytesLoaded_ = true;
  }
  return bytes_;
}

}  // namespace engine
