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
/// A number that is whole and in [lowest, limit); fails "expected a whole number, got ..." otherwise.
double ReadWholeNumber(const Value& v, LoadContext& ctx, double lowest, double limit);
/// The part of the codecs for lists and references that does not depend on the element or the
/// referenced type, written once here rather than in each of the game's ~40 list and reference types.
/// ListSize fails unless `v` is a list; ReadElements reads element i into `first + i * stride` under
/// the key "<key>[i]".
size_t ListSize(const Value& v, LoadContext& ctx);
void ReadElements(const Value& v, void* first, size_t stride, void (*read)(const Value&, void*, LoadContext&),
                  LoadContext& ctx);
/// A reference: null leaves it empty; {"$ext": i} and an object path (once the template exists) give
/// an object to `take`, which puts the part the field holds into `out` and is false when the object
/// has none: then "object <path>" + `missing` is the error.
void ReadReference(const Value& v, void* out, bool (*take)(void* out, GameObject* go), const char* missing,
                   LoadContext& ctx);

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
    if constexpr (std::is_integral_v<T>)
      out = static_cast<T>(ReadWholeNumber(v, ctx, double(std::numeric_limits<T>::lowest()),
                                           double(std::numeric_limits<T>::max()) + 1.0));
    else out = static_cast<T>(ReadNumber(v, ctx));
  }
  static Value Write(const T& x, SaveContext&) { return Value(double(x)); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Value& v, T& out, LoadContext& ctx) {
    using U = std::underlying_type_t<T>;
    double d =
        ReadWholeNumber(v, ctx, double(std::numeric_limits<U>::lowest()), double(std::numeric_limits<U>::max()) + 1.0);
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
    size_t n = ListSize(v, ctx);
    // Elements are built in place: references resolve into them after the whole template exists.
    out.clear();
    out.resize(n);
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> keeps no elements to read into");
    ReadElements(
        v, out.data(), sizeof(T),
        [](const Value& e, void* at, LoadContext& c) { FieldCodec<T>::Read(e, *static_cast<T*>(at), c); }, ctx);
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
    const char* missing = nullptr;
    if constexpr (std::is_same_v<T, RectTransform>) missing = " has no rectangle transform";
    else if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform>)
      missing = " has no component of the field's type";
    ReadReference(v, &out, &take, missing, ctx);
  }
  static Value Write(const Ref<T>& r, SaveContext& ctx) {
    T* p = r.get();
    if (!p) return Value();
    if constexpr (std::is_same_v<T, GameObject>) return ctx.reference(p);
    else return ctx.reference(p->gameObject());
  }

 private:
  static bool take(void* out, GameObject* go) {
    T* p = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) p = go;
    else if constexpr (std::is_same_v<T, Transform>) p = go->transform();
    else if constexpr (std::is_same_v<T, RectTransform>) p = go->rectTransform();
    else p = go->GetComponent<T>();
    static_cast<Ref<T>*>(out)->reset(p);
    return p != nullptr;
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
