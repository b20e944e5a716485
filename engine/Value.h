// A light JSON value tree, so that public headers never include the JSON library.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Value {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Value>;
  /// Keys keep the order of the text, so errors and serialised templates read like the file.
  using Object = std::vector<std::pair<std::string, Value>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : type_(Type::Bool), num_(b ? 1 : 0) {}
  Value(int n) : type_(Type::Number), num_(n) {}
  Value(int64_t n) : type_(Type::Number), num_(double(n)) {}
  Value(double n) : type_(Type::Number), num_(n) {}
  Value(float n) : type_(Type::Number), num_(n) {}
  Value(const char* s) : type_(Type::String), str_(s) {}
  Value(std::string s) : type_(Type::String), str_(std::move(s)) {}
  Value(Array a) : type_(Type::Array), arr_(std::make_shared<Array>(std::move(a))) {}
  Value(Object o) : type_(Type::Object), obj_(std::make_shared<Object>(std::move(o))) {}
  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }
  /// "number", "string", ... for error messages.
  const char* typeName() const;

  /// Typed reads throw std::runtime_error naming the expected and the actual type.
  bool asBool() const;
  double asNumber() const;
  int asInt() const;
  float asFloat() const { return float(asNumber()); }
  const std::string& asString() const;
  const Array& asArray() const;
  const Object& asObject() const;
  Array& mutableArray();
  Object& mutableObject();

  /// Object member or nullptr when absent (or when this is not an object).
  const Value* find(const std::string& key) const;
  bool has(const std::string& key) const { return find(key) != nullptr; }
  /// Adds or replaces a member (turns a null into an object).
  void set(const std::string& key, Value v);
  void push(Value v);
  size_t size() const;
  const Value& operator[](size_t i) const { return asArray().at(i); }

  bool operator==(const Value& o) const;

 private:
  Type type_ = Type::Null;
  double num_ = 0;
  std::string str_;
  std::shared_ptr<Array> arr_;
  std::shared_ptr<Object> obj_;
};

/// Raised for text that is not JSON; `what()` carries the source name, line and column, and may end
/// with the text the parser last read ("; last read: '…'").
struct JsonError : std::runtime_error {
  explicit JsonError(const std::string& what) : std::runtime_error(what), unquoted_(what) {}
  JsonError(const std::string& what, std::string unquoted) : std::runtime_error(what), unquoted_(std::move(unquoted)) {}
  /// The message without any text of the file: for files whose values must not reach a log (keys).
  const std::string& unquoted() const { return unquoted_; }

 private:
  std::string unquoted_;
};

/// Arrays and objects nested deeper than this are refused.
inline constexpr size_t kMaxJsonDepth = 256;

/// Parses JSON text; `//` and `/* */` comments are allowed. `source` names the text in errors, also
/// the one for nesting deeper than kMaxJsonDepth.
Value ParseJson(const std::string& text, const std::string& source = "<text>");
/// Writes compact JSON (indent < 0) or indented JSON.
std::string ToJson(const Value& v, int indent = -1);

}  // namespace engine
