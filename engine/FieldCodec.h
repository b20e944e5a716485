// Field codecs: how each scene-settable field type reads from and writes to a template value.
#pragma once
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/Value.h"

namespace engine {

/// True when `d` is a whole number that T holds: only then is the cast to T defined ("layer": 2e94
/// must fail as a bad value, not wrap).
template <class T>
bool IsWholeIn(double d) {
  // NaN fails the first test and 2.5 fails it too, while infinity passes it but falls to the
  // range. The upper bound is max + 1 with a strict "<" because a 64-bit max rounds up to 2^63 as
  // a double; "<= max" would then let 2^63 through. For a 32-bit int the bound is exactly
  // 2147483648.
  return d == std::trunc(d) && d >= double(std::numeric_limits<T>::lowest()) &&
         d < double(std::numeric_limits<T>::max()) + 1.0;
}

// Shared helpers (FieldCodec.cpp): they throw through ctx.fail with the key and what was expected.
double ReadNumber(const Value& v, LoadContext& ctx);
Vector2 ReadVector2(const Value& v, LoadContext& ctx);
Vector3 ReadVector3(const Value& v, LoadContext& ctx);
/// [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
Color ReadColor(const Value& v, LoadContext& ctx);

// Only a real boolean is taken; the numbers 0 and 1 are refused rather than converted.
template <>
struct FieldCodec<bool> {
  static void Read(const Value& v, bool& out, LoadContext& ctx) {
    if (!v.isBool()) ctx.fail(std::string("expected true or false, got ") + v.typeName());
    out = v.asBool();
  }
  static Value Write(const bool& b, SaveContext&) { return Value(b); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Value& v, T& out, LoadContext& ctx) {
    double d = ReadNumber(v, ctx);
    // Floating-point fields skip this test, so they accept fractions; for integers it has to
    // precede the cast below, which is undefined for a value out of range.
    if constexpr (std::is_integral_v<T>) {
      if (!IsWholeIn<T>(d)) ctx.fail("expected a whole number, got " + ToJson(v));
    }
    out = static_cast<T>(d);
  }
  static Value Write(const T& x, SaveContext&) { return Value(double(x)); }
};

// Enums travel as their numeric value. The check is against the range of the underlying type, not
// against the named enumerators, so a number without a name is still accepted.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Value& v, T& out, LoadContext& ctx) {
    double d = ReadNumber(v, ctx);
    if (!IsWholeIn<std::underlying_type_t<T>>(d)) ctx.fail("expected a whole number, got " + ToJson(v));
    out = static_cast<T>(static_cast<long long>(d));
  }
  static Value Write(const T& x, SaveContext&) { return Value(double(static_cast<long long>(x))); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Value& v, std::string& out, LoadContext& ctx) {
    if (!v.isString()) ctx.fail(std::string("expected a string, got ") + v.typeName());
    out = v.asString();
  }
  static Value Write(const std::string& s, SaveContext&) { return Value(s); }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const Value& v, Vector2& out, LoadContext& ctx) { out = ReadVector2(v, ctx); }
  static Value Write(const Vector2& p, SaveContext&) { return Value(Value::Array{Value(p.x), Value(p.y)}); }
};
template <>
struct FieldCodec<Vector3> {
  static void Read(const Value& v, Vector3& out, LoadContext& ctx) { out = ReadVector3(v, ctx); }
  static Value Write(const Vector3& p, SaveContext&) { return Value(Value::Array{Value(p.x), Value(p.y), Value(p.z)}); }
};
template <>
struct FieldCodec<Color> {
  static void Read(const Value& v, Color& out, LoadContext& ctx) { out = ReadColor(v, ctx); }
  static Value Write(const Color& c, SaveContext&) {
    return Value(Value::Array{Value(c.r), Value(c.g), Value(c.b), Value(c.a)});
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Value& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.isArray()) ctx.fail(std::string("expected a list, got ") + v.typeName());
    // Elements are built in place: references resolve into them after the whole template exists.
    out.clear();
    // Clearing first makes every element start from its default instead of keeping an old value.
    // From here until the deferred references are resolved the list must not be resized, since the
    // Ref reader keeps pointers to elements.
    out.resize(v.size());
    // The index is added to the key so that an error names the element: the third entry of
    // "points" is reported as "points[2]", and a list inside it as "points[2][0]". The plain key
    // is put back after the loop for whatever is read next.
    std::string base = ctx.key;
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.key = base + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(v[i], out[i], ctx);
    }
    ctx.key = base;
  }
  static Value Write(const std::vector<T>& xs, SaveContext& ctx) {
    Value a = Value::MakeArray();
    for (auto& x : xs) a.push(FieldCodec<T>::Write(x, ctx));
    return a;
  }
};

/// References: an object path string, or null for none. The field's type decides what it yields.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Value& v, Ref<T>& out, LoadContext& ctx) {
    out.reset();
    if (v.isNull()) return;
    // An object with "$ext" holds a number that ctx.external turns into an object at once, with no
    // path to resolve later.
    if (v.isObject() && v.has("$ext")) {
      assign(out, ctx.external(v.find("$ext")->asInt()), "$ext", ctx);
      return;
    }
    if (!v.isString()) ctx.fail(std::string("expected an object path, got ") + v.typeName());
    std::string path = v.asString();
    Ref<T>* target = &out;
    // The object at this path may not exist yet, so the assignment is deferred. The callback holds
    // the address of the field and a reference to ctx, so both must stay in place until it runs;
    // the path is copied.
    ctx.resolveLater(path, ctx.key, [target, path, &ctx](GameObject* go) { assign(*target, go, path, ctx); });
  }
  // A component reference is saved as a reference to its object, and the field's type picks the
  // component again on reading. An empty reference becomes null, which Read accepts as none.
  static Value Write(const Ref<T>& r, SaveContext& ctx) {
    T* p = r.get();
    if (!p) return Value();
    if constexpr (std::is_same_v<T, GameObject>) return ctx.reference(p);
    else return ctx.reference(p->gameObject());
  }

 private:
  // With no object the field stays empty, as Read has already reset it. Otherwise T selects the
  // branch at compile time: the object itself, its transform, its rectangle transform, or the
  // first component of type T in component order.
  static void assign(Ref<T>& out, GameObject* go, const std::string& path, LoadContext& ctx) {
    if (!go) return;
    if constexpr (std::is_same_v<T, GameObject>) {
      out.reset(go);
    } else if constexpr (std::is_same_v<T, Transform>) {
      out.reset(go->transform());
    } else if constexpr (std::is_same_v<T, RectTransform>) {
      if (!go->rectTransform()) ctx.fail("object " + path + " has no rectangle transform");
      out.reset(go->rectTransform());
    } else {
      T* c = go->GetComponent<T>();
      if (!c) ctx.fail("object " + path + " has no component of the field's type");
      out.reset(c);
    }
  }
};

/// Resources by path (sprites, clips, templates): a missing one is an error naming the path.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
  static void Read(const Value& v, std::shared_ptr<T>& out, LoadContext& ctx) {
    out.reset();
    if (v.isNull()) return;
    if (!v.isString()) ctx.fail(std::string("expected a resource path, got ") + v.typeName());
    // Load errors are passed on through ctx.fail so that they are reported like any other bad
    // field value.
    try {
      out = Resources::Load<T>(v.asString());
    } catch (const std::exception& e) {
      ctx.fail(e.what());
    }
    if (!out) ctx.fail("no resource at \"" + v.asString() + "\"");
  }
  static Value Write(const std::shared_ptr<T>& r, SaveContext&) { return r ? Value(r->resourcePath()) : Value(); }
};

}  // namespace engine
