// The JSON value tree: parsing with comments, error positions, typed reads, edits and writing back.
#include <gtest/gtest.h>

#include <string>

#include "engine/Value.h"

using namespace engine;

namespace {

// Parses JSON text into a Value tree and checks reading, editing and writing it back. parseError()
// turns a failed parse into its message, so the error tests can compare source name, position and
// wording; text that parses gives "(parsed)" instead. The remaining tests work on the tree itself:
// find() for lookups, the as-methods for typed reads that throw on a mismatch, set() and push()
// for edits, and ToJson() for the way back.
std::string parseError(const std::string& text, const std::string& source = "level.json") {
  try {
    ParseJson(text, source);
  } catch (const JsonError& e) {
    return e.what();
  }
  return "(parsed)";
}

}  // namespace

TEST(ValueTest, ParsesEveryKindAndKeepsKeyOrder) {
  Value v = ParseJson(R"({"z": 1, "a": [true, null, -2.5, "x"], "m": {"k": "v"}, "big": 9007199254740993})");
  ASSERT_TRUE(v.isObject());
  // An object is a sequence of key and value pairs in the order they were read, so z stays ahead
  // of a instead of being sorted.
  const auto& o = v.asObject();
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[0].first, "z");
  EXPECT_EQ(o[1].first, "a");
  EXPECT_EQ(o[2].first, "m");
  EXPECT_EQ(v.find("z")->asInt(), 1);
  const Value& a = *v.find("a");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_TRUE(a[0].asBool());
  EXPECT_TRUE(a[1].isNull());
  EXPECT_DOUBLE_EQ(a[2].asNumber(), -2.5);
  EXPECT_EQ(a[3].asString(), "x");
  EXPECT_EQ(v.find("m")->find("k")->asString(), "v");
  EXPECT_EQ(v.find("nope"), nullptr);
  EXPECT_FALSE(a.has("x"));  // not an object: nothing to find
}

TEST(ValueTest, CommentsAreAllowed) {
  Value v = ParseJson(R"(// the level's referee
    { "completeCount": 2, /* two steps */ "name": "L" // trailing
    })");
  EXPECT_EQ(v.find("completeCount")->asInt(), 2);
  EXPECT_EQ(v.find("name")->asString(), "L");
}

TEST(ValueTest, SyntaxErrorNamesSourceLineAndColumn) {
  std::string msg = parseError("{\n  \"a\": 1,\n  \"b\": ?\n}");
  // On the third line the question mark follows two spaces, "b", a colon and a space, which puts
  // it in column 8. Comparing rfind(..., 0) with 0 tests for a prefix.
  EXPECT_EQ(msg.rfind("level.json:3:8:", 0), 0u) << msg;
  EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;  // our prefix, not the library's

  // An array closed by a brace; only the source and line are pinned down, not the column.
  msg = parseError("{\"a\": [1, 2}", "Levels/L1.json");
  EXPECT_EQ(msg.rfind("Levels/L1.json:1:", 0), 0u) << msg;

  msg = parseError("{\"a\": 1} x");
  EXPECT_EQ(msg.rfind("level.json:1:", 0), 0u) << msg;  // trailing garbage is an error too
  msg = parseError("");
  EXPECT_EQ(msg.rfind("level.json:", 0), 0u) << msg;
}

TEST(ValueTest, DuplicateKeyIsAnErrorNamingItsPlace) {
  std::string msg = parseError(R"({"children": [{"name": "A", "name": "B"}]})");
  EXPECT_NE(msg.find("level.json"), std::string::npos) << msg;
  EXPECT_NE(msg.find("\"name\""), std::string::npos) << msg;
  // The path leads to the object that holds the repeated key, not to the key itself.
  EXPECT_NE(msg.find("/children/0"), std::string::npos) << msg;
}

TEST(ValueTest, NestingIsReadUpToItsLimitAndRefusedPastItNamingTheSource) {
  const size_t limit = engine::kMaxJsonDepth;
  // Depth 2 gives "[[]]", so the outermost array holds one element, which is the size expected at
  // the limit.
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_EQ(engine::ParseJson(nested(limit), "deep.json").size(), 1u);
  EXPECT_EQ(parseError(nested(limit + 1)), "level.json: nested deeper than 256 levels");
  // A catalogue-sized text of brackets: refused at once instead of growing with the square of its depth.
  EXPECT_EQ(parseError(std::string(63000, '[') + std::string(63000, ']')), "level.json: nested deeper than 256 levels");
  // The object adds one level around arrays that already fill the limit.
  EXPECT_EQ(parseError(R"({"a": )" + nested(limit) + "}"), "level.json: nested deeper than 256 levels")
      << "objects count too";
}

TEST(ValueTest, TypedReadsNameExpectedAndActualType) {
  Value v = ParseJson(R"({"n": 1.5, "s": "x"})");
  try {
    v.find("s")->asNumber();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "expected number, got string");
  }
  EXPECT_THROW(v.find("n")->asInt(), std::runtime_error);  // 1.5 is not a whole number
  EXPECT_THROW(v.asArray(), std::runtime_error);
  // Numbers are not converted to booleans, not even 1.
  EXPECT_THROW(Value(1).asBool(), std::runtime_error);
  EXPECT_STREQ(Value().typeName(), "null");
  EXPECT_STREQ(v.typeName(), "object");
}

TEST(ValueTest, CopiesDoNotShareEdits) {
  Value a = ParseJson(R"({"list": [1, 2], "inner": {"k": 1}})");
  Value b = a;
  b.set("extra", 3);
  // Index 0 is "list", since keys keep their order. The push goes two levels down, so a copy that
  // shared its nested values would change a as well.
  b.mutableObject()[0].second.push(Value(9));
  Value inner = *a.find("inner");
  inner.set("k", 2);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(a.find("list")->size(), 2u);
  EXPECT_EQ(b.find("list")->size(), 3u);
  EXPECT_EQ(a.find("inner")->find("k")->asInt(), 1);
  EXPECT_FALSE(a == b);
}

TEST(ValueTest, SetReplacesInPlaceAndNullBecomesContainer) {
  // A default Value is null; the first set() turns it into an object, just as push() turns one
  // into an array below.
  Value v;
  v.set("a", 1);
  v.set("b", 2);
  // Replaces a number with a string, and the key keeps its place at index 0.
  v.set("a", "one");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v.asObject()[0].first, "a");
  EXPECT_EQ(v.find("a")->asString(), "one");
  Value list;
  list.push(Value(true));
  EXPECT_TRUE(list.isArray());
  EXPECT_EQ(list.size(), 1u);
}

TEST(ValueTest, WritesJsonThatReadsBackTheSame) {
  const char* text = R"({"name": "Piece \"A\"\n", "pos": [-150, 0.4, 1e-7, 12345678.5], "on": false,
                         "none": null, "empty": {}, "list": [], "tab": "a\tb\u0001"})";
  Value v = ParseJson(text);
  // Compares trees instead of text, so every layout must keep the same values, escapes and control
  // characters included.
  for (int indent : {-1, 0, 2}) {
    std::string out = ToJson(v, indent);
    EXPECT_TRUE(ParseJson(out) == v) << out;
  }
  // Without an indent the output is compact, and whole numbers are written without a decimal
  // point.
  EXPECT_EQ(ToJson(ParseJson(R"({"a": [1, 0.4, -3], "b": "x"})")), R"({"a":[1,0.4,-3],"b":"x"})");
  EXPECT_EQ(ToJson(ParseJson(R"({"a": [1]})"), 2), "{\n  \"a\": [\n    1\n  ]\n}");
}
