// The shipped content holds together: catalogue entries in level order, every picture and sound a level
// names is there, answer copies are shown solved, and every reusable behaviour has a level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"

namespace fs = std::filesystem;
using velmora::test::kLevelCount;
using velmora::test::LevelName;
using velmora::test::ReadText;

namespace {

const fs::path kResources = fs::path(VELMORA_SOURCE_DIR) / "resources";

engine::Value parse(const fs::path& p) { return engine::ParseJson(ReadText(p), p.string()); }

/// The written levels, by number.
std::vector<int> writtenLevels() {
  std::vector<int> out;
  for (int n = 1; n <= kLevelCount; ++n)
    if (fs::exists(kResources / "Levels" / (LevelName(n) + ".json"))) out.push_back(n);
  return out;
}

/// Calls `f(component)` for every component of every object of the template tree.
void eachComponent(const engine::Value& node, const std::function<void(const engine::Value&)>& f) {
  if (const engine::Value* comps = node.find("components"))
    for (const engine::Value& c : comps->asArray()) f(c);
  if (const engine::Value* children = node.find("children"))
    for (const engine::Value& child : children->asArray()) eachComponent(child, f);
}

/// Fields whose text is a sound played as "Sounds/" + name.
const std::set<std::string> kSoundFields = {"completeEffectSoundName", "effectSoundName", "effectSoundName2", "effctSoundName",
                                            "showObjectSound", "rangeFindEffectSound", "rangeSourceEffectSound", "effectName",
                                            "afterEffectSound"};

bool resourceExists(const std::string& path, std::initializer_list<const char*> extensions) {
  for (const char* e : extensions)
    if (fs::exists(kResources / (path + e))) return true;
  return false;
}

TEST(ContentTest, TheCatalogueHasAnEntryForEveryWrittenLevelInOrder) {
  const engine::Value catalogue = parse(kResources / "levels.json");
  const engine::Value& levels = *catalogue.find("levels");
  for (int n : writtenLevels()) {
    SCOPED_TRACE(LevelName(n));
    ASSERT_LT(size_t(n - 1), levels.size()) << "no catalogue entry: add tools/catalogue/" << LevelName(n)
                                            << ".json and run tools/make_catalogue.py";
    const engine::Value& entry = levels[size_t(n - 1)];
    EXPECT_EQ(entry.find("lv")->asInt(), n);
    EXPECT_FALSE(entry.find("answer")->asString().empty());
    EXPECT_FALSE(entry.find("note")->asString().empty());
  }
}

TEST(ContentTest, TheCatalogueIsTheOneTheEntryFilesMake) {
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
  // --check exits 1 when levels.json differs from what the entries give, or when an entry is missing
  // inside the numbered run; only the first case is ours to fail on while levels are being written.
  const std::string cmd = "python3 '" VELMORA_SOURCE_DIR "/tools/make_catalogue.py' --check 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  EXPECT_EQ(output.find("out of date"), std::string::npos) << output;
}

TEST(ContentTest, EveryPictureAndSoundALevelNamesIsShipped) {
  for (int n : writtenLevels()) {
    SCOPED_TRACE(LevelName(n));
    const engine::Value root = parse(kResources / "Levels" / (LevelName(n) + ".json"));
    eachComponent(root, [&](const engine::Value& c) {
      for (const auto& [key, value] : c.asObject()) {
        if (!value.isString()) continue;
        const std::string& text = value.asString();
        if (key == "sprite") {
          EXPECT_TRUE(resourceExists(text, {".svg", ".png"})) << text;
        } else if (key == "skeletonDataAsset") {
          EXPECT_TRUE(resourceExists(text, {".json"})) << text;
        } else if (key == "animationAfterEffectName") {
          EXPECT_TRUE(resourceExists("LevelAni/" + text, {".json"})) << text;
        } else if (kSoundFields.count(key) && !text.empty() && text != "lloo") {
          EXPECT_TRUE(resourceExists("Sounds/" + text, {".wav", ".ogg"})) << key << " " << text;
        }
      }
    });
  }
}

TEST(ContentTest, ALevelWithoutATipTextShowsItsCopySolved) {
  const engine::Value catalogue = parse(kResources / "levels.json");
  const engine::Value& levels = *catalogue.find("levels");
  for (int n : writtenLevels()) {
    if (size_t(n - 1) >= levels.size() || !levels[size_t(n - 1)].find("tips")->asString().empty()) continue;
    SCOPED_TRACE(LevelName(n));
    bool answerMode = false;
    const engine::Value root = parse(kResources / "Levels" / (LevelName(n) + ".json"));
    if (const engine::Value* comps = root.find("components"))
      for (const engine::Value& c : comps->asArray()) answerMode |= c.find("type")->asString().rfind("TipsShow", 0) == 0;
    EXPECT_TRUE(answerMode) << "the tip panel shows this level's copy: its root needs a TipsShow form";
  }
}

TEST(ContentTest, EveryReusableBehaviourHasALevel) {
  if (writtenLevels().size() < size_t(kLevelCount)) GTEST_SKIP() << "not every level is written yet";
  std::set<std::string> used;
  for (int n : writtenLevels())
    eachComponent(parse(kResources / "Levels" / (LevelName(n) + ".json")),
                  [&](const engine::Value& c) { used.insert(c.find("type")->asString()); });
  EXPECT_TRUE(used.count("MarkControl") || used.count("MarkControl000")) << "the mark window";
  for (const char* behaviour : {"BoolDrag", "ImgEnterExit", "PointCircle", "ClickPoint", "CardMoveControl", "CardMove", "PillowMove",
                                "DogMove", "WolfShow", "GOTextControl", "SpineBlinkPlayer1"})
    EXPECT_TRUE(used.count(behaviour)) << behaviour << " is in no level";
}

}  // namespace
