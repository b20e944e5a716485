// The level loader: level template by number, catalogue texts, the tip panel's answer copy and the
// first-entry record.
#include "flow/LevelManger.h"

#include "data/DataManager.h"
#include "data/LevelName.h"
#include "flow/LevelWait.h"
#include "framework/Log.h"
#include "framework/MsgCenter.h"
#include "screen/TipsShow.h"
#include "screen/UIGameMain.h"

namespace Velmora {

using Messages::MessageEventType;
using Messages::MsgCenter;

VELMORA_REGISTER(LevelManger) {
  registry.Add<LevelManger>("LevelManger")
      .Field("gameMainScene", &LevelManger::gameMainScene)
      .Field("txtAnswer", &LevelManger::txtAnswer)
      .Field("txtTips", &LevelManger::txtTips)
      .Field("txtNote", &LevelManger::txtNote)
      .Field("levelPathFornt", &LevelManger::levelPathFornt)
      .Field("nameImageFornt", &LevelManger::nameImageFornt)
      .Field("uiGameMain", &LevelManger::uiGameMain)
      .Method("loadNextLevel", &LevelManger::loadNextLevel)
      .Method("GoToNextLevel", &LevelManger::GoToNextLevel);
}

namespace {

/// The level template at `path`, or nullptr with an error line when it is missing or broken.
std::shared_ptr<engine::Template> loadLevelTemplate(const std::string& path) {
  try {
    auto t = engine::Resources::Load<engine::Template>(path);
    if (!t) Log::E("level loader: no level template at " + path + " under " + engine::Resources::Root());
    return t;
  } catch (const std::exception& e) {
    Log::E("level loader: level template " + path + " cannot be read: " + e.what());
    return nullptr;
  }
}

engine::GameObject* instantiateLevel(const engine::Template& t, engine::Transform* parent, const std::string& path) {
  try {
    return engine::Instantiate(t, parent);
  } catch (const std::exception& e) {
    Log::E("level loader: level template " + path + " cannot be placed: " + e.what());
    return nullptr;
  }
}

}  // namespace

void LevelManger::Awake() { dmg = Singleton<DataManager>::Instance(); }

void LevelManger::Start() {
  if (!uiGameMain) {
    engine::GameObject* go = engine::GameObject::Find("UIGameMain");
    uiGameMain = go ? go->GetComponent<UIGameMain>() : nullptr;
  }
  VELMORA_INVOKE(loadNextLevel, 0.2f);
  listeners_.Add(MessageEventType::GameMainControlComplete, this, &LevelManger::OnMsgControlComplete);
}

std::string LevelManger::level2string(int level) { return FiveDigitNumber(level); }

std::string LevelManger::LevelPath(int number) const { return levelPathFornt + nameImageFornt + level2string(number); }

void LevelManger::MoveOn() {
  if (!dmg) dmg = Singleton<DataManager>::Instance();
  // The records of a solve and a pass name the level left; at the highest index the next level has
  // the same index, and a stale record would take its solve for one already counted.
  if (dmg->SolvedLevel() != -1) dmg->SetSolvedLevel(-1);
  if (dmg->PassedWithoutNext() != -1) dmg->SetPassedWithoutNext(-1);
  dmg->SetPlayerCurrentLevel(dmg->LevelNumber());
  if (uiGameMain) uiGameMain->ResetAllDataAndState();
}

void LevelManger::GoToNextLevel() {
  MoveOn();
  loadNextLevel();
}

void LevelManger::loadNextLevel() {
  if (!dmg) dmg = Singleton<DataManager>::Instance();
  const int index = dmg->LevelIndex();
  const int number = index + 1;
  Log::D("加载 Level - " + std::to_string(number) + "资源: ");
  const std::string path = LevelPath(number);
  // In the page a later level's files may still be on their way: the load comes back here once they
  // are in, with a progress meanwhile. The next level's files are fetched ahead.
  const int next = dmg->maxLevel == 0 ? number + 1 : (index + 1) % dmg->maxLevel + 1;
  if (!LevelWait::Ready(*this, path, LevelPath(next))) return;

  std::shared_ptr<engine::Template> level = loadLevelTemplate(path);
  if (!level) return;
  engine::Transform* parent = gameMainScene ? gameMainScene->transform() : nullptr;
  engine::GameObject* instance = instantiateLevel(*level, parent, path);
  if (!instance) return;
  currentLevelScene.reset(instance);

  // A missing, broken or short catalogue must not stop the game: the level is played with empty
  // texts. The store reports the fault once (the reader already has, for a file it could not read),
  // so a catalogue that is wrong for every level does not add a line to every load.
  const LevelInfo& entry = dmg->LevelInfoAt(index);
  if (txtAnswer) txtAnswer->text = entry.answer;
  if (txtTips) txtTips->text = entry.tips;

  if (txtTips && txtTips->text.empty()) {
    // Levels without a tip text show a half-size solved copy of themselves in the tip panel.
    engine::GameObject* answer = instantiateLevel(*level, txtTips->transform(), path);
    if (answer) {
      Log::D("答案创建成功");
      if (auto* tipsShow = answer->GetComponent<TipsShow>()) {
        Log::D("关卡答案模式变化");
        tipsShow->Show();
      }
    }
  }
  if (txtNote) txtNote->text = entry.note;

  const int joined = dmg->LevelNumber();
  Log::D("准备添加00000： " + std::to_string(joined));
  if (dmg->IsInLevelJoin(joined)) return;
  Log::D("准备添加11111： " + std::to_string(joined));
  dmg->AddLevelJoin(joined);
  MsgCenter::Broadcast(MessageEventType::GameMainJoinNewLevel, joined);
}

void LevelManger::RefreshTexts() {
  if (!dmg) dmg = Singleton<DataManager>::Instance();
  if (!currentLevelScene) return;
  const LevelInfo& entry = dmg->LevelInfoAt(dmg->LevelIndex());
  if (txtAnswer && !txtAnswer->text.empty()) txtAnswer->text = entry.answer;
  if (txtTips && !txtTips->text.empty()) txtTips->text = entry.tips;
  if (txtNote) txtNote->text = entry.note;
}

void LevelManger::OnMsgControlComplete() {
  if (!txtTips) return;
  engine::Transform* tips = txtTips->transform();
  if (tips->childCount() > 0) engine::Destroy(tips->GetChild(0)->gameObject());
}

}  // namespace Velmora
