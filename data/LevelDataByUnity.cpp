// Reads the level catalogue from JSON into its records, field by field.
#include "data/LevelDataByUnity.h"

#include <cmath>
#include <limits>

#include "framework/Strings.h"
#include "platform/engine.h"

namespace Velmora {

namespace {

// Turns a parsed JSON document into catalogue records and stops at the first value of the wrong
// kind. The read overloads go down from the document to each level and on to its colour and speech
// lines, handing along a path prefix that ends in a dot, so a leaf reader only adds its key to
// name the faulty place. Leaf readers write their target only when the member is there, so
// constructed defaults survive. FromJson drives it all and lets both syntax and shape faults out
// as LevelCatalogueError.
class Reader {
 public:
  explicit Reader(const std::string& source) : source_(source) {}

  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw LevelCatalogueError(source_ + ": " + path + ": " + what);
  }

  /// The member `key` of `object`, or nullptr when it is absent or null.
  static const engine::Value* member(const engine::Value& object, const char* key) {
    const engine::Value* v = object.find(key);
    return v && !v->isNull() ? v : nullptr;
  }

  void readInt(const engine::Value& object, const char* key, int32_t& out, const std::string& path) const {
    const engine::Value* v = member(object, key);
    if (!v) return;
    std::string at = path + key;
    if (!v->isNumber()) fail(at, std::string("expected a whole number, got ") + v->typeName());
    double d = v->asNumber();
    // 3.0 passes and 2.5 fails. A NaN also fails here, as it never equals itself, while an
    // infinity equals its own floor and is left to the range check below.
    if (d != std::floor(d)) fail(at, "expected a whole number, got " + NumberText(d));
    // Must come before the cast, since converting a double outside the int32 range is undefined. A
    // double holds both limits exactly, so 2147483647 passes and 2147483648 is refused.
    if (d < double(std::numeric_limits<int32_t>::min()) || d > double(std::numeric_limits<int32_t>::max()))
      fail(at, "number " + NumberText(d) + " does not fit a 32-bit integer");
    out = int32_t(d);
  }

  void readString(const engine::Value& object, const char* key, std::string& out, const std::string& path) const {
    const engine::Value* v = member(object, key);
    if (!v) return;
    if (!v->isString()) fail(path + key, std::string("expected a text, got ") + v->typeName());
    out = v->asString();
  }

  /// The member as an object to read fields from, or nullptr when absent.
  const engine::Value* object(const engine::Value& parent, const char* key, const std::string& path) const {
    const engine::Value* v = member(parent, key);
    if (v && !v->isObject()) fail(path + key, std::string("expected an object, got ") + v->typeName());
    return v;
  }

  void read(const engine::Value& v, CL& out, const std::string& path) const {
    readInt(v, "r", out.r, path);
    readInt(v, "g", out.g, path);
    readInt(v, "b", out.b, path);
    readInt(v, "a", out.a, path);
  }

  void read(const engine::Value& v, RoleSay& out, const std::string& path) const {
    readString(v, "say0", out.say0, path);
    readString(v, "say1", out.say1, path);
    readString(v, "say2", out.say2, path);
    readString(v, "say3", out.say3, path);
    readString(v, "say4", out.say4, path);
  }

  void read(const engine::Value& v, LevelInfo& out, const std::string& path) const {
    readInt(v, "lv", out.lv, path);
    // The prefix grows with each step: inside "levels[4]." a bad red value is reported at
    // "levels[4].color.r".
    if (const engine::Value* c = object(v, "color", path)) read(*c, out.color, path + "color.");
    readString(v, "answer", out.answer, path);
    readString(v, "tips", out.tips, path);
    readString(v, "note", out.note, path);
    if (const engine::Value* s = object(v, "says", path)) read(*s, out.says, path + "says.");
  }

  void read(const engine::Value& root, LevelDataByUnity& out) const {
    if (!root.isObject()) fail("document", std::string("expected an object, got ") + root.typeName());
    readString(root, "note", out.note, "");
    const engine::Value* levels = member(root, "levels");
    // A document without "levels" is accepted and gives a catalogue of no entries.
    if (!levels) return;
    if (!levels->isArray()) fail("levels", std::string("expected a list, got ") + levels->typeName());
    // Sized up front because the position is the level index: a null entry keeps its blank record
    // and the entries after it do not move up.
    out.levels.resize(levels->size());
    for (size_t i = 0; i < levels->size(); ++i) {
      const engine::Value& entry = (*levels)[i];
      std::string at = "levels[" + std::to_string(i) + "]";
      if (entry.isNull()) continue;
      if (!entry.isObject()) fail(at, std::string("expected an object, got ") + entry.typeName());
      read(entry, out.levels[i], at + ".");
    }
  }

 private:
  // A reference, so the string given to the constructor must outlive the reader; FromJson uses a
  // temporary reader within one statement.
  const std::string& source_;
};

}  // namespace

LevelDataByUnity LevelDataByUnity::FromJson(const std::string& text, const std::string& source) {
  engine::Value root;
  try {
    root = engine::ParseJson(text, source);
  } catch (const engine::JsonError& e) {
    throw LevelCatalogueError(e.what());
  }
  LevelDataByUnity out;
  // Fills a local record, so a throw halfway discards it and the caller never sees a partly read
  // catalogue.
  Reader(source).read(root, out);
  return out;
}

}  // namespace Velmora
