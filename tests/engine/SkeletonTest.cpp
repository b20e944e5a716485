// Skeleton data, skins, poses, animation tracks and the SkeletonGraphic component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "platform/skeleton.h"

using namespace engine;

namespace {

// Loads a small hero skeleton from the fixtures and checks it from the raw data up to the
// component that plays it. Shared SkeletonData holds the setup values, a Skeleton holds one
// changeable pose of it, and a SkeletonAnimationState advances its tracks in Update and writes
// them into the pose in Apply. SkeletonGraphic owns such a pair and is driven by the World's
// frames. The base fixture collects log lines through a debug hook, which the tests of refused
// names then search.
class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetQuiet(true);
    Debug::SetHook([this](const std::string& line) { logged.push_back(line); });
    Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/tests/engine/fixtures");
    // The root is set and the cache emptied before the load, so the skeleton is read from the
    // fixtures and not left over from an earlier test.
    Resources::ClearCache();
    data = Resources::Load<SkeletonData>("Characters/Hero");
    ASSERT_TRUE(data);
  }
  // The hook captures this fixture, which is destroyed after the test, so it has to be removed
  // here or a later log line would write into a dead vector.
  void TearDown() override { Debug::SetHook(nullptr); }
  // Skins look attachments up by slot index plus attachment name, so tests turn the slot's name
  // into an index first.
  int slot(const std::string& name) const { return data->FindSlotIndex(name); }

  World world;
  std::shared_ptr<SkeletonData> data;
  std::vector<std::string> logged;
};

TEST_F(SkeletonTest, LoadsBonesSlotsSkinsAndAnimations) {
  ASSERT_EQ(data->bones.size(), 3u);
  EXPECT_EQ(data->bones[2].name, "head");
  // A parent is stored as an index into bones, so head hangs from bones[1].
  EXPECT_EQ(data->bones[2].parent, 1);
  EXPECT_EQ(data->bones[2].rotation, 90.0f);
  EXPECT_EQ(data->bones[1].scaleX, 1.0f);  // defaults for keys left out
  ASSERT_EQ(data->slots.size(), 3u);
  EXPECT_EQ(data->slots[1].attachment, "face");
  // A slot may start with nothing attached, which reads as an empty string.
  EXPECT_EQ(data->slots[2].attachment, "");
  EXPECT_TRUE(data->FindSkin("Before"));
  EXPECT_FALSE(data->FindSkin("wuguan01"));
  const SkinAttachment* calm = data->FindSkin("Before")->GetAttachment(slot("face"), "face");
  ASSERT_TRUE(calm);
  EXPECT_EQ(calm->sprite, "Characters/Hero/face-calm");
  EXPECT_EQ(calm->y, 5.0f);
  EXPECT_EQ(calm->width, 50.0f);
  EXPECT_EQ(data->resourcePath(), "Characters/Hero");
}

TEST_F(SkeletonTest, AnimationDurationByName) {
  EXPECT_FLOAT_EQ(data->AnimationDuration("animation"), 1.2f);  // as written
  EXPECT_FLOAT_EQ(data->AnimationDuration("nod"), 1.0f);        // the last key's time
  EXPECT_EQ(data->AnimationDuration("missing"), 0.0f);
  EXPECT_EQ(data->FindAnimation("missing"), nullptr);
}

// Each text is parsed under the name bad.json and must throw a SkeletonError whose message
// contains the expected fragment. Only a fragment is compared, so the wording around it may
// change, but the path to the key, such as slots[0].bone, may not.
TEST(SkeletonDataErrors, BadFilesNameTheFileAndTheKey) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // In the second case bone b does exist but comes after a: a parent must be listed before its
  // children. The rotate case likewise needs key times in rising order, so 0.2 after 0.5 is
  // refused at index 1.
  const Case cases[] = {
      {R"({"bones": [{"name": "root", "lenght": 3}]})", "bad.json: bones[0].lenght: unknown key"},
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "bones[0].parent: no bone \"b\" before"},
      {R"({"bones": []})", "bones: a skeleton needs at least one bone"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "slots[0].bone: no bone \"x\""},
      {R"({"bones": [{"name": "a"}], "skins": {"default": {"nope": {}}}})", "skins.default.nope: no slot"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
           "skins": {"default": {"s": {"s": {"sprite": "../../etc/passwd"}}}}})",
       "skins.default.s.s.sprite"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [
           {"time": 0.5, "angle": 1}, {"time": 0.2, "angle": 2}]}}}}})",
       "animations.x.bones.a.rotate[1].time: key at 0.2"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})", "animations.x.bones.b: no bone"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"slots": {"s": {}}}}})", "animations.x.slots.s: no slot"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
       "slots[0].color: expected a colour"},
      {R"({"bones": [{"name": "a", "x": "far"}]})", "bones[0].x: expected a number, got string"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bones[1].name: a second bone named \"a\""},
      {R"({"bones": [)", "bad.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SkeletonData::FromText(c.text, "bad.json");
      // Reached only when the bad text was accepted. It records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "no error";
    } catch (const SkeletonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(SkeletonTest, SkinsCombineAndLaterOnesReplaceSameNamedAttachments) {
  auto combined = std::make_shared<Skin>("skin0");
  EXPECT_TRUE(combined->attachments().empty());
  combined->AddSkin(*data->FindSkin("Before"));
  ASSERT_EQ(combined->attachments().size(), 1u);
  // Before brought one attachment, face. After brings face and blink for the same slot, so face is
  // replaced and blink is added: two entries, not three.
  combined->AddSkin(*data->FindSkin("After"));
  EXPECT_EQ(combined->name(), "skin0");
  EXPECT_EQ(combined->attachments().size(), 2u);
  EXPECT_EQ(combined->GetAttachment(slot("face"), "face")->sprite, "Characters/Hero/face-laugh");
  EXPECT_EQ(combined->GetAttachment(slot("face"), "blink")->sprite, "Characters/Hero/face-blink");
  // The source skins are untouched.
  EXPECT_EQ(data->FindSkin("Before")->attachments().size(), 1u);
}

// An attachment is looked up in the active skin first and then in the default skin, which is why
// the body stays visible whichever face skin is set.
TEST_F(SkeletonTest, SettingASkinSwitchesWhatSlotsShowWithTheDefaultSkinUnderneath) {
  Skeleton sk(data);
  EXPECT_EQ(sk.GetAttachment(slot("face")), nullptr);  // only the default skin: no face yet
  EXPECT_EQ(sk.GetAttachment(slot("body"))->sprite, "Characters/Hero/body");
  auto face0 = std::make_shared<Skin>("skin0");
  face0->AddSkin(*data->FindSkin("Before"));
  auto face1 = std::make_shared<Skin>("skin1");
  face1->AddSkin(*data->FindSkin("After"));
  sk.SetSkin(face0);
  sk.SetSlotsToSetupPose();
  EXPECT_EQ(sk.GetAttachment(slot("face"))->sprite, "Characters/Hero/face-calm");
  EXPECT_EQ(sk.GetAttachment(slot("body"))->sprite, "Characters/Hero/body");
  sk.SetSkin(face1);
  // No slot reset is needed after this second switch: the slot still holds the name "face", and
  // the name is now looked up in the new skin.
  EXPECT_EQ(sk.GetAttachment(slot("face"))->sprite, "Characters/Hero/face-laugh");
  EXPECT_TRUE(sk.SetSkin("Before"));
  EXPECT_FALSE(sk.SetSkin("wuguan02"));
  // A refused name returns false and leaves the previous skin active.
  EXPECT_EQ(sk.skin()->name(), "Before");
}

TEST_F(SkeletonTest, SetAnimationAppliesKeyframesAtTheirTimes) {
  Skeleton sk(data);
  SkeletonAnimationState state(data);
  auto entry = state.SetAnimation(0, "nod", false);
  ASSERT_TRUE(entry);
  struct Case {
    float at, rotation, x, alpha;
    const char* face;
    const char* mark;
  };
  // Rotation: +10 at 0.5 s over the setup 90; the translate key holds from before its time; the
  // face blinks from 0.5 to 0.75; the colour fades linearly to alpha 0.5 at 1 s.
  const Case cases[] = {
      {0.0f, 90, 4, 1.0f, "face", ""},        {0.25f, 95, 4, 0.875f, "face", "mark"},
      {0.5f, 100, 4, 0.75f, "blink", "mark"}, {0.8f, 94, 4, 0.6f, "face", "mark"},
      {1.0f, 90, 4, 0.5f, "face", ""},        {3.0f, 90, 4, 0.5f, "face", ""},  // held at the end
  };
  // At 0.25 s the head is halfway to its key, 90 + 5 = 95, and alpha is 1 - 0.5 × 0.25 = 0.875. At
  // 0.8 s the turn is 0.3 of the 0.5 s way back, 10 × 0.4 = 4, giving 94. Attachments do not
  // blend; they switch at their key.
  float now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // Update takes the time elapsed since the last call, not an absolute time, so the cases must
    // be in rising order.
    state.Update(c.at - now);
    now = c.at;
    state.Apply(sk);
    const Bone* head = sk.FindBone("head");
    EXPECT_NEAR(head->rotation, c.rotation, 1e-3f);
    EXPECT_NEAR(head->x, c.x, 1e-5f);
    // No case changes y, so the translate key must hold it at 38 for the whole animation.
    EXPECT_NEAR(head->y, 38.0f, 1e-5f);
    EXPECT_NEAR(sk.FindSlot("face")->color.a, c.alpha, 1e-4f);
    EXPECT_EQ(sk.FindSlot("face")->attachment, c.face);
    EXPECT_EQ(sk.FindSlot("mark")->attachment, c.mark);
  }
  EXPECT_TRUE(entry->IsComplete());
}

TEST_F(SkeletonTest, SetupPoseUndoesAnAppliedAnimation) {
  Skeleton sk(data);
  SkeletonAnimationState state(data);
  state.SetAnimation(0, "nod", true);
  state.SetAnimation(1, "animation", true);
  // 0.6 s is past nod's 0.5 s key and halfway through the 1.2 s animation, so head, body and mark
  // have all left their setup values. The three asserts below prove that, as the resets would
  // otherwise have nothing to undo.
  state.Update(0.6f);
  state.Apply(sk);
  ASSERT_NE(sk.FindBone("head")->rotation, 90.0f);
  ASSERT_NE(sk.FindBone("body")->scaleX, 1.0f);
  ASSERT_EQ(sk.FindSlot("mark")->attachment, "mark");
  // This call puts back each slot's attachment and colour only.
  sk.SetSlotsToSetupPose();
  EXPECT_EQ(sk.FindSlot("mark")->attachment, "");
  EXPECT_EQ(sk.FindSlot("face")->color, Color::white());
  EXPECT_NE(sk.FindBone("head")->rotation, 90.0f);  // bones are another reset
  sk.SetToSetupPose();
  EXPECT_EQ(sk.FindBone("head")->rotation, 90.0f);
  EXPECT_EQ(sk.FindBone("head")->x, 0.0f);
  EXPECT_EQ(sk.FindBone("body")->scaleX, 1.0f);
}

// Two tracks run side by side for 2.5 s. Track 0 loops the 1 s nod and ends at 1 and 2 s, so loops
// is 2. Track 1 plays the 1.2 s animation once and then the queued nod.
TEST_F(SkeletonTest, CompleteCallbacksFireOncePerEndAndQueuedEntriesTakeOver) {
  SkeletonAnimationState state(data);
  int loops = 0, shots = 0, stateWide = 0;
  state.onComplete = [&](TrackEntry&) { ++stateWide; };
  state.SetAnimation(0, "nod", true)->onComplete = [&](TrackEntry& e) {
    EXPECT_EQ(e.trackIndex, 0);
    ++loops;
  };
  auto shot = state.SetAnimation(1, "animation", false);
  shot->onComplete = [&](TrackEntry&) { ++shots; };
  // The last argument is a delay counted from the end of the entry before it, so this nod starts
  // at 1.2 + 0.2 = 1.4 s.
  auto next = state.AddAnimation(1, "nod", false, 0.2f);
  for (int i = 0; i < 150; ++i) state.Update(1.0f / 60);  // 2.5 s
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(shots, 1);
  // The queued nod took over 0.2 s after the 1.2 s animation ended, so it has played 1.1 s of its 1.0.
  EXPECT_EQ(state.GetCurrent(1), next);
  EXPECT_NEAR(next->trackTime, 1.1f, 1e-3f);
  // The state's own callback hears the ends on both tracks: two loops, one shot, and the queued
  // nod at 2.4 s.
  EXPECT_EQ(stateWide, 4);
}

TEST_F(SkeletonTest, ACompletionMaySetTheNextAnimation) {
  SkeletonAnimationState state(data);
  auto first = state.SetAnimation(0, "nod", false);
  // The callback replaces the current entry of the very track that Update is working on, so Update
  // must not go on to overwrite or clear the new entry afterwards.
  first->onComplete = [&](TrackEntry&) { state.SetAnimation(0, "animation", true); };
  state.Update(1.1f);
  ASSERT_TRUE(state.GetCurrent(0));
  EXPECT_EQ(state.GetCurrent(0)->animation->name, "animation");
  state.ClearTrack(0);
  EXPECT_FALSE(state.GetCurrent(0));
}

TEST_F(SkeletonTest, UnknownAnimationIsRefusedWithALogLine) {
  SkeletonAnimationState state(data);
  // An unknown name gives a null entry and does not throw, so callers have to check before setting
  // onComplete.
  EXPECT_EQ(state.SetAnimation(1, "dance", false), nullptr);
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("no animation \"dance\""), std::string::npos) << logged.back();
  EXPECT_NE(logged.back().find("Hero"), std::string::npos) << logged.back();
}

TEST_F(SkeletonTest, BoneWorldTransformsFollowTheirParents) {
  Skeleton sk(data);
  // World transforms are worked out by this call from the local values, so it comes before any
  // read of world. The head's origin is at 10 + 40 = 50, and its local (10, 0) turned by 90°
  // becomes (0, 10), hence 60.
  sk.UpdateWorldTransform();
  // head sits 40 up from body (10 up from root) and is turned 90°: its local x axis points up.
  const Bone* head = sk.FindBone("head");
  Vector2 origin = head->world.Apply({0, 0});
  Vector2 along = head->world.Apply({10, 0});
  EXPECT_NEAR(origin.x, 0, 1e-4f);
  EXPECT_NEAR(origin.y, 50, 1e-4f);
  EXPECT_NEAR(along.x, 0, 1e-4f);
  EXPECT_NEAR(along.y, 60, 1e-4f);
}

class SkeletonGraphicTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    // Templates find component types by name in the registry, so SkeletonGraphic must be
    // registered before make is called.
    RegisterEngineComponents();
  }
  // Splices fields into the component object of a one-object template and instantiates it. The
  // text must be valid JSON members without a trailing comma. Parse and build errors are passed on
  // to the caller.
  SkeletonGraphic* make(const std::string& fields) {
    std::string json = R"({"name": "Hero", "rect": {"size": [100, 100]}, "components": [{"type": "SkeletonGraphic", )" +
                       fields + "}]}";
    GameObject* go = Instantiate(*Template::FromText(json, "hero.json"));
    return go->GetComponent<SkeletonGraphic>();
  }
};

TEST_F(SkeletonGraphicTest, BuiltFromATemplateWithSkinAndStartingAnimation) {
  auto* g = make(R"("skeletonDataAsset": "Characters/Hero", "initialSkinName": "After",
                    "startingAnimation": "nod", "startingLoop": true, "timeScale": 2)");
  ASSERT_TRUE(g->IsValid());
  // The same pointer as the fixture's data shows that the template used the cached resource and
  // did not load a second copy.
  EXPECT_EQ(g->skeletonData(), data.get());  // the cached resource
  EXPECT_EQ(g->skeleton()->skin()->name(), "After");
  EXPECT_EQ(g->skeleton()->GetAttachment(slot("face"))->sprite, "Characters/Hero/face-laugh");
  auto entry = g->animationState()->GetCurrent(0);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->loop);
  world.Advance(0.25f);  // at time scale 2: half a second into the nod
  EXPECT_NEAR(entry->trackTime, 0.5f, 1e-3f);
  // The nod turns 10° in its first 0.5 s, or 20° per second, so the tolerance of 0.5° allows for
  // 25 ms of animation time.
  EXPECT_NEAR(g->skeleton()->FindBone("head")->rotation, 100, 0.5f);
}

TEST_F(SkeletonGraphicTest, InitializeWithOverwriteStartsAFreshStateOnTheNewSkin) {
  auto* g = make(R"("skeletonDataAsset": "Characters/Hero", "initialSkinName": "Before")");
  auto old = g->animationState()->SetAnimation(1, "animation", false);
  int calls = 0;
  old->onComplete = [&](TrackEntry&) { ++calls; };
  // With false, an existing skeleton and its running tracks are kept.
  g->Initialize(false);
  EXPECT_EQ(g->animationState()->GetCurrent(1), old);  // nothing happens without overwrite
  g->initialSkinName = "default";
  // With true, skeleton and state are rebuilt from the fields as they are now, so the skin name is
  // set first and the old tracks are gone.
  g->Initialize(true);
  EXPECT_EQ(g->animationState()->GetCurrent(1), nullptr);
  EXPECT_EQ(g->skeleton()->skin()->name(), "default");
  auto fresh = g->animationState()->SetAnimation(1, "animation", false);
  ASSERT_TRUE(fresh);
  world.Advance(1.5f);
  EXPECT_TRUE(fresh->IsComplete());
  // 1.5 s is longer than the 1.2 s animation, so the old entry would have completed if it were
  // still being advanced. Its callback must die with the old state.
  EXPECT_EQ(calls, 0);
}

TEST_F(SkeletonGraphicTest, ReinitialisingFromACompletionCallbackIsSafe) {
  auto* g = make(R"("skeletonDataAsset": "Characters/Hero")");
  // The callback replaces the state whose update is calling it, so the old state must outlive that
  // call. animationState() is asked for again after Initialize, because a pointer taken before it
  // would belong to the old state.
  g->animationState()->SetAnimation(0, "nod", false)->onComplete = [g](TrackEntry&) {
    g->Initialize(true);
    g->animationState()->SetAnimation(0, "animation", true);
  };
  world.Advance(1.2f);
  ASSERT_TRUE(g->animationState()->GetCurrent(0));
  EXPECT_EQ(g->animationState()->GetCurrent(0)->animation->name, "animation");
}

TEST_F(SkeletonGraphicTest, UnknownSkinOrAnimationIsLoggedAndTheDefaultSkinShows) {
  auto* g = make(R"("skeletonDataAsset": "Characters/Hero", "initialSkinName": "wuguan01",
                    "startingAnimation": "dance")");
  ASSERT_TRUE(g->IsValid());
  // A failed skin lookup leaves no active skin, but attachments still come from the default skin
  // underneath.
  EXPECT_EQ(g->skeleton()->skin(), nullptr);
  EXPECT_EQ(g->skeleton()->GetAttachment(slot("body"))->sprite, "Characters/Hero/body");
  // Building logs both problems, so the whole log is searched and the order of the lines does not
  // matter.
  bool skin = false, anim = false;
  for (const auto& line : logged) {
    skin |= line.find("Hero: skeleton Characters/Hero has no skin \"wuguan01\"") != std::string::npos;
    anim |= line.find("no animation \"dance\"") != std::string::npos;
  }
  EXPECT_TRUE(skin);
  EXPECT_TRUE(anim);
}

// A resource that cannot be loaded must surface as a TemplateError, so that the message names the
// template and the key as well as the path that failed.
TEST_F(SkeletonGraphicTest, MissingSkeletonFileIsATemplateErrorNamingTheKey) {
  try {
    make(R"("skeletonDataAsset": "Characters/Nobody")");
    ADD_FAILURE() << "no error";
  } catch (const TemplateError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("hero.json"), std::string::npos) << what;
    EXPECT_NE(what.find("skeletonDataAsset"), std::string::npos) << what;
    EXPECT_NE(what.find("Characters/Nobody"), std::string::npos) << what;
  }
}

TEST_F(SkeletonGraphicTest, WithoutDataItIsInertAndBuildsOnFirstUseOnceGiven) {
  auto* go = GameObject::Create("Late", nullptr, true);
  auto* g = go->AddComponent<SkeletonGraphic>();
  EXPECT_FALSE(g->IsValid());
  EXPECT_EQ(g->skeleton(), nullptr);
  // Frames pass while there is no skeleton, so the component's update has to cope with null.
  world.Frames(2);
  g->skeletonDataAsset = data;
  // Asking for the skeleton builds it once data is there, with no call to Initialize. No skin was
  // named, so the default one is set.
  ASSERT_TRUE(g->skeleton());
  EXPECT_EQ(g->skeleton()->skin()->name(), "default");
}

}  // namespace
