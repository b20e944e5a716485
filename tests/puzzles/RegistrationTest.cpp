// What templates may set and call on each reusable puzzle behaviour, and which ones are abstract.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/Registry.h"
#include "tests/puzzles/PuzzleTest.h"

namespace velmora::test {
namespace {

// Pins down what the puzzle behaviours expose to templates, one table row per registered type.
// Each row goes through the parameterized test, which looks its name up in the global registry and
// compares the registration with the row. The rows are the expected side, so a field that is
// added, removed or reordered in a registration needs the same edit here. The last test comes from
// the other end and loads a template that sets an unregistered key.
struct Registered {
  const char* name;
  bool abstract;
  std::vector<std::string> fields;  // in registration order, inherited ones first
  std::vector<std::string> methods;
};

// Without this, gtest would show the parameter of a failing row as raw bytes.
void PrintTo(const Registered& c, std::ostream* os) { *os << c.name; }

class RegistrationTest : public PuzzleTest, public ::testing::WithParamInterface<Registered> {};

TEST_P(RegistrationTest, TemplatesSeeTheSceneSettableFieldsOnly) {
  const Registered& r = GetParam();
  const engine::ComponentType* type = engine::Registry::Global().Find(r.name);
  ASSERT_NE(type, nullptr) << r.name;
  // A type without a create function cannot be instantiated from a template, which is how the
  // registry marks an abstract base.
  EXPECT_EQ(type->create == nullptr, r.abstract) << r.name;
  std::vector<std::string> fields;
  for (const auto& f : type->fields) fields.push_back(f.name);
  // Vector equality covers order and count as well as names, so an extra field fails just as a
  // missing one does.
  EXPECT_EQ(fields, r.fields) << r.name;
  // Methods are checked one way: a listed one has to be registered, but a registered one that is
  // not listed passes.
  for (const std::string& m : r.methods) EXPECT_TRUE(type->methods.count(m)) << r.name << "." << m;
}

const std::vector<std::string> kMarkFields = {"mark",        "_markImage",           "_markBlack",
                                              "_end",        "_imgSource",           "rangeFind",
                                              "rangeSource", "rangeFindEffectSound", "rangeSourceEffectSound"};
const std::vector<std::string> kImgClickFields = {"showObject", "showObjectSound", "color", "isSource"};

INSTANTIATE_TEST_SUITE_P(
    Puzzles, RegistrationTest,
    ::testing::Values(
        Registered{"DragControl", false, {"newParent", "isDrag"}, {}},
        Registered{"DragControlStop", false, {"newParent", "isDrag"}, {}},
        Registered{"DragEnd", false, {"isSource"}, {}}, Registered{"DragEndRangeTest", false, {}, {}},
        Registered{"MoveEndRangeControl", true, {"dragEndType"}, {}},
        Registered{"MarkControl", false, kMarkFields, {"move", "controlCompleteAfter"}},
        Registered{"MarkControl000", false, kMarkFields, {"move", "controlCompleteAfter"}},
        Registered{"BoolDrag", false, {"endComplete", "end", "effectName", "newParent", "isGetHelp"}, {"moveEnd"}},
        Registered{"ImgClick", true, kImgClickFields, {"ShowSource"}},
        Registered{"ImgShow",
                   true,
                   {"isMove", "moveEnd", "moveTime", "isScale", "scaleTime", "isCDEffect", "cdTime"},
                   {"RunAnimation"}},
        Registered{"ImgEnterExit", false, {"isSource", "rc", "effctSoundName", "showObject"}, {"pointExitAfter"}},
        Registered{"RoleControl", false, {"player"}, {}},
        Registered{"PointCircle", false, {"imgCorrection", "effectSoundName", "hideOnShow"}, {"show"}},
        Registered{"ClickPoint", false, {"rotateTime", "role"}, {"rotate"}},
        Registered{"ClickManager",
                   false,
                   {"uiCamera", "clickPanel", "clickimg_obj", "mouseToo", "onlyOver"},
                   {"pointDownByEditor"}},
        Registered{"ImageClick_13",
                   false,
                   {"showObject", "showObjectSound", "color", "isSource", "uiCamera"},
                   {"ShowSource"}}),
    [](const auto& info) { return std::string(info.param.name); });

// DragControl takes newParent and isDrag from templates, while isBegin is run-time state. Loading
// therefore has to throw and name both the template source and the offending key; if nothing is
// thrown, error stays empty and both searches fail.
TEST_F(PuzzleTest, ARuntimeFlagIsNotATemplateKey) {
  std::string error;
  try {
    LoadText(R"({ "name": "Board", "rect": {}, "components": [ { "type": "DragControl", "isBegin": true } ] })",
             "flag.json");
  } catch (const engine::TemplateError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("flag.json"), std::string::npos) << error;
  EXPECT_NE(error.find("isBegin"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora::test
