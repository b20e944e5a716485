// Reading the ad network stand-in's settings: the shipped file, defaults, and errors naming the key.
#include "sdk/AdNetworkSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>

using sdk::AdNetworkSettings;

// Pins how the ad network's settings come out of JSON, either from a file by LoadFile or from text
// by Parse, whose second argument is the name put in front of error messages. A key that is absent
// keeps its default, while an unknown key or a bad value throws std::runtime_error, and the tests
// compare its message word for word. The words for formats and stages are checked in both
// directions. No test world is needed and no state is shared, so the order of the tests does not
// matter.
TEST(AdNetworkSettings, TheShippedFileReads) {
  const AdNetworkSettings s =
      AdNetworkSettings::LoadFile(std::string(VELMORA_SOURCE_DIR) + "/resources/Settings/adnetwork.json");
  // These are the values in the shipped file, so editing it means editing them too; the loadDelay
  // of 1.5 is also expected in StandInsTest.cpp.
  EXPECT_TRUE(s.initSucceeds);
  EXPECT_EQ(s.misbehave, sdk::Misbehaviour::None);
  EXPECT_DOUBLE_EQ(s.rewardedVideo.loadDelay, 1.5);
  EXPECT_DOUBLE_EQ(s.interstitial.advertSeconds, 5);
}

TEST(AdNetworkSettings, KeysLeftOutKeepTheirDefaults) {
  const AdNetworkSettings s = AdNetworkSettings::Parse(
      R"({ "initSucceeds": false, "interstitial": { "fillRate": 0.5 }, "misbehave": "late",
           "misbehaveStages": ["close"], "misbehaveFormats": ["video"], "overlay": true })",
      "test");
  EXPECT_FALSE(s.initSucceeds);
  EXPECT_DOUBLE_EQ(s.interstitial.fillRate, 0.5);
  // Only fillRate is given for the interstitial, so loadDelay is compared with a
  // default-constructed value instead of a literal, and a changed default needs no edit here.
  EXPECT_DOUBLE_EQ(s.interstitial.loadDelay, AdNetworkSettings{}.interstitial.loadDelay);
  EXPECT_EQ(s.overlay, true);
  // Format and stage must both be listed: video at close matches, video at load fails on the
  // stage, interstitial at close fails on the format.
  EXPECT_TRUE(s.Misbehaves(sdk::AdFormat::RewardedVideo, sdk::AdStage::Close));
  EXPECT_FALSE(s.Misbehaves(sdk::AdFormat::RewardedVideo, sdk::AdStage::Load));
  EXPECT_FALSE(s.Misbehaves(sdk::AdFormat::Interstitial, sdk::AdStage::Close));
  EXPECT_FALSE(s.MisbehavesInit());
}

TEST(AdNetworkSettings, BadValuesAreErrorsNamingTheFileAndKey) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Positions count from 1. In the text ending "tru )" the blank after "tru" is the 22nd
  // character, hence 1:22. A leading // line is skipped but still counted, so the stray ] is found
  // at 4:15.
  const Case cases[] = {
      {R"({ "fillRate": 1 })", "f.json: fillRate: unknown setting"},
      {R"({ "banner": { "fillRate": 1.5 } })", "f.json: banner.fillRate: must lie between 0 and 1"},
      {R"({ "banner": { "fill": 1 } })", "f.json: banner.fill: unknown setting"},
      {R"({ "initDelay": "soon" })", "f.json: initDelay: expected a number, found string"},
      {R"({ "initSucceeds": 1 })", "f.json: initSucceeds: expected true or false, found number"},
      {R"({ "misbehave": "sometimes" })", "f.json: misbehave: expected none, never, twice or late"},
      {R"({ "misbehaveStages": ["later"] })", "f.json: misbehaveStages: unknown value \"later\""},
      {R"({ "interstitial": 3 })", "f.json: interstitial: expected an object, found number"},
      {R"([1, 2])", "f.json: expected an object of settings"},
      // Of two bad settings, the first in the file is named (not the first in alphabetical order).
      {R"({ "overlay": 3, "initDelay": -1 })", "f.json: overlay: expected true or false, found number"},
      // Text that does not parse: where, and why, without repeating what was read.
      {R"({ "initSucceeds": tru )", "f.json:1:22: not JSON text (syntax error while parsing value - invalid literal)"},
      {"// settings\n{\n  \"initDelay\": 1,\n  \"banner\": { ]\n}",
       "f.json:4:15: not JSON text (syntax error while parsing object key - unexpected ']'; expected string literal)"},
      {R"({ "initDelay": 1 )",
       "f.json:1:18: not JSON text (syntax error while parsing object - unexpected end of input; expected '}')"},
      {R"({ "initDelay": 1e999 })", "f.json: not JSON text (number overflow)"},
      {"",
       "f.json:1:1: not JSON text (syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal)"},
  };
  for (const Case& c : cases) {
    try {
      AdNetworkSettings::Parse(c.text, "f.json");
      // Without this, a text that Parse accepts would pass unnoticed, because the catch block
      // would not run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

TEST(AdNetworkSettings, AMissingFileIsAnErrorNamingIt) {
  try {
    AdNetworkSettings::LoadFile("/nonexistent/adnetwork.json");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "/nonexistent/adnetwork.json: cannot read the ad network settings");
  }
}

TEST(AdNetworkSettings, WordsReadBack) {
  // The lists are written out by hand, so a new format or stage is covered only once it is added
  // here.
  for (auto f : {sdk::AdFormat::Banner, sdk::AdFormat::Interstitial, sdk::AdFormat::RewardedVideo})
    EXPECT_EQ(sdk::ParseAdFormat(sdk::ToString(f)), f);
  for (auto s : {sdk::AdStage::Init, sdk::AdStage::Load, sdk::AdStage::Show, sdk::AdStage::Close, sdk::AdStage::Click})
    EXPECT_EQ(sdk::ParseAdStage(sdk::ToString(s)), s);
  EXPECT_EQ(sdk::ParseAdFormat("rewardedVideo"), sdk::AdFormat::RewardedVideo);
  // An unknown word gives an empty optional, not an exception.
  EXPECT_EQ(sdk::ParseAdFormat("native"), std::nullopt);
}
