// The shipped content holds together: catalogue entries in level order, every picture and sound a level
// names is there, answer copies are shown solved, and every reusable behaviour has a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/e2e/LevelFiles.h"

namespace fs = std::filesystem;
using velmora::test::LevelCount;
using velmora::test::LevelName;
using velmora::test::ReadText;

namespace {

const fs::path kResources = fs::path(VELMORA_SOURCE_DIR) / "resources";

engine::Value parse(const fs::path& p) { return engine::ParseJson(ReadText(p), p.string()); }

/// Level numbers of the files "LevelNNNNN<extension>" in `folder`, in order.
std::set<int> numbered(const fs::path& folder, const std::string& extension) {
  std::set<int> out;
  // directory_iterator throws on a folder that does not exist; here that simply means no files.
  if (!fs::is_directory(folder)) return out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // 10 is the length of "Level" plus five digits. The search from position 5 must first meet a
    // non-digit at 10, where the extension begins: "Level00012.json" gives 12, while
    // "Level0012.json" is one character short and left out.
    if (name.size() == 10 + extension.size() && name.rfind("Level", 0) == 0 && name.ends_with(extension) &&
        name.find_first_not_of("0123456789", 5) == 10)
      out.insert(std::stoi(name.substr(5, 5)));
  }
  return out;
}

/// The written levels (their templates), by number.
std::vector<int> writtenLevels() {
  // The set hands the numbers over in ascending order. Gaps stay gaps: files 1, 2 and 5 give {1,
  // 2, 5}, so a position in this list is not a level number.
  const std::set<int> found = numbered(kResources / "Levels", ".json");
  return {found.begin(), found.end()};
}


/// Calls `f(component)` for every component of every object of the template tree.
void eachComponent(const engine::Value& node, const std::function<void(const engine::Value&)>& f) {
  // A node's own components come before those of its children, and the walk goes down to any
  // depth. Either list may be absent.
  if (const engine::Value* comps = node.find("components"))
    for (const engine::Value& c : comps->asArray()) f(c);
  if (const engine::Value* children = node.find("children"))
    for (const engine::Value& child : children->asArray()) eachComponent(child, f);
}

/// Fields whose text is a sound played as "Sounds/" + name.
const std::set<std::string> kSoundFields = {"completeEffectSoundName", "effectSoundName", "effectSoundName2",
                                            "effctSoundName",          "showObjectSound", "rangeFindEffectSound",
                                            "rangeSourceEffectSound",  "effectName",      "afterEffectSound"};

/// The game scene's rotation size: its ParameterSet's maxLevel (-1 without one).
int sceneMaxLevel() {
  // Should the scene hold several such components, the last one visited counts. The -1 equals no
  // list size, so a scene without one fails the rotation check.
  int found = -1;
  eachComponent(parse(kResources / "Scenes" / "Game.json"), [&](const engine::Value& c) {
    if (c.find("type")->asString() == "ParameterSet" && c.find("maxLevel")) found = int(c.find("maxLevel")->asInt());
  });
  return found;
}

// `path` is relative to the resources folder and has no extension; one match among those offered
// is enough.
bool resourceExists(const std::string& path, std::initializer_list<const char*> extensions) {
  for (const char* e : extensions)
    if (fs::exists(kResources / (path + e))) return true;
  return false;
}

TEST(ContentTest, TheCatalogueHasAnEntryForEveryWrittenLevelInOrder) {
  const engine::Value catalogue = parse(kResources / "levels.json");
  // A reference into `catalogue`, which therefore has to stay alive as long as `levels` is used.
  const engine::Value& levels = *catalogue.find("levels");
  for (int n : writtenLevels()) {
    SCOPED_TRACE(LevelName(n));
    // Level n sits at index n - 1. ASSERT ends the test here, because the line below would
    // otherwise read past the end of the list.
    ASSERT_LT(size_t(n - 1), levels.size())
        << "no catalogue entry: add tools/catalogue/" << LevelName(n) << ".json and run tools/make_catalogue.py";
    const engine::Value& entry = levels[size_t(n - 1)];
    EXPECT_EQ(entry.find("lv")->asInt(), n);
    EXPECT_FALSE(entry.find("answer")->asString().empty());
    EXPECT_FALSE(entry.find("note")->asString().empty());
  }
}

TEST(ContentTest, EveryLevelHasItsFilesAndItsPlaceInTheRotation) {
  const std::set<int> templates = numbered(kResources / "Levels", ".json");
  const std::set<int> entries = numbered(fs::path(VELMORA_SOURCE_DIR) / "tools" / "catalogue", ".json");
  const std::set<int> solutions = numbered(kResources / "Solutions", ".txt");
  const engine::Value catalogue = parse(kResources / "levels.json");
  const engine::Value& listed = *catalogue.find("levels");
  const int rotation = sceneMaxLevel();
  // The union of all sources, so a level known to only one of them is still checked against the
  // others. The run from 1 to the larger count adds numbers that have no file at all: with a
  // rotation of 5 and files for 1, 2, 3 and 5, level 4 is reported too.
  std::set<int> levels(templates);
  levels.insert(entries.begin(), entries.end());
  levels.insert(solutions.begin(), solutions.end());
  for (int n = 1; n <= std::max(rotation, int(listed.size())); ++n) levels.insert(n);

  // Faults are gathered into one text and compared once at the end, so a single run lists
  // everything there is to do.
  std::string faults;
  for (int n : levels) {
    const std::string name = LevelName(n), at = "level " + std::to_string(n) + ": ";
    if (!templates.count(n)) faults += at + "no template: add resources/Levels/" + name + ".json\n";
    if (!solutions.count(n)) faults += at + "no solution: add resources/Solutions/" + name + ".txt\n";
    // A missing entry file hides the fault in levels.json, as adding the file and running the
    // generator settles both. In the second condition the size is tested first, which keeps the
    // index inside the list.
    if (!entries.count(n))
      faults += at + "no catalogue entry: add tools/catalogue/" + name + ".json and run tools/make_catalogue.py\n";
    else if (size_t(n) > listed.size() || listed[size_t(n - 1)].find("lv")->asInt() != n)
      faults += at + "not in resources/levels.json: run tools/make_catalogue.py\n";
    if (n > rotation)
      faults += at + "outside the rotation (maxLevel " + std::to_string(rotation) +
                " in resources/Scenes/Game.json): run tools/make_catalogue.py\n";
  }
  // Checked apart from the loop because it concerns the two totals: levels wrap by maxLevel but
  // take their texts from the list, so the sizes must agree.
  if (rotation != int(listed.size()))
    faults += "the rotation (maxLevel " + std::to_string(rotation) + " in resources/Scenes/Game.json) is not the " +
              std::to_string(listed.size()) + " levels of resources/levels.json: run tools/make_catalogue.py\n";
  EXPECT_EQ(faults, "");
}

TEST(ContentTest, TheCatalogueIsTheOneTheEntryFilesMake) {
  // The shell returns a non-zero status when python3 cannot be found, and the test is skipped
  // instead of failing.
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
  // --check exits 1 when levels.json differs from what the entries give, or when an entry is missing
  // inside the numbered run; only the first case is ours to fail on while levels are being written.
  const std::string cmd = "python3 '" VELMORA_SOURCE_DIR "/tools/make_catalogue.py' --check 2>&1";
  // popen is used because the verdict lies in the printed text, not in the exit code; 2>&1 in the
  // command brings the error output along.
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  // A line longer than 511 characters arrives in pieces, which the loop puts together again.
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
        // Numbers, flags, nulls and nested values name no file, so a "sprite" that is null passes.
        if (!value.isString()) continue;
        const std::string& text = value.asString();
        // Sprites and skeletons are named by their path below resources, while animations and
        // sounds give a bare name that gets its folder here. An empty sprite text fails, an empty
        // sound text is allowed.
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
    // A level without a catalogue entry is passed over here; the entry tests above report it.
    if (size_t(n - 1) >= levels.size() || !levels[size_t(n - 1)].find("tips")->asString().empty()) continue;
    SCOPED_TRACE(LevelName(n));
    bool answerMode = false;
    const engine::Value root = parse(kResources / "Levels" / (LevelName(n) + ".json"));
    // Only the components of the root count, so eachComponent is not used: a TipsShow form on a
    // child does not satisfy this. The match is by the start of the type name, which accepts each
    // of its variants.
    if (const engine::Value* comps = root.find("components"))
      for (const engine::Value& c : comps->asArray())
        answerMode |= c.find("type")->asString().rfind("TipsShow", 0) == 0;
    EXPECT_TRUE(answerMode) << "the tip panel shows this level's copy: its root needs a TipsShow form";
  }
}

TEST(ContentTest, EveryReusableBehaviourHasALevel) {
  // While levels are still to be written, a behaviour without a level proves nothing.
  if (writtenLevels().size() < size_t(LevelCount())) GTEST_SKIP() << "not every level is written yet";
  // Component types from all templates together; one use in any level is enough.
  std::set<std::string> used;
  for (int n : writtenLevels())
    eachComponent(parse(kResources / "Levels" / (LevelName(n) + ".json")),
                  [&](const engine::Value& c) { used.insert(c.find("type")->asString()); });
  EXPECT_TRUE(used.count("MarkControl") || used.count("MarkControl000")) << "the mark window";
  // EXPECT inside the loop names each behaviour without a level, not just the first.
  for (const char* behaviour : {"BoolDrag", "ImgEnterExit", "PointCircle", "ClickPoint", "CardMoveControl", "CardMove",
                                "PillowMove", "DogMove", "WolfShow", "GOTextControl", "SpineBlinkPlayer1"})
    EXPECT_TRUE(used.count(behaviour)) << behaviour << " is in no level";
}

}  // namespace
