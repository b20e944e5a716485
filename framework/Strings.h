// Text helpers of the framework: text form of any value, composite "{0}" formats and type names.
#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"

namespace Velmora {

/// Fills "{0}", "{1}" … of `format` with `args` in order; "{{" and "}}" stand for braces. A placeholder
/// without an argument is left as written, so a bad log format still prints.
std::string CompositeFormat(std::string_view format, std::initializer_list<std::string_view> args);
std::string CompositeFormat(std::string_view format, const std::vector<std::string>& args);

/// A type's mangled name (typeid(T).name(), in the Itanium C++ ABI's form) as the C++ demangler writes
/// it: "N7Velmora8Messages14MoveInDistanceE" gives "Velmora::Messages::MoveInDistance". Local classes,
/// function and member pointer types are not read: their names come back as given.
std::string DemangleTypeName(const char* mangled);

/// Readable name of a type as the compiler knows it: "int", "Velmora::Messages::MoveInDistance",
/// "std::string". With `qualified` false the namespaces are dropped ("MoveInDistance").
std::string TypeNameOf(const std::type_info& type, bool qualified = true);

template <class T>
std::string TypeName(bool qualified = true) {
  using Bare = std::remove_cvref_t<T>;
  std::string name = TypeNameOf(typeid(Bare), qualified);
  if constexpr (std::is_const_v<std::remove_reference_t<T>>) name = "const " + name;
  if constexpr (std::is_lvalue_reference_v<T>) name += "&";
  if constexpr (std::is_rvalue_reference_v<T>) name += "&&";
  return name;
}

/// A decimal int32 with blanks around it and an optional sign ("  -12 "); false for anything else,
/// including a number out of range.
bool TryParseInt32(std::string_view text, int32_t& out);

/// Shortest text that reads back as the same number ("1.5", "0.1", "-2").
std::string NumberText(double value);
std::string NumberText(float value);

std::string ToText(const engine::Vector2& v);
std::string ToText(const engine::Vector3& v);
std::string ToText(const engine::Color& c);

/// Text form of a value for logs and traces: strings as they are (a null C string as empty text),
/// numbers in their shortest form, enums by their member name when the enum offers `ToString`, other
/// types through `operator<<`, and otherwise the type's name.
template <class T>
std::string ToText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    if constexpr (std::is_pointer_v<T>) {
      if (value == nullptr) return {};
    }
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    if constexpr (std::is_same_v<T, float>) return NumberText(value);
    else return NumberText(double(value));
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (requires {
                    { ToString(value) } -> std::convertible_to<std::string>;
                  })
      return ToString(value);
    else return std::to_string(static_cast<long long>(value));
  } else if constexpr (requires(std::ostream & os) { os << value; }) {
    std::ostringstream os;
    os << value;
    return os.str();
  } else {
    return "<" + TypeName<T>() + ">";
  }
}

}  // namespace Velmora
