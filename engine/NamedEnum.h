// Field codec for enums written by name in templates ("alignment": "MiddleCenter"); numbers also read.
#pragma once
#include <string>
#include <utility>

#include "engine/Registry.h"

namespace engine {

template <class E>
struct EnumName {
  const char* name;
  E value;
};

/// Base of a FieldCodec specialisation for one enum: `template <> struct FieldCodec<TextAnchor> :
/// NamedEnumCodec<TextAnchor, kTextAnchorNames> {};`. A name not in the table, or a number that is no
/// listed value, is an error that lists the accepted names.
template <class E, const auto& Names>
struct NamedEnumCodec {
  static void Read(const Value& v, E& out, LoadContext& ctx) {
    if (v.isString()) {
      for (const auto& n : Names)
        if (v.asString() == n.name) {
          out = n.value;
          return;
        }
    } else if (v.isNumber()) {
      for (const auto& n : Names)
        if (v.asNumber() == double(static_cast<long long>(n.value))) {
          out = n.value;
          return;
        }
    }
    std::string accepted;
    for (const auto& n : Names) accepted += std::string(accepted.empty() ? "" : ", ") + n.name;
    ctx.fail("expected one of " + accepted + ", got " + ToJson(v));
  }
  static Value Write(const E& x, SaveContext&) {
    for (const auto& n : Names)
      if (n.value == x) return Value(n.name);
    return Value(double(static_cast<long long>(x)));
  }
};

}  // namespace engine
