// The privacy answer as the store holds it: only the agreed value starts the services; every other
// stored value, and a store that cannot be read, counts as not agreed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "tests/ads/AdsHarness.h"

using adstest::AdsTest;
using adstest::Lines;

namespace {

// Puts one form of the privacy answer into the preference store, starts the game's manager on it,
// and checks whether the services ran. Most forms go in through the preferences; storeRaw edits
// the database directly for values the preferences would not write. The store must be closed
// before its file is touched from outside and again before the answer is read, so that the reading
// starts from what is on disk.
void storeRaw(const char* sql) {
  const std::string path = engine::Prefs::FilePath();
  engine::Prefs::Close();
  sqlite3* db = nullptr;
  // A failed ASSERT leaves this helper only; the calling test carries on with the entry as it was.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct StoredAnswer {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::function<void()> store;
  // Drives every expectation: consent, the started state and calls to all three services must
  // agree with it.
  bool agreed;
};
void PrintTo(const StoredAnswer& c, std::ostream* os) { *os << c.name; }

class StoredAnswerTest : public AdsTest, public testing::WithParamInterface<StoredAnswer> {};

TEST_P(StoredAnswerTest, OnlyTheAgreedValueStartsTheServices) {
  const StoredAnswer& c = GetParam();
  c.store();
  // Drops the open store, so that the data manager created below reads the file again.
  engine::Prefs::Close();
  network = std::make_shared<sdk::AdNetwork>(settings);
  platform::InstallAdMediation(network);
  platform::InstallAnalytics(analytics);
  platform::InstallAttribution(attribution);
  dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
  EXPECT_EQ(dmg->HasPrivacyConsent(), c.agreed);
  admg = engine::GameObject::Create("ADManager")->AddComponent<Velmora::ADManager>();
  tw.Seconds(2);
  EXPECT_EQ(admg->servicesStarted(), c.agreed);
  // Comparing with !agreed checks both directions: calls must be there after agreement and absent
  // otherwise.
  EXPECT_EQ(analytics->lines.empty(), !c.agreed);
  EXPECT_EQ(attribution->lines.empty(), !c.agreed);
  EXPECT_EQ(sdkCalls().empty(), !c.agreed);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, StoredAnswerTest,
    testing::Values(StoredAnswer{"Agreed", [] { engine::Prefs::SetInt("privacyconsent", 1); }, true},
                    StoredAnswer{"Declined", [] { engine::Prefs::SetInt("privacyconsent", 0); }, false},
                    StoredAnswer{"Two", [] { engine::Prefs::SetInt("privacyconsent", 2); }, false},
                    StoredAnswer{"MinusOne", [] { engine::Prefs::SetInt("privacyconsent", -1); }, false},
                    StoredAnswer{"Text", [] { engine::Prefs::SetString("privacyconsent", "1"); }, false},
                    // 2^32 + 1: cut to an int it would read as 1.
                    StoredAnswer{"BeyondAnInt",
                                 [] {
                                   // Creates the entry first: an UPDATE that matches no row
                                   // succeeds without changing anything.
                                   engine::Prefs::SetInt("privacyconsent", 0);
                                   storeRaw("UPDATE prefs SET value = 4294967297 WHERE key = 'privacyconsent'");
                                 },
                                 false},
                    StoredAnswer{"TextInAnIntEntry",
                                 [] {
                                   engine::Prefs::SetInt("privacyconsent", 0);
                                   // SQLite converts text to a number by its leading digits, so '1
                                   // yes' read as an integer would give 1 and pass for agreement.
                                   storeRaw("UPDATE prefs SET value = '1 yes' WHERE key = 'privacyconsent'");
                                 },
                                 false},
                    StoredAnswer{"DamagedStore",
                                 [] {
                                   // The agreed value goes in first, so a result of "not agreed"
                                   // can come only from the damage done afterwards.
                                   engine::Prefs::SetInt("privacyconsent", 1);
                                   const std::string path = engine::Prefs::FilePath();
                                   // Closed before the file is overwritten, so that no open
                                   // connection still holds the old contents.
                                   engine::Prefs::Close();
                                   std::ofstream(path, std::ios::trunc)
                                       << "not a store at all, and long enough to be read";
                                 },
                                 false},
                    StoredAnswer{"NeverAsked", [] {}, false}),
    [](const testing::TestParamInfo<StoredAnswer>& info) { return std::string(info.param.name); });

}  // namespace
