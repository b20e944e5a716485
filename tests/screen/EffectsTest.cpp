// Text and character effects: the typewriter, the speech bubble, the two-faced character, level
// pictures, impact effects, the developer settings and the two hiding helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "framework/Log.h"
#include "framework/LogOutToViewManager.h"
#include "framework/MsgCenter.h"
#include "platform/engine.h"
#include "platform/skeleton.h"
#include "screen/GOTextControl.h"
#include "screen/HitEffects.h"
#include "screen/IWaterRole.h"
#include "screen/ParameterSet.h"
#include "screen/PicInit.h"
#include "screen/SoundManager.h"
#include "screen/SpineBlinkPlayer1.h"
#include "screen/TextShowAnimation.h"
#include "tests/screen/ScreenTest.h"
#include "tests/support/TestWorld.h"

using namespace Velmora;
using Velmora::Messages::MessageEventType;
using Velmora::Messages::MsgCenter;
using velmora::test::InstantiateText;
using velmora::test::StoreTest;
using velmora::test::TestWorld;

namespace {

// Uses find() and not operator[], which would insert an empty entry and make later made() checks
// true. The entry may also hold a null source, so that is tested before isPlaying().
bool playing(const std::string& url) {
  auto it = SoundManager::effects.find(url);
  return it != SoundManager::effects.end() && it->second && it->second->isPlaying();
}

// True once a sound was asked for under this name, even if it has ended since. Use playing() to
// learn whether it still sounds.
bool made(const std::string& url) { return SoundManager::effects.count(url) > 0; }

}  // namespace

using TypewriterTest = StoreTest;

TEST_F(TypewriterTest, TypesOneCharacterPerWaitThenPlaysTheClosingSound) {
  engine::GameObject* go =
      InstantiateText(R"({ "name": "Say", "rect": {}, "components": [ { "type": "Text", "text": ">" },
      { "type": "TextShowAnimation", "str": "你好吗", "afterEffectSound": "correctAnswer" } ] })");
  auto* text = go->GetComponent<engine::Text>();
  tw.Frames(1);
  // Each of these characters takes three bytes in UTF-8, so typing byte by byte would show broken
  // text here. The ">" was in the Text before and must be kept.
  EXPECT_EQ(text->text, ">你") << "appends, whole characters, the first at once";
  EXPECT_TRUE(playing("Sounds/Genel- Typewriter"));
  // The next character is due 0.3 s after the first. The extra 0.01 s puts the check just past
  // that moment.
  tw.Seconds(0.31);
  EXPECT_EQ(text->text, ">你好");
  tw.Seconds(0.3);
  EXPECT_EQ(text->text, ">你好吗");
  // About 0.81 s have passed by the end of this wait. The last character has been there since 0.6
  // s, but it too has its full wait, so the closing sound is due at 0.9 s.
  tw.Seconds(0.2);
  EXPECT_FALSE(made("Sounds/correctAnswer")) << "not before 3 × 0.3 s";
  // This brings the time to about 0.93 s, just past the 0.9 s mark, where the typing sound gives
  // way to the closing one.
  tw.Seconds(0.12);
  EXPECT_TRUE(playing("Sounds/correctAnswer"));
  EXPECT_FALSE(playing("Sounds/Genel- Typewriter"));
  EXPECT_EQ(text->text, ">你好吗");
}

TEST_F(TypewriterTest, AnEmptyTextTypesNothingAndPlaysNothing) {
  // A closing sound is set but no str, so the silence comes from the empty text and not from a
  // missing sound name.
  engine::GameObject* go = InstantiateText(R"({ "name": "Say", "rect": {}, "components": [ { "type": "Text" },
      { "type": "TextShowAnimation", "afterEffectSound": "correctAnswer" } ] })");
  tw.Seconds(1.0);
  EXPECT_EQ(go->GetComponent<engine::Text>()->text, "");
  EXPECT_FALSE(made("Sounds/Genel- Typewriter"));
  EXPECT_FALSE(made("Sounds/correctAnswer"));
}

TEST_F(TypewriterTest, LlooMeansNoClosingSound) {
  InstantiateText(R"({ "name": "Say", "rect": {}, "components": [ { "type": "Text" },
      { "type": "TextShowAnimation", "str": "ab", "waitTime": 0.1 } ] })");
  tw.Seconds(0.5);
  EXPECT_TRUE(made("Sounds/Genel- Typewriter"));
  // No afterEffectSound is given, so the component keeps its default. A size of 1 means that the
  // typing sound is the sole entry: the default was not even looked up as a sound.
  EXPECT_EQ(SoundManager::effects.size(), 1u);
}

namespace {

// Installs two levels whose lines name their own place: entry 1 holds "第1关零" as say0 and "第1关一" as
// say1. A wrong level or a wrong line therefore shows in the text. maxLevel is set to match, since
// levels wrap round by it.
void installSays() {
  auto catalogue = std::make_shared<LevelDataByUnity>();
  for (int i = 0; i < 2; ++i) {
    LevelInfo info;
    info.says.say0 = "第" + std::to_string(i) + "关零";
    info.says.say1 = "第" + std::to_string(i) + "关一";
    catalogue->levels.push_back(info);
  }
  DataManager::Instance()->SetLevelDataByUnity(catalogue, "says");
  DataManager::Instance()->maxLevel = 2;
}

// Builds a bubble at scale 0 whose Say child is inactive, so the typewriter cannot start before
// the bubble activates it. Say brings its own string, which shows whether the level's line
// replaced it.
std::string bubble(int index, float afterTime) {
  return R"({ "name": "Bubble", "scale": 0, "rect": {}, "components": [
      { "type": "GOTextControl", "index": )" +
         std::to_string(index) + R"(, "afterTime": )" + std::to_string(afterTime) +
         R"(, "showTime": 0.5, "afterEffectSound": "right" } ],
    "children": [ { "name": "Back", "rect": {} },
      { "name": "Say", "active": false, "rect": {}, "components": [ { "type": "Text" },
          { "type": "TextShowAnimation", "str": "自己的话", "waitTime": 0.1 } ] } ] })";
}

}  // namespace

using BubbleTest = StoreTest;

TEST_F(BubbleTest, GrowsAfterTheDelayThenTypesTheLevelsLine) {
  installSays();
  // There are two levels, so level 3 wraps to 3 mod 2 = 1, the second entry.
  DataManager::Instance()->SetCurrentLevel(3);
  engine::GameObject* go = InstantiateText(bubble(1, 0.5f));
  engine::GameObject* say = go->transform()->Find("Say")->gameObject();
  auto* typer = say->GetComponent<TextShowAnimation>();
  tw.Frames(1);
  EXPECT_EQ(typer->str, "第1关一") << "say1 of entry 3 mod 2";
  EXPECT_EQ(typer->AfterEffectSound(), "right");
  // Together with the first frame this is still short of the 0.5 s delay, so the bubble must not
  // have begun to grow.
  tw.Seconds(0.45);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.0f);
  EXPECT_FALSE(say->activeSelf());
  // The delay of 0.5 s and the growth of 0.5 s end at 1.0 s, and a little more than 1.05 s have
  // passed after this wait.
  tw.Seconds(0.6);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  EXPECT_TRUE(say->activeSelf());
  EXPECT_FALSE(say->GetComponent<engine::Text>()->text.empty());
}

TEST_F(BubbleTest, AnIndexOutsideTheLinesKeepsTheTextsOwnString) {
  installSays();
  // Index 5 names no line of the level. The string from the scene must stay, rather than being
  // replaced by an empty one.
  engine::GameObject* go = InstantiateText(bubble(5, 0));
  tw.Frames(1);
  EXPECT_EQ(go->transform()->Find("Say")->gameObject()->GetComponent<TextShowAnimation>()->str, "自己的话");
}

namespace {

/// Two-faced skeleton data: `first` and `second` name its two face skins ("" leaves one out).
std::shared_ptr<engine::SkeletonData> faces(const std::string& first, const std::string& second) {
  // The default skin holds the body alone, so a face can come from nowhere but the two named
  // skins.
  std::string skins = R"("default": { "body": { "body": { "sprite": "none", "width": 10, "height": 10 } } })";
  // An empty name leaves its skin out, which is how a test gets a character with a missing face.
  if (!first.empty())
    skins += R"(, ")" + first + R"(": { "face": { "face": { "sprite": "calm", "width": 5, "height": 5 } } })";
  if (!second.empty())
    skins += R"(, ")" + second + R"(": { "face": { "face": { "sprite": "laugh", "width": 5, "height": 5 } } })";
  // The order of the slots matters: body is 0 and face is 1, and Character::picture() reads the
  // face by that number.
  return engine::SkeletonData::FromText(R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "body", "bone": "root", "attachment": "body" }, { "name": "face", "bone": "root", "attachment": "face" } ],
      "skins": { )" + skins + R"( }, "animations": { "idle": { "duration": 1 } } })",
                                        "faces");
}

/// A character with those faces, optionally under a parent that stands for the water level's character.
struct Character {
  engine::GameObject* go = nullptr;
  SpineBlinkPlayer1* player = nullptr;
  engine::SkeletonGraphic* graphic = nullptr;
  // Gives the name of the skin in use, or an empty string when none is set. It tells which skin
  // was chosen, while picture() tells what is really shown.
  std::string face() const {
    auto skin = graphic->skeleton()->skin();
    return skin ? skin->name() : "";
  }
  std::string picture() const {
    // Slot 1 is the face in the data from faces(). A null attachment means that no face is shown
    // and gives an empty string.
    const engine::SkinAttachment* a = graphic->skeleton()->GetAttachment(1);
    return a ? a->sprite : "";
  }
};

// Stands in for the water level's character: the tests set its two answers directly, so no bottle
// has to be dragged or poured.
class FakeWaterRole : public engine::Component, public IWaterRole {
 public:
  bool enter = false;
  bool over = false;
  bool IsEnter() const override { return enter; }
  bool IsOver() const override { return over; }
};

// The skeleton data is assigned before the player component is added, so it is in place when the
// player looks for its skins. Pass a parent holding a FakeWaterRole to make the character depend
// on that role.
Character character(const std::string& first = "wuguan01", const std::string& second = "wuguan02",
                    engine::Transform* parent = nullptr) {
  Character c;
  c.go = engine::GameObject::Create("Role", parent, true);
  c.graphic = c.go->AddComponent<engine::SkeletonGraphic>();
  c.graphic->skeletonDataAsset = faces(first, second);
  c.player = c.go->AddComponent<SpineBlinkPlayer1>();
  return c;
}

}  // namespace

TEST(SpineBlinkPlayer1Test, StartsOnTheFirstFaceAndSwitchesOnSuccess) {
  TestWorld tw;
  Character c = character();
  tw.Frames(1);
  // The player shows its faces under its own names, "skin0" and "skin1", and not under the
  // "wuguan01" of the data.
  EXPECT_EQ(c.face(), "skin0");
  EXPECT_EQ(c.picture(), "calm");
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  EXPECT_EQ(c.face(), "skin1");
  EXPECT_EQ(c.picture(), "laugh");
  c.player->Change2Skin1();
  EXPECT_EQ(c.picture(), "calm");
  c.player->Change2Skin2();
  EXPECT_EQ(c.picture(), "laugh");
  // Three seconds is longer than the two after which an automatic reset would have come.
  tw.Seconds(3.0);
  EXPECT_EQ(c.picture(), "laugh") << "without isAutoReset the second face stays";
}

TEST(SpineBlinkPlayer1Test, BeforeAndAfterStandInForTheNumberedSkins) {
  TestWorld tw;
  Character c = character("Before", "After");
  tw.Frames(1);
  EXPECT_EQ(c.picture(), "calm");
  c.player->changeFace2();
  EXPECT_EQ(c.picture(), "laugh");
  // Both messages about a missing skin contain this word, so its absence means that each of the
  // two faces was found.
  EXPECT_TRUE(tw.log().NotLogged("皮肤"));
}

TEST(SpineBlinkPlayer1Test, MissingSkinsAreLoggedAndTheLookIsKept) {
  TestWorld tw;
  Character c = character("", "");
  tw.Frames(1);
  EXPECT_TRUE(tw.log().Logged("没有找到第一套皮肤"));
  EXPECT_TRUE(tw.log().Logged("没有找到第二套皮肤"));
  EXPECT_EQ(c.face(), "default") << "no first face shown: the look it was built with stays";
}

TEST(SpineBlinkPlayer1Test, AutoResetRevertsAfterTwoSecondsOncePerSwitch) {
  TestWorld tw;
  Character c = character();
  // The flag must be on when the switch is made, because that is when the revert is scheduled.
  c.player->SetIsAutoReset(true);
  tw.Frames(1);
  c.player->changeFace2();
  tw.Seconds(1.0);
  // A second switch at 1.0 s schedules a revert of its own for about 3.0 s and leaves the first
  // one, due at 2.0 s, in place.
  c.player->changeFace2();
  tw.Seconds(1.05);
  EXPECT_EQ(c.picture(), "calm") << "the first call's revert";
  // Turning the flag off does not cancel a revert already scheduled. The face set here at about
  // 2.05 s is therefore turned back at about 3.0 s by the second call's revert.
  c.player->SetIsAutoReset(false);
  c.player->Change2Skin2();
  EXPECT_EQ(c.picture(), "laugh");
  tw.Seconds(1.0);
  EXPECT_EQ(c.picture(), "calm") << "the second call's own revert, 2.0 s after it";
  c.player->Change2Skin2();
  tw.Seconds(2.5);
  EXPECT_EQ(c.picture(), "laugh") << "a switch made without isAutoReset schedules nothing";
}

// Three characters listen to the same messages. One is not a source, one waits for the water role
// on its parent, and one is not a source but has a tag.
TEST(SpineBlinkPlayer1Test, WhoReactsToSuccess) {
  TestWorld tw;
  Character bystander = character();
  bystander.player->SetIsSource(false);
  engine::GameObject* roleParent = engine::GameObject::Create("Role_00011", nullptr, true);
  auto* role = roleParent->AddComponent<FakeWaterRole>();
  Character poured = character("wuguan01", "wuguan02", roleParent->transform());
  Character tagged = character();
  tagged.player->iTag = 3;
  tagged.player->SetIsSource(false);
  tw.Frames(1);

  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  EXPECT_EQ(bystander.picture(), "calm") << "not the source";
  EXPECT_EQ(poured.picture(), "calm") << "its water role is not over";
  // The role is asked at each message, so the same broadcast that was ignored a moment ago now
  // switches the face.
  role->over = true;
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  EXPECT_EQ(poured.picture(), "laugh");

  // This message carries a tag and reaches the character whose iTag equals it. Tag 2 leaves the
  // character with tag 3 alone; tag 3 switches it although it is not a source.
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete0, 2);
  EXPECT_EQ(tagged.picture(), "calm");
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete0, 3);
  EXPECT_EQ(tagged.picture(), "laugh");
}

TEST(SpineBlinkPlayer1Test, PouredWaterLaughsWhenRightAndTurnsAwayForAWhileWhenWrong) {
  TestWorld tw;
  engine::GameObject* parent = engine::GameObject::Create("Role_00011", nullptr, true);
  auto* role = parent->AddComponent<FakeWaterRole>();
  Character c = character("wuguan01", "wuguan02", parent->transform());
  Character elsewhere = character();
  tw.Frames(1);

  // Neither character may react: the first has a role that was not entered, the second has no role
  // above it.
  MsgCenter::Broadcast(MessageEventType::GameMainWaterOver);
  EXPECT_EQ(c.picture(), "calm") << "the bottle was not brought here";
  EXPECT_EQ(elsewhere.picture(), "calm") << "no water role: nothing";

  // Entered but not over means that the wrong water was poured. The player turns on its own
  // automatic reset, so the second face lasts two seconds.
  role->enter = true;
  MsgCenter::Broadcast(MessageEventType::GameMainWaterOver);
  EXPECT_TRUE(made("Sounds/Bolum 10- disgusting"));
  EXPECT_TRUE(c.player->IsAutoReset());
  EXPECT_EQ(c.picture(), "laugh");
  tw.Seconds(2.05);
  EXPECT_EQ(c.picture(), "calm");

  // Entered and over means that the right water was poured, which brings the other sound and the
  // second face.
  role->over = true;
  MsgCenter::Broadcast(MessageEventType::GameMainWaterOver);
  EXPECT_TRUE(made("Sounds/Bolum 10- Monster laugh"));
  EXPECT_EQ(c.picture(), "laugh");
}

TEST(SpineBlinkPlayer1Test, WithoutASkeletonNothingHappens) {
  TestWorld tw;
  engine::GameObject* go = engine::GameObject::Create("NoSkeleton");
  // There is no SkeletonGraphic beside the player. Both its start and the success message must
  // pass without a crash or a message about missing skins.
  go->AddComponent<SpineBlinkPlayer1>();
  tw.Frames(1);
  MsgCenter::Broadcast(MessageEventType::GameMainControlComplete);
  EXPECT_TRUE(tw.log().NotLogged("皮肤"));
}

TEST(PicInitTest, FoldersFollowTheDigitsOfTheIndex) {
  struct Case {
    int level;
    const char* folder;
  };
  // Levels count from 1 and folders from 0, so one is subtracted first. Level 125 becomes 124,
  // which splits into 100, 20 and 4 and gives L100/L20/L4/. Level 11 becomes 10, hence L10/L0/.
  for (Case c : {Case{1, "L000/L00/L0/"}, Case{11, "L000/L10/L0/"}, Case{125, "L100/L20/L4/"}, Case{2, "L000/L00/L1/"}})
    EXPECT_EQ(PicInit::Folder(c.level), c.folder) << c.level;
}

TEST(PicInitTest, LoadsThePictureAtItsOwnSizeOrTheGivenOne) {
  velmora::test::TestWorldOptions options;
  // The test's own resources replace the game's, so the size of the picture is known and a missing
  // one is sure to be missing.
  options.resources = std::string(VELMORA_SOURCE_DIR) + "/tests/screen/fixtures";
  TestWorld tw(options);
  // Level 2 reads the folder L000/L00/L1/, where the fixture keeps a 120 × 80 picture.
  engine::GameObject* own = InstantiateText(R"({ "name": "Own", "rect": { "size": [1, 1] },
      "components": [ { "type": "Image" }, { "type": "PicInit", "level": 2, "imgName": "star" } ] })");
  // With fWidth and fHeight given, these win over the picture's own size.
  engine::GameObject* sized = InstantiateText(R"({ "name": "Sized", "rect": { "size": [1, 1] },
      "components": [ { "type": "Image" }, { "type": "PicInit", "level": 2, "imgName": "star", "fWidth": 50, "fHeight": 40 } ] })");
  // When the picture is not found, the rect must keep its 7 × 7 and the sprite stays null.
  engine::GameObject* missing = InstantiateText(R"({ "name": "Missing", "rect": { "size": [7, 7] },
      "components": [ { "type": "Image" }, { "type": "PicInit", "level": 9, "imgName": "nothing" } ] })");
  tw.Frames(1);
  auto* image = own->GetComponent<engine::Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->resourcePath(), "LevelPics/L000/L00/L1/star");
  EXPECT_TRUE(image->preserveAspect);
  EXPECT_EQ(own->rectTransform()->sizeDelta(), engine::Vector2(120, 80));
  EXPECT_EQ(sized->rectTransform()->sizeDelta(), engine::Vector2(50, 40));
  EXPECT_EQ(missing->GetComponent<engine::Image>()->sprite, nullptr);
  EXPECT_EQ(missing->rectTransform()->sizeDelta(), engine::Vector2(7, 7));
}

TEST(HitEffectsTest, TheTagPicksTheTemplate) {
  struct Case {
    const char* tag;
    const char* path;
  };
  // "enemy" and "player" give sparks. The other tags tried, among them an unlisted one and the
  // empty one, fall back to dirt.
  for (Case c :
       {Case{"enemy", HitEffects::kSparkPath}, Case{"player", HitEffects::kSparkPath},
        Case{"terrain", HitEffects::kDirtPath}, Case{"wall", HitEffects::kDirtPath}, Case{"", HitEffects::kDirtPath}})
    EXPECT_STREQ(HitEffects::TemplateFor(c.tag), c.path) << c.tag;
}

TEST(HitEffectsTest, AnEffectIsPlacedUnderEffectsParentAtTheHitPoint) {
  TestWorld tw;
  // The parent is created before the component, because the link to it is checked below without a
  // frame in between.
  engine::GameObject* parent = engine::GameObject::Create("EffectsParent");
  engine::GameObject* host = engine::GameObject::Create("Host");
  host->AddComponent<HitEffects>();
  ASSERT_EQ(HitEffects::Instance(), host->GetComponent<HitEffects>());
  EXPECT_EQ(HitEffects::Instance()->HitEffectsParent.get(), parent->transform());
  // The hit type and the tag both differ between the two calls, but the template follows from the
  // tag: sparks for "enemy", dirt for "terrain".
  HitEffects::Instance()->PlayEffect(HitType::Bullet, "enemy", {1, 2, 0}, {0, 0, 1});
  HitEffects::Instance()->PlayEffect(HitType::Axe, "terrain", {-1, 0, 0}, {1, 0, 0});
  ASSERT_EQ(parent->transform()->childCount(), 2);
  engine::Transform* spark = parent->transform()->GetChild(0);
  EXPECT_EQ(spark->gameObject()->name(), "Effect_Spark03");
  EXPECT_EQ(spark->position(), engine::Vector3(1, 2, 0));
  engine::Transform* dirt = parent->transform()->GetChild(1);
  EXPECT_EQ(dirt->gameObject()->name(), "DirtBulletHit");
  // A normal along +z means no turn, and one along +x is a quarter turn about the y axis, hence 90
  // degrees.
  EXPECT_NEAR(dirt->localEulerAngles().y, 90.0f, 0.01f) << "looks along the normal";
  engine::Destroy(host);
  // Destroying takes effect when the frame runs. After that Instance() must be null and not point
  // to the dead component.
  tw.Frames(1);
  EXPECT_EQ(HitEffects::Instance(), nullptr);
}

TEST(HitEffectsTest, AMissingTemplateIsLoggedInYellow) {
  velmora::test::TestWorldOptions options;
  // These resources hold no effect templates, so creating the effect fails and the call has to end
  // with a log line.
  options.resources = std::string(VELMORA_SOURCE_DIR) + "/tests/screen/fixtures";
  TestWorld tw(options);
  engine::GameObject::Create("Host")->AddComponent<HitEffects>();
  HitEffects::Instance()->PlayEffect(HitType::Cannonball, "player", {}, {0, 0, 1});
  EXPECT_TRUE(tw.log().Logged("<color=yellow>"));
  EXPECT_TRUE(tw.log().Logged("打击效果未创建成功"));
}

namespace {

// Builds the scene text for one ParameterSet. The two switches are written as the words true and
// false, because JSON does not take a 1 or 0 for them.
std::string parameters(int maxLevel, int currentLevel, bool debug, bool debugView) {
  return R"({ "name": "ParameterSet", "components": [ { "type": "ParameterSet", "maxLevel": )" +
         std::to_string(maxLevel) + R"(, "currentLevel": )" + std::to_string(currentLevel) + R"(, "isDebug": )" +
         (debug ? "true" : "false") + R"(, "isDebugView": )" + (debugView ? "true" : "false") + " } ] }";
}

}  // namespace

using ParameterSetTest = StoreTest;

TEST_F(ParameterSetTest, WritesTheRotationAndTheDebugSwitches) {
  InstantiateText(parameters(30, -1, true, true));
  DataManager* dmg = DataManager::Instance();
  // The switches are checked before a frame has run, so they must be applied when the component is
  // created. The rotation length and the on-screen log are checked after the first frame.
  EXPECT_TRUE(dmg->isDebug);
  EXPECT_TRUE(dmg->isDebugView);
  EXPECT_TRUE(Log::IsEnableLogOut());
  EXPECT_NE(SoundManager::Instance(), nullptr);
  tw.Frames(1);
  EXPECT_EQ(dmg->maxLevel, 30);
  EXPECT_TRUE(LogOutToViewManager::Instance()->IsOutLogUI());
}

TEST_F(ParameterSetTest, AReleaseSceneSwitchesTheLogOff) {
  InstantiateText(parameters(30, -1, false, false));
  tw.Frames(1);
  // With both switches off, the log itself, the debug view and the log panel must each be off as
  // well.
  EXPECT_FALSE(Log::IsEnableLogOut());
  EXPECT_FALSE(DataManager::Instance()->isDebugView);
  EXPECT_FALSE(LogOutToViewManager::Instance()->IsOutLogUI());
}

// Each pair is the start level given to the component and the level index expected from it, with
// index 4 stored beforehand.
class ParameterSetStartTest : public StoreTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ParameterSetStartTest, APositiveStartLevelIsForcedInMemoryOnly) {
  auto [forced, expected] = GetParam();
  // The stored level is the fallback: -1 and 0 do not force anything, so the result stays 4.
  engine::Prefs::SetInt("currentlevel", 4);
  InstantiateText(parameters(30, forced, false, false));
  tw.Frames(1);
  EXPECT_EQ(DataManager::Instance()->CurrentLevel(), expected);
  // The forced level must not reach the stored preferences, or a developer's setting would
  // overwrite the player's progress.
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel"), 4);
}

// Forced levels count from 1 and the current level from 0, so 7 gives 6 and 1 gives 0.
INSTANTIATE_TEST_SUITE_P(Levels, ParameterSetStartTest,
                         ::testing::Values(std::pair{-1, 4}, std::pair{0, 4}, std::pair{7, 6}, std::pair{1, 0}));

TEST(HidingTest, HideSelfAtStartAndChildrenAtCreation) {
  TestWorld tw;
  engine::GameObject* self = InstantiateText(R"({ "name": "Self", "components": [ { "type": "HideSelf" } ] })");
  engine::GameObject* parent =
      InstantiateText(R"({ "name": "Parent", "components": [ { "type": "ObjectHideChildren" } ],
      "children": [ { "name": "A" }, { "name": "B", "children": [ { "name": "Deep" } ] } ] })");
  EXPECT_TRUE(self->activeSelf()) << "hidden when it starts, not when made";
  EXPECT_TRUE(parent->activeSelf());
  EXPECT_FALSE(parent->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(parent->transform()->GetChild(1)->gameObject()->activeSelf());
  // activeSelf() reports the object's own flag. Deep is out of sight because its parent B is
  // inactive, but its own flag was left alone.
  EXPECT_TRUE(parent->transform()->Find("B/Deep")->gameObject()->activeSelf()) << "direct children only";
  // HideSelf acts when the component starts, which takes this frame. ObjectHideChildren had
  // already acted at creation.
  tw.Frames(1);
  EXPECT_FALSE(self->activeSelf());
}
