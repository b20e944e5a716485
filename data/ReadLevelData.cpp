// Copies the packaged level catalogue to the data directory, reads it back and hands it to the store.
#include "data/ReadLevelData.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "framework/Log.h"

namespace Velmora {

std::string ReadLevelData::CataloguePath() { return engine::Application::persistentDataPath() + "/levels.json"; }

void ReadLevelData::Awake() {
  std::string path = CataloguePath();
  dmg = Singleton<DataManager>::Instance();
  std::optional<std::string> text;
  try {
    text = engine::Resources::LoadText("levels");
  } catch (const std::exception& e) {
    dmg->ReportLevelDataFault(std::string("level catalogue: cannot load the resource \"levels\": ") + e.what());
    return;
  }
  if (!text) {
    dmg->ReportLevelDataFault("level catalogue: the resource \"levels\" is missing under " +
                              engine::Resources::Root() + "; levels show blank texts");
    return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text->data(), std::streamsize(text->size()));
  if (out) out.close();
  if (!out) {
    // The copy is only a copy: the packaged text itself still serves.
    dmg->ReportLevelDataFault("level catalogue: cannot write " + path + " (" + std::strerror(errno) +
                              "); reading the packaged \"levels\" directly");
    adopt(*text, engine::Resources::Root() + "/levels");
    return;
  }
  readDataByUnity();
}

void ReadLevelData::readDataByUnity() {
  if (!dmg) dmg = Singleton<DataManager>::Instance();
  std::string path = CataloguePath();
  dmg->AddLog(path);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    dmg->ReportLevelDataFault("level catalogue: cannot read " + path + " (" + std::strerror(errno) +
                              "); levels show blank texts");
    return;
  }
  adopt(text.str(), path);
}

void ReadLevelData::adopt(const std::string& text, const std::string& source) {
  std::shared_ptr<LevelDataByUnity> catalogue;
  try {
    catalogue = std::make_shared<LevelDataByUnity>(LevelDataByUnity::FromJson(text, source));
  } catch (const LevelCatalogueError& e) {
    dmg->ReportLevelDataFault(std::string("level catalogue: ") + e.what() + "; levels show blank texts");
    return;
  }
  std::string count = "关卡信息长度: " + std::to_string(catalogue->levels.size());
  Log::D(count);
  dmg->AddLog(count);
  dmg->SetLevelDataByUnity(std::move(catalogue), source);
}

}  // namespace Velmora

VELMORA_REGISTER(ReadLevelData) { registry.Add<Velmora::ReadLevelData>("ReadLevelData"); }
