// The deployment settings: the packaged development values, and a clear error for each bad form that
// names the setting but never repeats its value.
#include "ads/ServiceSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/support/TestWorld.h"

using Velmora::ServiceSettings;
using Velmora::ServiceSettingsError;

namespace {

// A complete, valid set of the nine settings. Tests change one entry of a fresh copy, so a
// resulting error can only come from that entry. The forms differ: the ad app, placement and
// scenario ids have 14 lowercase hexadecimal characters, the two keys have 32 lowercase ones, and
// talkingDataAppId has 32 uppercase ones.
std::map<std::string, std::string> goodValues() {
  return {{"adAppId", "397c456f03b748"},
          {"adAppKey", "a0950fe8f2306397c3baf176ec3607fd"},
          {"bannerPlacementId", "05e2a1e32667e5"},
          {"interstitialPlacementId", "f630e7ae0d24ec"},
          {"rewardedVideoPlacementId", "46e465c5818712"},
          {"interstitialScenarioId", "f0156c7670cc39"},
          {"rewardedVideoScenarioId", "f92c6da2be2f4a"},
          {"talkingDataAppId", "77097C4CE7C43CF86FECB097DE07EBA0"},
          {"trackingIOAppKey", "ca9bfaa62fefc26d571b71da3d1485bf"}};
}

// Writes the map as one flat JSON object in key order. Nothing is escaped, so keys and values must
// hold no quote or backslash.
std::string json(const std::map<std::string, std::string>& values) {
  std::string out = "{";
  // Before the first entry the text is just "{", of size 1, so no comma is put there; each later
  // entry gets one.
  for (const auto& [k, v] : values) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":\"" + v + "\"");
  return out + "}";
}

}  // namespace

// The new world's data folder holds no services.json, so Load falls through to the packaged file.
TEST(ServiceSettings, ThePackagedDevelopmentValuesHaveTheirForm) {
  velmora::test::TestWorld tw;
  const ServiceSettings s = ServiceSettings::Load();
  EXPECT_EQ(s.adAppId, "397c456f03b748");
  EXPECT_EQ(s.talkingDataAppId, "77097C4CE7C43CF86FECB097DE07EBA0");
}

TEST(ServiceSettings, AFileInTheDataDirectoryComesFirst) {
  velmora::test::TestWorld tw;
  auto values = goodValues();
  values["adAppId"] = "aaaaaaaaaaaaaa";
  // The temporary stream closes at the end of this statement, so the file is complete before Load
  // reads it.
  std::ofstream(tw.dataDir() + "/services.json") << json(values);
  EXPECT_EQ(ServiceSettings::Load().adAppId, "aaaaaaaaaaaaaa");
}

TEST(ServiceSettings, EachBadFormIsAnErrorNamingTheSettingButNotItsValue) {
  struct Case {
    const char* key;
    std::string value;
    std::string message;
  };
  // Each row breaks one rule only, length or character, so the table does not fix which is checked
  // first. Positions count from 1: in "05E2A1E32667E5" the first capital is character 3. Blanks
  // are not trimmed: the leading space in " f92c6da2be2f4" makes up the 14 characters and is
  // reported as character 1.
  const Case cases[] = {
      {"adAppId", "397c456f03b74",
       "s.json: setting \"adAppId\" must be 14 lowercase hexadecimal characters; it has 13 characters"},
      {"adAppKey", "a083b1j2fk62347zd17gg88m613ff92Q",
       "s.json: setting \"adAppKey\" must be 32 lowercase hexadecimal characters; character 32 is not one of them"},
      {"bannerPlacementId", "05E2A1E32667E5",
       "s.json: setting \"bannerPlacementId\" must be 14 lowercase hexadecimal characters; character 3 is not one of them"},
      {"interstitialPlacementId", "",
       "s.json: setting \"interstitialPlacementId\" must be 14 lowercase hexadecimal characters; it has 0 characters"},
      {"rewardedVideoPlacementId", "46e465c58187122",
       "s.json: setting \"rewardedVideoPlacementId\" must be 14 lowercase hexadecimal characters; it has 15 characters"},
      {"interstitialScenarioId", "f0156c7670cc3z",
       "s.json: setting \"interstitialScenarioId\" must be 14 lowercase hexadecimal characters; character 14 is not one of them"},
      {"rewardedVideoScenarioId", " f92c6da2be2f4",
       "s.json: setting \"rewardedVideoScenarioId\" must be 14 lowercase hexadecimal characters; character 1 is not one of them"},
      {"talkingDataAppId", "77097c4ce7c43cf86fecb097de07eba0",
       "s.json: setting \"talkingDataAppId\" must be 32 uppercase hexadecimal characters; character 6 is not one of them"},
      {"trackingIOAppKey", "ca3eeb5306dfecbebddb4f20295aecd",
       "s.json: setting \"trackingIOAppKey\" must be 32 lowercase hexadecimal characters; it has 31 characters"},
  };
  for (const Case& c : cases) {
    auto values = goodValues();
    values[c.key] = c.value;
    try {
      ServiceSettings::Parse(json(values), "s.json");
      ADD_FAILURE() << "accepted " << c.key << " = " << c.value;
    } catch (const ServiceSettingsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      // Searching for an empty string finds it at position 0 of any text, so the empty value would
      // count as leaked; the row with no characters has to skip this check.
      if (c.value.size() > 4) {
        EXPECT_EQ(std::string(e.what()).find(c.value), std::string::npos) << "value leaked";
      }
    }
  }
}

TEST(ServiceSettings, MissingUnknownAndMistypedSettingsAreErrors) {
  auto missing = goodValues();
  missing.erase("trackingIOAppKey");
  auto unknown = goodValues();
  unknown["adAppSecret"] = "x";
  // The row with the number 12 also lacks the other eight settings, but the mistyped one is what
  // gets reported. The array row has no setting to name, so its message is about the whole
  // document.
  const std::pair<std::string, std::string> cases[] = {
      {json(missing), "s.json: setting \"trackingIOAppKey\" is missing"},
      {json(unknown), "s.json: unknown setting \"adAppSecret\""},
      {R"({"adAppId": 12})", "s.json: setting \"adAppId\" must be a text, not a number"},
      {"[]", "s.json: expected an object of settings"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ServiceSettings::Parse(text, "s.json");
      ADD_FAILURE() << "accepted " << text;
    } catch (const ServiceSettingsError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // Only the error type is checked here; the wording for broken JSON has its own test.
  EXPECT_THROW(ServiceSettings::Parse("{ broken", "s.json"), ServiceSettingsError);
}

TEST(ServiceSettings, TextThatIsNotJsonIsAnErrorWithItsPlaceButNoTextOfTheFile) {
  // A file cut off inside a key: the parser's own message would quote the key it was reading.
  const std::string secret = "ca9bfaa62fefc26d571b71da3d1485bf";
  // The text stops inside the string on its third line, which is why the error must start with
  // "s.json:3:".
  const std::string text = "{\n  \"adAppId\": \"397c456f03b748\",\n  \"trackingIOAppKey\": \"" + secret;
  try {
    ServiceSettings::Parse(text, "s.json");
    ADD_FAILURE() << "accepted a cut-off file";
  } catch (const ServiceSettingsError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("s.json:3:", 0), 0u) << what;
    EXPECT_NE(what.find("missing closing quote"), std::string::npos) << what;
    // Looking for the first eight characters also catches a message that quotes only the beginning
    // of the key.
    EXPECT_EQ(what.find(secret.substr(0, 8)), std::string::npos) << "key leaked: " << what;
  }
}

TEST(ServiceSettings, WithNoFileAnywhereTheErrorSaysWhereItLooked) {
  // The resources root does not exist and the data folder is new, so both places Load tries are
  // without a file.
  velmora::test::TestWorld tw(velmora::test::TestWorldOptions{"/nonexistent-resources", true});
  try {
    ServiceSettings::Load();
    ADD_FAILURE();
  } catch (const ServiceSettingsError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("no service settings: neither " + tw.dataDir() + "/services.json nor "), std::string::npos) << m;
    EXPECT_NE(m.find("Settings/services.json exists"), std::string::npos) << m;
  }
}
