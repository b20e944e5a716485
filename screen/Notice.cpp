// The brief notice line of the game scene.
#include "screen/Notice.h"

#include "framework/Log.h"
#include "framework/StringTable.h"

namespace Velmora {

VELMORA_REGISTER(Notice) {
  registry.Add<Notice>("Notice")
      .Field("goView", &Notice::goView)
      .Field("txtNotice", &Notice::txtNotice)
      .Field("showTime", &Notice::showTime)
      .Method("Hide", &Notice::Hide);
}

namespace {
// The notice that has woken; empty again once it is destroyed.
engine::Ref<Notice>& awakeNotice() {
  static engine::Ref<Notice> notice;
  return notice;
}
// A notice asked for before the scene's notice woke: the store finds it cannot save while the game
// manager's Awake loads it, before the canvas further down the scene has come up.
std::string& pendingKey() {
  static std::string key;
  return key;
}
}  // namespace

void Notice::Show(const std::string& key) {
  if (Notice* notice = awakeNotice().get()) {
    notice->ShowKey(key);
    return;
  }
  pendingKey() = key;
  Log::D("提示等待显示: " + key);
}

Notice* Notice::Find() { return awakeNotice().get(); }

void Notice::Awake() {
  awakeNotice() = this;
  if (pendingKey().empty()) return;
  std::string key = std::move(pendingKey());
  pendingKey().clear();
  ShowKey(key);
}

void Notice::Update() {
  if (!key_.empty() && generation_ != StringTable::Generation()) apply();
}

void Notice::ShowKey(const std::string& key) {
  if (!goView) {
    Log::W("goView is null");
    return;
  }
  key_ = key;
  Log::I("显示提示: " + key);
  apply();
  goView->SetActive(true);
  VELMORA_CANCEL_INVOKE(Hide);
  VELMORA_INVOKE(Hide, showTime);
}

void Notice::Hide() {
  VELMORA_CANCEL_INVOKE(Hide);
  key_.clear();
  if (goView) goView->SetActive(false);
}

bool Notice::IsShowing() const { return goView && goView->activeSelf(); }

void Notice::apply() {
  generation_ = StringTable::Generation();
  if (txtNotice) txtNotice->text = StringTable::Get(key_);
}

}  // namespace Velmora
