// Readers shared by the field codecs: numbers, vectors and colours as templates write them.
#include "engine/FieldCodec.h"

#include <cmath>

namespace engine {

// Each reader here relies on ctx.fail throwing: the code after a failed check assumes that the
// value has the right kind.
double ReadNumber(const Value& v, LoadContext& ctx) {
  if (!v.isNumber()) ctx.fail(std::string("expected a number, got ") + v.typeName());
  return v.asNumber();
}

// The test is written as a negated "all true", so NaN fails it too. `limit` is exclusive: for an
// 8-bit unsigned field the range is 0 to below 256, so 255 passes while 256 and 12.5 fail.
double ReadWholeNumber(const Value& v, LoadContext& ctx, double lowest, double limit) {
  double d = ReadNumber(v, ctx);
  if (!(d == std::trunc(d) && d >= lowest && d < limit)) ctx.fail("expected a whole number, got " + ToJson(v));
  return d;
}

size_t ListSize(const Value& v, LoadContext& ctx) {
  if (!v.isArray()) ctx.fail(std::string("expected a list, got ") + v.typeName());
  return v.size();
}

// `first` must already have room for v.size() elements spaced `stride` bytes apart; nothing is
// allocated here.
void ReadElements(const Value& v, void* first, size_t stride, void (*read)(const Value&, void*, LoadContext&),
                  LoadContext& ctx) {
  // Copied because ctx.key is overwritten for each element; nested lists build on it, giving keys
  // such as "points[2][0]".
  std::string base = ctx.key;
  for (size_t i = 0; i < v.size(); ++i) {
    ctx.key = base + "[" + std::to_string(i) + "]";
    read(v[i], static_cast<char*>(first) + i * stride, ctx);
  }
  ctx.key = base;
}

// A path is resolved after this returns, so `out` must stay at the same address until then, and
// `ctx` must still exist.
void ReadReference(const Value& v, void* out, bool (*take)(void* out, GameObject* go), const char* missing,
                   LoadContext& ctx) {
  // `path` names the object in the error; the field's key is the loader's at the time of the call.
  auto assign = [out, take, missing, &ctx](GameObject* go, const std::string& path) {
    // `take` runs before `missing` is tested, so the field is filled even when no error text is
    // given.
    if (go && !take(out, go) && missing) ctx.fail("object " + path + missing);
  };
  if (v.isNull()) return;
  if (v.isObject() && v.has("$ext")) {
    assign(ctx.external(v.find("$ext")->asInt()), "$ext");
    return;
  }
  if (!v.isString()) ctx.fail(std::string("expected an object path, got ") + v.typeName());
  std::string path = v.asString();
  ctx.resolveLater(path, ctx.key, [assign, path](GameObject* go) { assign(go, path); });
}

namespace {

// [x, y] or [x, y, z]: `minSize`..`maxSize` numbers.
void readNumbers(const Value& v, LoadContext& ctx, size_t minSize, size_t maxSize, const char* what, float* out) {
  if (!v.isArray() || v.size() < minSize || v.size() > maxSize)
    ctx.fail(std::string("expected ") + what + ", got " + ToJson(v));
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].isNumber()) ctx.fail(std::string("expected ") + what + ", got " + ToJson(v));
    // Entries the list doesn't supply keep the caller's defaults: [1, 2] read as a Vector3 gets z
    // = 0.
    out[i] = v[i].asFloat();
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Vector2 ReadVector2(const Value& v, LoadContext& ctx) {
  float xy[2] = {0, 0};
  readNumbers(v, ctx, 2, 2, "[x, y]", xy);
  return {xy[0], xy[1]};
}

Vector3 ReadVector3(const Value& v, LoadContext& ctx) {
  float xyz[3] = {0, 0, 0};
  readNumbers(v, ctx, 2, 3, "[x, y] or [x, y, z]", xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

Color ReadColor(const Value& v, LoadContext& ctx) {
  if (v.isString()) {
    const std::string& s = v.asString();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {1, 1, 1, 1};
      bool ok = true;
      // Seven characters give three pairs and nine give four, so "#FF8000" becomes 1, 128/255, 0
      // with alpha left at 1.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) ok = false;
        else ch[i] = float(hi * 16 + lo) / 255.0f;
      }
      if (ok) return {ch[0], ch[1], ch[2], ch[3]};
    }
    // Strings of the wrong length or with a bad digit both end here, never in the list branch
    // below.
    ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
  }
  float ch[4] = {1, 1, 1, 1};
  readNumbers(v, ctx, 3, 4, "a colour [r, g, b] or [r, g, b, a] (0..1)", ch);
  for (float c : ch)
    if (!(c >= 0 && c <= 1)) ctx.fail("expected colour channels from 0 to 1, got " + ToJson(v));
  return {ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace engine
