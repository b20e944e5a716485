// The light JSON tree: typed access, copy-on-write edits, parsing through nlohmann-json and writing.
#include "engine/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/NumberFormat.h"

namespace engine {

namespace {

const char* nameOf(Value::Type t) {
  switch (t) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Number: return "number";
    case Value::Type::String: return "string";
    case Value::Type::Array: return "array";
    case Value::Type::Object: return "object";
  }
  return "?";
}

[[noreturn]] void wrongType(Value::Type expected, Value::Type actual) {
  throw std::runtime_error(std::string("expected ") + nameOf(expected) + ", got " + nameOf(actual));
}

}  // namespace

const char* Value::typeName() const { return nameOf(type_); }

bool Value::asBool() const {
  if (type_ != Type::Bool) wrongType(Type::Bool, type_);
  return num_ != 0;
}

double Value::asNumber() const {
  if (type_ != Type::Number) wrongType(Type::Number, type_);
  return num_;
}

int Value::asInt() const {
  if (type_ != Type::Number) wrongType(Type::Number, type_);
  if (num_ != std::floor(num_) || num_ < double(INT32_MIN) || num_ > double(INT32_MAX))
    throw std::runtime_error("expected a whole number, got " + ToJson(*this));
  return int(num_);
}

const std::string& Value::asString() const {
  if (type_ != Type::String) wrongType(Type::String, type_);
  return str_;
}

const Value::Array& Value::asArray() const {
  if (type_ != Type::Array) wrongType(Type::Array, type_);
  return *arr_;
}

const Value::Object& Value::asObject() const {
  if (type_ != Type::Object) wrongType(Type::Object, type_);
  return *obj_;
}

// Copies share their children until one of them is edited: a template's tree is copied freely
// (serialised copies, overrides) and must not change under another holder.
Value::Array& Value::mutableArray() {
  if (type_ != Type::Array) wrongType(Type::Array, type_);
  if (arr_.use_count() > 1) arr_ = std::make_shared<Array>(*arr_);
  return *arr_;
}

Value::Object& Value::mutableObject() {
  if (type_ != Type::Object) wrongType(Type::Object, type_);
  if (obj_.use_count() > 1) obj_ = std::make_shared<Object>(*obj_);
  return *obj_;
}

const Value* Value::find(const std::string& key) const {
  if (type_ != Type::Object) return nullptr;
  for (auto& [k, v] : *obj_)
    if (k == key) return &v;
  return nullptr;
}

void Value::set(const std::string& key, Value v) {
  if (type_ == Type::Null) *this = MakeObject();
  Object& o = mutableObject();
  for (auto& [k, old] : o)
    if (k == key) {
      old = std::move(v);
      return;
    }
  o.emplace_back(key, std::move(v));
}

void Value::push(Value v) {
  if (type_ == Type::Null) *this = MakeArray();
  mutableArray().push_back(std::move(v));
}

size_t Value::size() const {
  if (type_ == Type::Array) return arr_->size();
  if (type_ == Type::Object) return obj_->size();
  return 0;
}

bool Value::operator==(const Value& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool:
    case Type::Number: return num_ == o.num_;
    case Type::String: return str_ == o.str_;
    case Type::Array: return arr_ == o.arr_ || *arr_ == *o.arr_;
    case Type::Object: return obj_ == o.obj_ || *obj_ == *o.obj_;
  }
  return false;
}

namespace {

// Builds the tree straight from the parser's events, so no intermediate nlohmann tree is made and a
// duplicate key (which nlohmann would silently overwrite) is caught. ordered_json, the type the sdk's
// logs use: a second type would be a second copy of the parser in the page's module.
class Builder : public nlohmann::json_sax<nlohmann::ordered_json> {
 public:
  explicit Builder(std::string source) : source_(std::move(source)) {}

  bool null() override { return put(Value()); }
  bool boolean(bool b) override { return put(Value(b)); }
  bool number_integer(number_integer_t n) override { return put(Value(int64_t(n))); }
  bool number_unsigned(number_unsigned_t n) override { return put(Value(double(n))); }
  bool number_float(number_float_t d, const string_t&) override { return put(Value(double(d))); }
  bool string(string_t& s) override { return put(Value(std::move(s))); }
  bool binary(binary_t&) override { return put(Value()); }
  bool start_object(std::size_t) override {
    push(Value::MakeObject());
    return true;
  }
  bool key(string_t& k) override {
    Frame& f = stack_.back();
    if (f.value.find(k)) {
      const std::string path = pathHere();
      throw JsonError(source_ + ": duplicate key \"" + k + "\" in " + (path.empty() ? "/" : path));
    }
    f.key = k;
    return true;
  }
  bool end_object() override { return pop(); }
  bool start_array(std::size_t) override {
    push(Value::MakeArray());
    return true;
  }
  bool end_array() override { return pop(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = ex.what();
    return false;
  }

  Value result;
  std::string error_;

 private:
  struct Frame {
    Value value;
    std::string key;
  };
  void push(Value container) {
    // Deeper trees are no content of ours, and each level costs a frame here and stack when the tree
    // is copied, written or freed.
    if (stack_.size() >= kMaxJsonDepth)
      throw JsonError(source_ + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    stack_.push_back(Frame{std::move(container), {}});
  }
  // "/children/0": where the innermost open container sits, since the parser gives no position for
  // keys. Made only for an error, from the frames' keys and sizes, so memory stays linear in depth.
  std::string pathHere() const {
    std::string path;
    for (size_t i = 0; i + 1 < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      path += "/" + (f.value.isObject() ? f.key : std::to_string(f.value.size()));
    }
    return path;
  }
  bool put(Value v) {
    if (stack_.empty()) {
      result = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    if (f.value.isObject()) f.value.mutableObject().emplace_back(std::move(f.key), std::move(v));
    else f.value.mutableArray().push_back(std::move(v));
    return true;
  }
  bool pop() {
    Value v = std::move(stack_.back().value);
    stack_.pop_back();
    return put(std::move(v));
  }
  std::string source_;
  std::vector<Frame> stack_;
};

// nlohmann reports "[json.exception.parse_error.101] parse error at line 3, column 7: <reason>";
// we keep its reason and give the position as source:line:column like a compiler does.
std::string reasonOf(const std::string& what) {
  auto colon = what.find(": ");
  if (what.rfind("[json.exception", 0) == 0 && colon != std::string::npos) return what.substr(colon + 2);
  return what;
}

}  // namespace

Value ParseJson(const std::string& text, const std::string& source) {
  Builder b(source);
  if (nlohmann::ordered_json::sax_parse(text, &b, nlohmann::ordered_json::input_format_t::json, true, true))
    return std::move(b.result);
  size_t line = 1, column = 0;
  // The message carries the position already; recover it so the prefix reads "file:line:col".
  std::string what = b.error_;
  auto at = what.find("at line ");
  if (at != std::string::npos) {
    line = std::strtoul(what.c_str() + at + 8, nullptr, 10);
    auto col = what.find("column ", at);
    if (col != std::string::npos) column = std::strtoul(what.c_str() + col + 7, nullptr, 10);
  }
  const std::string where = source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
  const std::string reason = reasonOf(what);
  throw JsonError(where + reason, where + reason.substr(0, reason.find("; last read:")));
}

namespace {

void writeString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

void writeNumber(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";  // JSON has no infinities; null reads back as "no value".
    return;
  }
  // Shortest text that reads back to the same double: 0.4 stays "0.4", 3 stays "3".
  out += ShortestText(d);
}

void write(std::string& out, const Value& v, int indent, int depth) {
  auto newline = [&](int d) {
    if (indent < 0) return;
    out += '\n';
    out.append(size_t(indent * d), ' ');
  };
  switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.asBool() ? "true" : "false"; break;
    case Value::Type::Number: writeNumber(out, v.asNumber()); break;
    case Value::Type::String: writeString(out, v.asString()); break;
    case Value::Type::Array: {
      const auto& a = v.asArray();
      if (a.empty()) {
        out += "[]";
        break;
      }
      out += '[';
      for (size_t i = 0; i < a.size(); ++i) {
        if (i) out += ',';
        newline(depth + 1);
        write(out, a[i], indent, depth + 1);
      }
      newline(depth);
      out += ']';
      break;
    }
    case Value::Type::Object: {
      const auto& o = v.asObject();
      if (o.empty()) {
        out += "{}";
        break;
      }
      out += '{';
      for (size_t i = 0; i < o.size(); ++i) {
        if (i) out += ',';
        newline(depth + 1);
        writeString(out, o[i].first);
        out += indent < 0 ? ":" : ": ";
        write(out, o[i].second, indent, depth + 1);
      }
      newline(depth);
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string ToJson(const Value& v, int indent) {
  std::string out;
  write(out, v, indent, 0);
  return out;
}

}  // namespace engine
