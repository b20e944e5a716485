// The wait for a level's files: the panel, its progress, the retry after a failed fetch, and the load
// that comes back.
#include "flow/LevelWait.h"

#include <cmath>

#include "flow/LevelManger.h"
#include "framework/Log.h"
#include "framework/StringTable.h"

namespace Velmora {

VELMORA_REGISTER(LevelWait) {
  registry.Add<LevelWait>("LevelWait").Field("bar", &LevelWait::bar).Field("label", &LevelWait::label);
}

namespace {

constexpr const char* kPanel = "Prefabs/LevelWait";

// The panel goes over the whole screen canvas the level is shown on.
engine::Transform* panelParent(LevelManger& loader) {
  // Without a wired gameMainScene the loader's own transform stands in; a transform with no parent
  // serves as the parent itself.
  engine::GameObject* scene = loader.gameMainScene.get();
  engine::Transform* t = scene ? scene->transform() : loader.transform();
  return t->parent() ? t->parent() : t;
}

LevelWait* findPanel(LevelManger& loader) {
  engine::Transform* parent = panelParent(loader);
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* child = parent->GetChild(i)->gameObject();
    // Destroy only takes effect at the end of the frame, so a panel that has just finished is
    // still among the children. Update removes its panel and then reloads in the same call;
    // without this skip a further wait would be handed to the dying panel.
    if (child->IsDestroyPending()) continue;
    if (auto* wait = child->GetComponent<LevelWait>()) return wait;
  }
  return nullptr;
}

}  // namespace

bool LevelWait::Ready(LevelManger& loader, const std::string& path, const std::string& nextPath) {
  using engine::ContentPacks;
  LevelWait* panel = findPanel(loader);
  if (ContentPacks::Of(path).state == ContentPacks::State::Here) {
    // Also clears a panel when the load was started by something other than its own Update.
    if (panel) engine::Destroy(panel->gameObject());
    ContentPacks::Want(nextPath);
    ContentPacks::FetchAll();
    return true;
  }
  Log::D("关卡资源尚未到达，等待: " + path);
  ContentPacks::Want(path);
  if (!panel) {
    auto t = engine::Resources::Load<engine::Template>(kPanel);
    engine::GameObject* made = t ? engine::Instantiate(*t, panelParent(loader)) : nullptr;
    panel = made ? made->GetComponent<LevelWait>() : nullptr;
    if (!panel) {
      // Without its panel the wait still ends in the load; it only shows nothing meanwhile.
      Log::E("level loader: no progress panel at " + std::string(kPanel));
      // This bare panel has neither bar nor label, which is why Update tests both before writing.
      made = engine::GameObject::Create("LevelWait");
      made->transform()->SetParent(panelParent(loader), false);
      panel = made->AddComponent<LevelWait>();
    }
  }
  // A reused panel is pointed at the new path here and drops any retry time left from the old one.
  panel->loader_.reset(&loader);
  panel->path_ = path;
  panel->retryAt_ = -1;
  panel->Update();
  return false;
}

void LevelWait::Update() {
  using engine::ContentPacks;
  const ContentPacks::Status st = ContentPacks::Of(path_);
  if (st.state == ContentPacks::State::Here) {
    shown_ = 1;
    LevelManger* loader = loader_.get();
    // Must precede loadNextLevel, whose call to Ready searches for a live panel again.
    engine::Destroy(gameObject());
    if (loader) loader->loadNextLevel();
    return;
  }
  const float now = float(gameObject()->world()->time());
  if (st.state == ContentPacks::State::Failed) {
    // Set once per failure: failing at 10.0 s gives 13.0, and later frames keep that time. A
    // negative value means no retry is scheduled.
    if (retryAt_ < 0) retryAt_ = now + kRetrySeconds;
    shown_ = -1;
    if (label) label->text = StringTable::Get(kFailedKey);
    if (now >= retryAt_) {
      retryAt_ = -1;
      ContentPacks::Want(path_);
    }
    return;
  }
  retryAt_ = -1;
  // Stays 0 while the total size is unknown or zero, avoiding a division by zero.
  shown_ = st.bytes > 0 ? float(double(st.got) / double(st.bytes)) : 0.0f;
  if (bar) bar->fillAmount = shown_;
  // Rounded down: 3 of 4 bytes shows 75, and 0.996 shows 99 rather than 100.
  if (label) label->text = StringTable::Format(kLoadingKey, {std::to_string(int(std::floor(shown_ * 100)))});
}

}  // namespace Velmora
