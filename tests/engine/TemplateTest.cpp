// Templates: building trees, filling fields, references by path, named errors, lifecycle, deep copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/internal/TemplateLoader.h"
#include "tests/support/Files.h"

using namespace engine;
namespace fs = std::filesystem;
using velmora::test::WriteFile;

namespace {

// Lifecycle calls in the order they happen, written by the callbacks of TplMark and TplProbe. It
// outlives a single test, so SetUp clears it, and tests clear it again before the step whose
// events they compare.
std::vector<std::string> g_templateEvents;

struct TplMark : Component {
  int id = 0;
  void Awake() override { g_templateEvents.push_back("Awake TplMark " + name()); }
};

// Carries one field for each kind of value the tests put in a template: numbers, flag, text,
// vector, colour, lists, and references to an object, its transforms or a component. Its callbacks
// log to g_templateEvents.
struct TplProbe : Component {
  int count = 0;
  float weight = 0;
  bool flag = false;
  std::string label;
  Vector2 offset;
  Color tint;
  std::vector<int> steps;
  Ref<GameObject> target;
  Ref<Transform> place;
  Ref<RectTransform> area;
  Ref<TplMark> mark;
  std::vector<Ref<GameObject>> targets;

  // What Awake saw at the moment it ran. These two are not registered as fields, so a template
  // cannot fill them; -1 means Awake has not run yet, which differs from the 0 of an unset count.
  int countInAwake = -1;
  bool markInAwake = false;
  void Awake() override {
    countInAwake = count;
    markInAwake = bool(mark);
    g_templateEvents.push_back("Awake TplProbe " + name());
  }
  void OnEnable() override { g_templateEvents.push_back("OnEnable TplProbe " + name()); }
  void OnDisable() override { g_templateEvents.push_back("OnDisable TplProbe " + name()); }
  void OnDestroy() override { g_templateEvents.push_back("OnDestroy TplProbe " + name()); }
};

// Abstract through Area, and registered all the same, so that a template naming it reaches the
// "abstract" error and not the "unknown component type" one.
struct TplShape : Component {
  virtual float Area() const = 0;
};

// Its Component part is not at its start (a base with a vtable comes first), so a field reached with
// the wrong offset reads into the pad; `kept` is set only through the "scale" accessors.
struct TplPad {
  virtual ~TplPad() = default;
  double pad[3] = {1, 2, 3};
};
struct TplMixed : TplPad, TplMark {
  int extra = 0;
  float kept = 0;
};

void registerTemplateTestTypes() {
  // The registry is global while SetUp runs before each test, so the types are added on the first
  // call and later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineComponents();
  Registry& r = Registry::Global();
  r.Add<TplMark>("TplMark").Field("id", &TplMark::id);
  r.Add<TplShape>("TplShape");
  r.Add<TplProbe>("TplProbe")
      .Field("count", &TplProbe::count)
      .Field("weight", &TplProbe::weight)
      .Field("flag", &TplProbe::flag)
      .Field("label", &TplProbe::label)
      .Field("offset", &TplProbe::offset)
      .Field("tint", &TplProbe::tint)
      .Field("steps", &TplProbe::steps)
      .Field("target", &TplProbe::target)
      .Field("place", &TplProbe::place)
      .Field("area", &TplProbe::area)
      .Field("mark", &TplProbe::mark)
      .Field("targets", &TplProbe::targets);
  // "id" is not listed here; it arrives from TplMark when Finalize copies the base's fields. The
  // "scale" accessors convert in both directions, so 2.5 in a template is stored as 5 in `kept`,
  // and a `kept` of 7 is written out as 3.5. A plain copy of the value in either direction would
  // show.
  r.Add<TplMixed>("TplMixed")
      .Base<TplMark>()
      .Field("extra", &TplMixed::extra)
      .Property<float>(
          "scale", [](const TplMixed& m) { return m.kept / 2; }, [](TplMixed& m, float s) { m.kept = s * 2; });
  r.Finalize();
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplateTestTypes();
    g_templateEvents.clear();
    Debug::SetQuiet(true);
    // The process id and the test name keep tests that run side by side out of each other's files.
    // Leftovers under the same name are removed before the directory is made, and Resources then
    // looks for files below it.
    base = fs::path(::testing::TempDir()) / ("velmora-tpl-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    fs::create_directories(base);
    Resources::SetRoot(base.string());
  }
  void TearDown() override { fs::remove_all(base); }

  // Parses and instantiates in one step. "test.json" is only a label for the text, with no such
  // file on disk; it is the file name the error messages are expected to begin with.
  GameObject* make(const std::string& json, Transform* parent = nullptr) {
    return Instantiate(*Template::FromText(json, "test.json"), parent);
  }
  // Returns the message of the TemplateError that building raises. Any other exception type passes
  // through and fails the test, and a build that succeeds yields a text that matches none of the
  // expected parts, so the failure output shows what happened.
  std::string errorOf(const std::string& json, Transform* parent = nullptr) {
    try {
      make(json, parent);
    } catch (const TemplateError& e) {
      return e.what();
    }
    return "(no error)";
  }
  // Turns a path that leads nowhere into null, so callers can assert on the result instead of
  // dereferencing a missing transform.
  static GameObject* child(GameObject* go, const std::string& path) {
    Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

  // Built anew with the fixture for each test, before SetUp, and destroyed after TearDown. Tests
  // can therefore count its roots without regard to objects made elsewhere.
  World world;
  fs::path base;
};

}  // namespace

TEST_F(TemplateTest, BuildsObjectsTransformsAndFields) {
  // The text holds a // comment inside the JSON, so this also checks that the template parser
  // accepts one.
  GameObject* root = make(R"({
    // a small board: a UI root with a marked piece and a plain helper
    "name": "Board", "tag": "Level", "layer": 5,
    "rect": {"pos": [10, 20], "size": [640, 960], "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0]},
    "components": [{"type": "TplProbe", "count": 3, "weight": 0.4, "flag": true, "label": "赢",
                    "offset": [1.5, -2], "tint": "#FF000080", "steps": [1, 2, 3]}],
    "children": [
      {"name": "Piece", "rotation": 90, "scale": 0.5},
      {"name": "Helper", "rect": null, "position": [1, 2, 3], "rotation": [0, 0, 45], "scale": [2, 3]},
      {"name": "Hidden", "active": false}
    ]})");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Board");
  EXPECT_EQ(root->tag(), "Level");
  EXPECT_EQ(root->layer(), 5);
  RectTransform* rt = root->rectTransform();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(rt->sizeDelta(), Vector2(640, 960));
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0));

  auto* p = root->GetComponent<TplProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->weight, 0.4f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "赢");
  EXPECT_EQ(p->offset, Vector2(1.5f, -2));
  EXPECT_FLOAT_EQ(p->tint.r, 1);
  EXPECT_FLOAT_EQ(p->tint.g, 0);
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502. The tolerance
  // allows for float rounding.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p->typeName(), "TplProbe");

  // A child of a rectangle is a rectangle of 100 × 100 unless it says "rect": null.
  GameObject* piece = child(root, "Piece");
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(piece->rectTransform(), nullptr);
  EXPECT_EQ(piece->rectTransform()->sizeDelta(), Vector2(100, 100));
  // A single number for "rotation" turns about z, so 90 means (0, 0, 90).
  EXPECT_EQ(piece->transform()->localEulerAngles(), Vector3(0, 0, 90));
  // A single number for "scale" applies to the three axes, z included.
  EXPECT_EQ(piece->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
  GameObject* helper = child(root, "Helper");
  EXPECT_EQ(helper->rectTransform(), nullptr);
  EXPECT_EQ(helper->transform()->localPosition(), Vector3(1, 2, 3));
  // With two numbers, z keeps its default of 1 rather than becoming 0, which would flatten the
  // object.
  EXPECT_EQ(helper->transform()->localScale(), Vector3(2, 3, 1));
  EXPECT_EQ(helper->transform()->localEulerAngles(), Vector3(0, 0, 45));
  EXPECT_FALSE(child(root, "Hidden")->activeSelf());
  EXPECT_TRUE(root->activeSelf());
  // A root without "rect" and without a rectangle parent is a plain transform.
  EXPECT_EQ(make(R"({"name": "Plain"})")->rectTransform(), nullptr);
}

TEST_F(TemplateTest, ReferencesResolveByPathAndTheFieldTypeDecidesWhatTheyYield) {
  // Paths start at the object holding the component: from Piece, "../Mark" climbs to Board and
  // goes down to Mark, "." is Piece itself and "Tip/Sub" goes down two levels. A leading "/"
  // starts at the template's root, here Level, whose own name is not part of the path.
  GameObject* root = make(R"({"name": "Level", "rect": {}, "children": [
      {"name": "Board", "children": [
         {"name": "Mark", "components": [{"type": "TplMark", "id": 7}]},
         {"name": "Piece", "components": [{"type": "TplProbe",
            "target": "../Mark", "place": "/Board/Mark", "area": ".", "mark": "../Mark",
            "targets": ["/", "..", "/Board", "Tip/Sub", null]}],
          "children": [{"name": "Tip", "children": [{"name": "Sub"}]}]}]}]})");
  GameObject* board = child(root, "Board");
  GameObject* mark = child(root, "Board/Mark");
  GameObject* piece = child(root, "Board/Piece");
  auto* p = piece->GetComponent<TplProbe>();
  EXPECT_EQ(p->target.get(), mark);
  EXPECT_EQ(p->place.get(), mark->transform());
  // Piece has no "rect" of its own; it has a rectangle transform to refer to because the root's
  // empty "rect" makes the objects below it rectangles.
  EXPECT_EQ(p->area.get(), piece->rectTransform());
  EXPECT_EQ(p->mark.get(), mark->GetComponent<TplMark>());
  EXPECT_EQ(p->mark->id, 7);
  // The null entry keeps its slot as an empty reference instead of being dropped, so positions in
  // the list match those in the template.
  ASSERT_EQ(p->targets.size(), 5u);
  EXPECT_EQ(p->targets[0].get(), root);
  EXPECT_EQ(p->targets[1].get(), board);
  EXPECT_EQ(p->targets[2].get(), board);
  EXPECT_EQ(p->targets[3].get(), child(piece, "Tip/Sub"));
  EXPECT_EQ(p->targets[4].get(), nullptr);
}

TEST_F(TemplateTest, FieldsOfABaseAndAccessorFieldsReadAndWriteWhereverTheComponentSits) {
  GameObject* root = make(R"({"name": "M", "components": [{"type": "TplMixed", "id": 4, "extra": 9, "scale": 2.5}]})");
  auto* m = root->GetComponent<TplMixed>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->id, 4);
  EXPECT_EQ(m->extra, 9);
  EXPECT_FLOAT_EQ(m->kept, 5);
  // The pad lies in front of the Component part. If its values are intact, the writes to id, extra
  // and scale did not land there through a wrong offset.
  EXPECT_EQ(m->pad[0], 1);
  EXPECT_EQ(m->pad[2], 3);

  m->extra = -3;
  m->kept = 7;
  // The members are changed directly first, so the written tree has to come from the live object.
  // An echo of the template would still give 9 and 2.5 here.
  Value tree = Serialize(root);
  const Value& written = tree.find("components")->asArray()[0];
  EXPECT_EQ(*written.find("id"), Value(4.0));
  EXPECT_EQ(*written.find("extra"), Value(-3.0));
  EXPECT_EQ(*written.find("scale"), Value(3.5));

  std::string msg = errorOf(R"({"name": "M", "components": [{"type": "TplMixed", "scale": "big"}]})");
  EXPECT_NE(msg.find("object M: TplMixed.scale: expected a number, got string"), std::string::npos) << msg;
}

TEST_F(TemplateTest, AwakeRunsAfterFieldsAndReferencesAreFilledInDepthFirstOrder) {
  // The root's "mark" names B, its last child. That can be filled by the time the root wakes only
  // if the whole tree exists before references are resolved, and references are resolved before
  // the first Awake.
  GameObject* root = make(R"({"name": "R", "components": [{"type": "TplProbe", "count": 7, "mark": "B"}],
      "children": [
        {"name": "A", "components": [{"type": "TplProbe", "count": 1}],
         "children": [{"name": "A1", "components": [{"type": "TplMark"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "TplProbe"}]},
        {"name": "B", "components": [{"type": "TplMark"}, {"type": "TplProbe", "enabled": false}]}]})");
  auto* p = root->GetComponent<TplProbe>();
  EXPECT_EQ(p->countInAwake, 7);
  EXPECT_TRUE(p->markInAwake);
  // OnEnable follows directly after the Awake of the same component, before the next one wakes. A1
  // comes before B because the objects below A are finished before A's sibling starts.
  std::vector<std::string> want = {"Awake TplProbe R", "OnEnable TplProbe R", "Awake TplProbe A", "OnEnable TplProbe A",
                                   "Awake TplMark A1", "Awake TplMark B",     "Awake TplProbe B"};
  EXPECT_EQ(g_templateEvents, want);  // the inactive object sleeps; the disabled component wakes but is not enabled
  EXPECT_FALSE(child(root, "B")->GetComponent<TplProbe>()->enabled());

  g_templateEvents.clear();
  child(root, "Off")->SetActive(true);
  EXPECT_EQ(g_templateEvents, (std::vector<std::string>{"Awake TplProbe Off", "OnEnable TplProbe Off"}));
}

TEST_F(TemplateTest, UnderAnInactiveParentNothingWakesUntilItIsActivated) {
  GameObject* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  // The new object is active in itself, but its parent is not, so the build has to look at the
  // state of the parents too. The fields are filled at this point; Awake sees count 2 when it runs
  // later.
  GameObject* copy = make(R"({"name": "L", "components": [{"type": "TplProbe", "count": 2}]})", holder->transform());
  EXPECT_EQ(copy->parent(), holder);
  EXPECT_TRUE(g_templateEvents.empty());
  holder->SetActive(true);
  EXPECT_EQ(g_templateEvents, (std::vector<std::string>{"Awake TplProbe L", "OnEnable TplProbe L"}));
  EXPECT_EQ(copy->GetComponent<TplProbe>()->countInAwake, 2);
}

// Each broken template names the file, the object path and the key, and leaves nothing behind.
TEST_F(TemplateTest, ErrorsNameFileObjectAndKeyAndLeaveNothingBehind) {
  // A broken template and the pieces its message must contain. The pieces are searched for one by
  // one, so wording between them may change without breaking the test.
  struct Case {
    const char* json;
    std::vector<std::string> parts;
  };
  // The cases cover unknown names, wrong value types, ranges, references that lead nowhere or to
  // an object lacking the wanted part, and included files. 2147483648 is one more than a 32-bit
  // int holds, so it must be reported rather than wrapped to a negative count.
  const Case cases[] = {
      {R"({"name": "R", "children": [{"name": "C", "components": [{"type": "Nope"}]}]})",
       {"test.json: object R/C: components[0].type: ", "unknown component type \"Nope\""}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "cuont": 1}]})",
       {"test.json: object R: TplProbe.cuont: ", "unknown field"}},
      {R"({"name": "R", "children": [{"name": "C", "components": [{"type": "TplProbe", "count": "three"}]}]})",
       {"test.json: object R/C: TplProbe.count: ", "expected a number, got string"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "count": 1.5}]})",
       {"object R: TplProbe.count: ", "whole number"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "count": 2147483648}]})",
       {"object R: TplProbe.count: ", "expected a whole number, got 2147483648"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "steps": [1, "x"]}]})",
       {"object R: TplProbe.steps[1]: ", "expected a number"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "tint": [2, 0, 0]}]})", {"object R: TplProbe.tint: "}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "flag": 1}]})",
       {"object R: TplProbe.flag: ", "expected true or false"}},
      {R"({"name": "R", "children": [{"name": "P", "components": [{"type": "TplProbe", "target": "../Missing"}]}]})",
       {"test.json: object R/P: TplProbe.target: ", "\"../Missing\""}},
      // Climbing stops at the template's root, even when it is placed under another object.
      {R"({"name": "R", "children": [{"name": "P", "components": [{"type": "TplProbe", "target": "../.."}]}]})",
       {"object R/P: TplProbe.target: ", "\"../..\""}},
      {R"({"name": "R", "children": [3]})", {"test.json: object R/children[0]: ", "expected an object node"}},
      {R"({"name": "R", "children": [{"name": "P", "components": [{"type": "TplProbe", "mark": "/"}]}]})",
       {"object R/P: TplProbe.mark: ", "has no component"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "area": "."}]})",
       {"object R: TplProbe.area: ", "no rectangle transform"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "target": {"$ext": 0}}]})",
       {"object R: TplProbe.target: ", "outside"}},
      {R"({"name": "R", "components": [{"type": "TplProbe", "target": 5}]})",
       {"object R: TplProbe.target: ", "expected an object path"}},
      {R"({"name": "R", "components": [{"type": "TplShape"}]})", {"object R: components[0].type: ", "abstract"}},
      {R"({"name": "R", "components": [{"count": 1}]})", {"object R: components[0].type: ", "missing"}},
      {R"({"name": "R", "children": [{"name": "C", "colour": "red"}]})",
       {"test.json: object R/C: colour: ", "unknown key"}},
      {R"({"name": "R", "rect": {"sz": [1, 2]}})", {"object R: rect.sz: ", "unknown key"}},
      {R"({"name": "R", "rect": {"size": [1]}})", {"object R: rect.size: "}},
      {R"({"name": "R", "position": "left"})", {"object R: position: "}},
      {R"({"name": "R", "active": "yes"})", {"object R: active: ", "expected true or false"}},
      {R"({"name": "R", "children": {"name": "C"}})", {"object R: children: ", "expected a list"}},
      {R"({"name": "R", "children": [{"name": "C", "template": "Parts/Missing"}]})",
       {"object R/C: template: ", "\"Parts/Missing\""}},
      {R"({"name": "R", "children": [{"name": "C", "template": "../Outside"}]})",
       {"object R/C: template: ", "\"../Outside\"", "refused"}},
  };
  // A real object above the template's root. A "../.." that climbed too far would find it and
  // build without an error, so the case would be missed if the templates were placed at the
  // scene's root alone.
  GameObject* parent = GameObject::Create("Parent");
  for (const Case& c : cases) {
    // Adds the template's text to a failure inside the loop, since the line number is the same for
    // all cases.
    SCOPED_TRACE(c.json);
    g_templateEvents.clear();
    std::string msg = errorOf(c.json, parent->transform());
    for (const std::string& part : c.parts) EXPECT_NE(msg.find(part), std::string::npos) << msg;
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // Parent is the single root allowed. A half-built tree left unattached would show up here,
    // though not in the child count above.
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_TRUE(g_templateEvents.empty());
    // At the root of the scene too.
    errorOf(c.json);
    EXPECT_EQ(world.roots().size(), 1u);
  }
  // Lets two frames pass, so that anything left waiting to wake later would have its chance to log
  // an event.
  world.Frames(2);
  EXPECT_TRUE(g_templateEvents.empty());
}

TEST_F(TemplateTest, IncludedTemplatesBuildAsTheNodeWithItsOverrides) {
  // The part uses "/Label", written as if it were the whole template. It has to keep that meaning
  // when the part is placed deeper in another tree.
  WriteFile(base / "Parts" / "Button.json", R"({"name": "Button", "rect": {"size": [200, 80], "pos": [1, 1]},
      "components": [{"type": "TplProbe", "count": 4, "target": "/Label"}],
      "children": [{"name": "Label", "components": [{"type": "TplMark", "id": 2}]}]})");
  // The first node changes the name, one rect key and the active state, and adds a component; the
  // second includes the same part with nothing changed. Having both in one tree shows that the
  // overrides stay with their own instance.
  GameObject* root = make(R"({"name": "Panel", "rect": {}, "children": [
      {"template": "Parts/Button", "name": "Ok", "rect": {"pos": [5, 6]}, "active": false,
       "components": [{"type": "TplProbe", "mark": "Label"}]},
      {"template": "Parts/Button"}]})");
  GameObject* ok = child(root, "Ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->rectTransform()->anchoredPosition(), Vector2(5, 6));
  EXPECT_EQ(ok->rectTransform()->sizeDelta(), Vector2(200, 80));  // kept from the included root
  EXPECT_FALSE(ok->activeSelf());
  auto probes = ok->GetComponents<TplProbe>();
  // Components on the including node are added after those of the part, even when the type is the
  // same. The part's probe keeps its count of 4, and the added one is a second probe.
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->count, 4);
  EXPECT_EQ(probes[0]->target.get(), child(ok, "Label"));  // "/" inside the part is the part's root
  // A reference written on the including node can reach into the part: "Label" is a child that
  // comes from the part's file.
  EXPECT_EQ(probes[1]->mark.get(), child(ok, "Label")->GetComponent<TplMark>());
  GameObject* second = child(root, "Button");
  ASSERT_NE(second, nullptr);
  // Without a name of its own the node takes the part's name, and its reference leads to its own
  // Label, not to the one under Ok.
  EXPECT_EQ(second->GetComponent<TplProbe>()->target.get(), child(second, "Label"));

  // An error inside the part names the part's file.
  WriteFile(base / "Parts" / "Broken.json", R"({"name": "B", "components": [{"type": "TplProbe", "nope": 1}]})");
  std::string msg = errorOf(R"({"name": "P", "children": [{"template": "Parts/Broken"}]})");
  // The file is the part's, while the object path runs from the outer root: P, then B as named by
  // the part.
  EXPECT_NE(msg.find("Parts/Broken.json: object P/B: TplProbe.nope"), std::string::npos) << msg;
  WriteFile(base / "Parts" / "Loop.json", R"({"name": "L", "children": [{"template": "Parts/Loop"}]})");
  // The part lists itself as a child, so building it would go on without end unless the repetition
  // is noticed and reported.
  msg = errorOf(R"({"name": "P", "children": [{"template": "Parts/Loop"}]})");
  EXPECT_NE(msg.find("includes itself"), std::string::npos) << msg;
}

TEST_F(TemplateTest, DeepCopyRemapsInsideReferencesAndKeepsOutsideOnes) {
  GameObject* outside = GameObject::Create("Outside");
  // Two siblings share the name "Item", so a name cannot tell them apart. "../#1" picks by
  // position counted from 0: the second child of Level, the one with id 2. A copy that found its
  // references again by name would end up at the first.
  GameObject* original = make(R"({"name": "Level", "rect": {"size": [300, 200]}, "children": [
      {"name": "Item", "components": [{"type": "TplMark", "id": 1}]},
      {"name": "Item", "components": [{"type": "TplMark", "id": 2}]},
      {"name": "Helper", "rect": null, "position": [3, 4, 0]},
      {"name": "Piece", "tag": "Drag", "components": [{"type": "TplProbe", "count": 9, "label": "p",
          "mark": "../#1", "place": "/Helper", "targets": ["/", "."], "enabled": false}]}]})");
  auto* src = child(original, "Piece")->GetComponent<TplProbe>();
  // Set by hand because a path in a template cannot leave its own root. This is the one reference
  // the copy must leave pointing where it did.
  src->target.reset(outside);
  src->count = 11;  // live values are copied, not the template's

  // Drops the events from building the original, so the list compared below holds the copy's
  // alone.
  g_templateEvents.clear();
  GameObject* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->name(), "Level");
  EXPECT_EQ(copy->parent(), nullptr);
  GameObject* piece = child(copy, "Piece");
  auto* p = piece->GetComponent<TplProbe>();
  EXPECT_EQ(p->count, 11);
  EXPECT_EQ(p->label, "p");
  EXPECT_FALSE(p->enabled());
  EXPECT_EQ(piece->tag(), "Drag");
  EXPECT_EQ(p->target.get(), outside);
  ASSERT_TRUE(p->mark);
  // Compared by position in the copy, as a lookup by name could not say which of the two Items was
  // meant.
  EXPECT_EQ(p->mark->gameObject(), copy->transform()->GetChild(1)->gameObject());  // the second "Item"
  EXPECT_EQ(p->mark->id, 2);
  EXPECT_EQ(p->place.get(), child(copy, "Helper")->transform());
  EXPECT_EQ(child(copy, "Helper")->rectTransform(), nullptr);  // plain stays plain under a rectangle
  EXPECT_EQ(child(copy, "Helper")->transform()->localPosition(), Vector3(3, 4, 0));
  ASSERT_EQ(p->targets.size(), 2u);
  // "/" was the original's root, so the copy's list has to name the copy's root; the original here
  // would mean the reference was copied as it stood.
  EXPECT_EQ(p->targets[0].get(), copy);
  EXPECT_EQ(p->targets[1].get(), piece);
  EXPECT_EQ(copy->rectTransform()->sizeDelta(), Vector2(300, 200));
  // The copy wakes like a fresh instance (the disabled probe wakes without OnEnable).
  EXPECT_EQ(g_templateEvents,
            (std::vector<std::string>{"Awake TplMark Item", "Awake TplMark Item", "Awake TplProbe Piece"}));

  // Written out again, the copy is the original.
  EXPECT_EQ(ToJson(Serialize(copy)), ToJson(Serialize(original)));

  // A destroyed outside target reads as empty in both.
  Destroy(outside);
  // Runs a frame after Destroy before the references are looked at. They must then test as empty,
  // although nobody reset them.
  world.Frame(1.0f / 60);
  EXPECT_FALSE(p->target);
  EXPECT_FALSE(src->target);
}

TEST_F(TemplateTest, CopyOfAComponentReturnsTheCopysComponentUnderTheGivenParent) {
  GameObject* holder = GameObject::Create("Holder");
  GameObject* original = make(R"({"name": "Src", "components": [{"type": "TplMark", "id": 1},
                                   {"type": "TplProbe", "count": 5, "target": "."}]})");
  auto* src = original->GetComponent<TplProbe>();
  // Given a component, Instantiate copies the whole object and hands back the matching component
  // of the copy. The probe is the second component, after a TplMark, so returning the first one
  // would not do.
  TplProbe* c = Instantiate(src, holder->transform());
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, src);
  EXPECT_EQ(c->gameObject()->parent(), holder);
  EXPECT_EQ(c->count, 5);
  // "." referred to the original's own object, and in the copy it must lead to the copy's object.
  EXPECT_EQ(c->target.get(), c->gameObject());
}

TEST_F(TemplateTest, SerializeWritesATemplateThatBuildsTheSameTree) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* original = make(R"({"name": "R", "layer": 2, "children": [
      {"name": "A", "scale": [1, 2, 1], "components": [{"type": "TplProbe", "steps": [4], "target": "/B/C"}]},
      {"name": "B", "rect": {"pos": [1, 2, 3]}, "children": [{"name": "C", "active": false}]}]})");
  // Points one reference out of the tree. It has no path from R, so it must be written in another
  // form than the inside reference "target".
  child(original, "A")->GetComponent<TplProbe>()->place.reset(outside->transform());
  Value tree = Serialize(original);
  // The live pointer is turned back into a path from the written root, the same text the template
  // used.
  EXPECT_EQ(*tree.find("children")->asArray()[0].find("components")->asArray()[0].find("target"), Value("/B/C"));
  const Value* ext = tree.find("children")->asArray()[0].find("components")->asArray()[0].find("place");
  ASSERT_TRUE(ext && ext->isObject());
  // An outside reference becomes an object that records the target's path in the scene, not a
  // plain string that could be taken for a path inside the template.
  EXPECT_EQ(ext->find("scenePath")->asString(), "Outside");

  // Read back as a template of its own, an outside reference has nothing to stand for.
  std::string msg = errorOf(ToJson(tree));
  EXPECT_NE(msg.find("object R/A: TplProbe.place"), std::string::npos) << msg;
  // Returns a reference into the tree itself, so the change made below reaches `tree` and not a
  // copy. It throws on a missing key, which keeps a changed layout from passing unnoticed.
  auto member = [](Value& v, const std::string& k) -> Value& {
    for (auto& [key, value] : v.mutableObject())
      if (key == k) return value;
    throw std::runtime_error("no " + k);
  };
  // Empties the one reference that cannot be read back, so the rest of the tree can be built.
  member(member(tree, "children").mutableArray()[0], "components").mutableArray()[0].set("place", Value());
  GameObject* rebuilt = Instantiate(*Template::FromValue(tree, "serialised"));
  // The original loses its outside reference as well; otherwise the two outputs would differ in
  // "place" even if everything else matched.
  child(original, "A")->GetComponent<TplProbe>()->place.reset();
  EXPECT_EQ(ToJson(Serialize(rebuilt)), ToJson(Serialize(original)));
}

TEST_F(TemplateTest, TemplatesLoadAsResourcesAndBrokenFilesNameThemselves) {
  WriteFile(base / "Levels" / "L1.json", R"({"name": "L1", "components": [{"type": "TplProbe", "count": 1}]})");
  auto t = Resources::Load<Template>("Levels/L1");
  ASSERT_TRUE(t);
  GameObject* go = Instantiate(t);
  EXPECT_EQ(go->GetComponent<TplProbe>()->count, 1);
  // An empty template pointer gives no object instead of an exception.
  EXPECT_EQ(Instantiate(std::shared_ptr<Template>()), nullptr);

  WriteFile(base / "Levels" / "L2.json", R"({"name": "L2", "components": [{"type": "TplProbe", "count": true}]})");
  try {
    // Loading and building both sit inside the try, so the test holds whichever of the two reports
    // the error. The expected name is the resource path with ".json" added. The value true is not
    // taken as the number 1.
    Instantiate(Resources::Load<Template>("Levels/L2"));
    FAIL();
  } catch (const TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("Levels/L2.json: object L2: TplProbe.count"), std::string::npos) << e.what();
  }
  // This text is valid JSON but a list, so the template layer refuses it; the next one is cut off,
  // so the failure is the parser's and has its own type.
  EXPECT_THROW(Template::FromText("[1, 2]", "list.json"), TemplateError);
  EXPECT_THROW(Template::FromText("{", "cut.json"), JsonError);
}

TEST_F(TemplateTest, BuildTemplateHoldsLifecycleUntilTheWorldWakesTheTree) {
  // BuildTemplate stops short of what Instantiate does: the tree is there, but neither Awake nor
  // OnEnable has run. The caller has to follow with WakeTree, which runs them in the usual order.
  GameObject* go =
      BuildTemplate(*Template::FromText(R"({"name": "S", "components": [{"type": "TplProbe"}]})", "s"), nullptr);
  EXPECT_TRUE(g_templateEvents.empty());
  TemplateLoader::WakeTree(go);
  EXPECT_EQ(g_templateEvents, (std::vector<std::string>{"Awake TplProbe S", "OnEnable TplProbe S"}));
}
