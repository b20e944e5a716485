// The ad layer's test harness.
#include "tests/ads/AdsHarness.h"


namespace adstest {

// Builds the game world the ad tests run in and reads results back from it. StartGame installs the
// three services before it adds the manager, which uses them in its first frame. Afterwards the
// queries filter the trace that `spy` collects: "msg" entries are broadcasts and "sdk" entries
// starting with "ads." are ad network traffic. Only the message queries honour ClearMessages;
// SdkCount runs from the start of the trace.
sdk::AdNetworkSettings QuickSettings() {
  sdk::AdNetworkSettings s;
  s.initDelay = 0.1;
  s.banner.loadDelay = 0.5;
  s.interstitial.loadDelay = 0.5;
  s.rewardedVideo.loadDelay = 0.5;
  s.interstitial.advertSeconds = 3;
  s.rewardedVideo.advertSeconds = 5;
  s.rewardedVideo.reward = true;
  return s;
}

AdsTest::AdsTest() {
  analytics->journal = &journal;
  attribution->journal = &journal;
  engine::AudioBackend::Set(&audio);
}

// The engine holds a plain pointer to the `audio` member, so it is withdrawn before that member is
// destroyed.
AdsTest::~AdsTest() { engine::AudioBackend::Set(nullptr); }

// Cuts at the first space, so "ADVideoPlayFail GameMainClickHelpBtn NoVideo" becomes
// "ADVideoPlayFail"; a name without arguments stays whole.
Lines AdsTest::messages() const {
  const Lines all = spy.Texts("msg");
  Lines out;
  for (size_t i = messagesSeen_; i < all.size(); ++i) out.push_back(all[i].substr(0, all[i].find(' ')));
  return out;
}

Lines AdsTest::messagesWithArguments() const {
  const Lines all = spy.Texts("msg");
  return Lines(all.begin() + std::ptrdiff_t(std::min(messagesSeen_, all.size())), all.end());
}

// Without `settle` a single frame runs, which leaves the 0.1 s initialisation still open.
void AdsTest::StartGame(bool settle) {
  network = std::make_shared<sdk::AdNetwork>(settings);
  platform::InstallAdMediation(network);
  platform::InstallAnalytics(analytics);
  platform::InstallAttribution(attribution);
  dmg = Velmora::Singleton<Velmora::DataManager>::Instance();
  dmg->isDebugView = true;
  // A player who agreed to the privacy policy: the services start with the manager.
  if (!dmg->IsPrivacyConsentAsked()) dmg->SetPrivacyConsent(true);
  engine::GameObject* go = engine::GameObject::Create("ADManager");
  admg = go->AddComponent<Velmora::ADManager>();
  tw.Frames(1);
  if (settle) tw.Seconds(1.5);
}

Lines AdsTest::sdkCalls() const {
  Lines out;
  for (const std::string& t : spy.Texts("sdk"))
    if (t.rfind("ads.", 0) == 0) out.push_back(t);
  return out;
}

int AdsTest::SdkCount(const std::string& prefix) const {
  int n = 0;
  for (const std::string& t : sdkCalls())
    if (t.rfind(prefix, 0) == 0) ++n;
  return n;
}

bool AdsTest::InAddLog(const std::string& line) const {
  return std::find(dmg->logQueue.begin(), dmg->logQueue.end(), line) != dmg->logQueue.end();
}

void AdsTest::PassLevelLikeTheTipsFlow() {
  using Velmora::Messages::MessageEventType;
  using Velmora::Messages::MsgCenter;
  dmg->PassLevel();
  MsgCenter::Broadcast(MessageEventType::GameMainPassLevel);
  if (dmg->isShowAD) {
    dmg->isShowAD = false;
    MsgCenter::Broadcast(MessageEventType::GamePassLevelSetCount);
  } else {
    MsgCenter::Broadcast(MessageEventType::GameMainShowPassView);
  }
}

}  // namespace adstest
