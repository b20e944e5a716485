// The component registry: names and types, inherited fields and methods, the engine layer's list.
#include <gtest/gtest.h>

#include "engine/Registry.h"

using namespace engine;

namespace {

// The pure virtual testMoveInObject makes this type abstract, so the registry can describe it but
// has no way to construct one.
struct RegZone : Component {
  int type = 0;
  int hits = 0;
  virtual void testMoveInObject() = 0;
  void Reset() { hits = 0; }
  void Hit() { hits += 1; }
};
struct RegZoneLeft : RegZone {
  float depth = 0;
  void testMoveInObject() override {}
  // Hides RegZone's Hit rather than overriding it, as neither is virtual. Adding 10 instead of 1
  // lets a test tell from `hits` which of the two a registered method calls.
  void Hit() { hits += 10; }
};
struct RegZoneLeftDeep : RegZoneLeft {
  bool deep = false;
};
struct RegLoose : Component {};
// A base before the Component part moves it off the object's start.
struct RegPad {
  virtual ~RegPad() = default;
  double pad[2] = {};
};
struct RegMixed : RegPad, RegZoneLeft {
  int extra = 0;
  void Bump() { extra += 1; }
};

}  // namespace

TEST(RegistryTest, FindsByNameAndTypeAndAbstractTypesHaveNoFactory) {
  Registry r;
  r.Add<RegZone>("RegZone").Field("type", &RegZone::type);
  r.Add<RegZoneLeft>("RegZoneLeft");
  r.Finalize();
  ASSERT_NE(r.Find("RegZone"), nullptr);
  EXPECT_EQ(r.Find("RegZone"), r.Find(typeid(RegZone)));
  EXPECT_FALSE(r.Find("RegZone")->create);
  EXPECT_TRUE(r.Find("RegZoneLeft")->create);
  EXPECT_EQ(r.Find("Missing"), nullptr);
  EXPECT_EQ(r.Find(typeid(RegLoose)), nullptr);
  EXPECT_EQ(r.All().size(), 2u);
  // RegLoose itself is new to this registry; it is the name, already held by RegZone, that makes
  // Add throw.
  EXPECT_THROW(r.Add<RegLoose>("RegZone"), std::logic_error);
}

TEST(RegistryTest, DerivedTypesGetBaseFieldsFirstAndInheritMethodsUnlessOverridden) {
  Registry r;
  // Derived first: the generated lists are alphabetical, so a base may come later.
  r.Add<RegZoneLeftDeep>("RegZoneLeftDeep").Base<RegZoneLeft>().Field("deep", &RegZoneLeftDeep::deep);
  r.Add<RegZoneLeft>("RegZoneLeft")
      .Base<RegZone>()
      .Field("depth", &RegZoneLeft::depth)
      .Method("Hit", &RegZoneLeft::Hit);
  r.Add<RegZone>("RegZone").Field("type", &RegZone::type).Method("Reset", &RegZone::Reset).Method("Hit", &RegZone::Hit);
  r.Finalize();
  r.Finalize();  // a second pass (after another layer registers) changes nothing

  auto names = [](const ComponentType* t) {
    std::vector<std::string> out;
    for (auto& f : t->fields) out.push_back(f.name);
    return out;
  };
  EXPECT_EQ(names(r.Find("RegZoneLeft")), (std::vector<std::string>{"type", "depth"}));
  EXPECT_EQ(names(r.Find("RegZoneLeftDeep")), (std::vector<std::string>{"type", "depth", "deep"}));

  const ComponentType* deep = r.Find("RegZoneLeftDeep");
  ASSERT_TRUE(deep->methods.count("Reset"));
  ASSERT_TRUE(deep->methods.count("Hit"));
  RegZoneLeftDeep z;
  z.hits = 5;
  // RegZoneLeftDeep registers no methods of its own, so both come down through two Base links.
  // Starting from 5, RegZoneLeft's Hit gives 15; RegZone's would give 6.
  deep->methods.at("Hit")(z);
  EXPECT_EQ(z.hits, 15);  // RegZoneLeft's Hit, not RegZone's
  deep->methods.at("Reset")(z);
  EXPECT_EQ(z.hits, 0);
}

TEST(RegistryTest, FieldAddressesAndMethodsReachTheMembersOfTheObjectWithTheirBasesAnywhere) {
  Registry r;
  r.Add<RegMixed>("RegMixed").Base<RegZoneLeft>().Field("extra", &RegMixed::extra).Method("Bump", &RegMixed::Bump);
  r.Add<RegZoneLeft>("RegZoneLeft").Base<RegZone>().Field("depth", &RegZoneLeft::depth);
  r.Add<RegZone>("RegZone").Field("type", &RegZone::type).Method("Hit", &RegZone::Hit);
  r.Finalize();
  const ComponentType* t = r.Find("RegMixed");
  RegMixed m;
  const Component& c = m;
  // Guards the test itself: if the Component part sat at the object's start, a missing offset
  // correction would go unnoticed and the address checks below would prove nothing.
  ASSERT_NE(static_cast<const void*>(&c), static_cast<const void*>(&m));
  struct Case {
    const char* field;
    const void* member;
  };
  for (const Case& k : {Case{"type", &m.type}, Case{"depth", &m.depth}, Case{"extra", &m.extra}}) {
    ASSERT_NE(t->field(k.field), nullptr) << k.field;
    // "type" and "depth" are registered on bases, so their offsets have to hold for a RegMixed
    // that is seen through its Component part.
    EXPECT_EQ(t->field(k.field)->address(c), k.member) << k.field;
  }
  t->methods.at("Bump")(m);
  t->methods.at("Hit")(m);
  EXPECT_EQ(m.extra, 1);
  EXPECT_EQ(m.hits, 1);
}

TEST(RegistryTest, UnregisteredBaseIsNamedByFinalize) {
  Registry r;
  r.Add<RegZoneLeft>("RegZoneLeft").Base<RegZone>();
  try {
    r.Finalize();
    // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("RegZoneLeft"), std::string::npos) << e.what();
  }
}

TEST(RegistryTest, EngineComponentsRegisterOnce) {
  RegisterEngineComponents();
  // The global registry is shared by the whole process and other tests may have added types, so
  // the count is compared before and after instead of with a fixed number.
  size_t n = Registry::Global().All().size();
  RegisterEngineComponents();
  EXPECT_EQ(Registry::Global().All().size(), n);
}
