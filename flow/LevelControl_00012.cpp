// The level 12 step controller: the bought answer opens the bag and starts the photo's reveal.
#include "flow/LevelControl_00012.h"

#include "puzzles/ImgShow.h"

namespace Velmora {

using Messages::MessageEventType;

VELMORA_REGISTER(LevelControl_00012) {
  registry.Add<LevelControl_00012>("LevelControl_00012")
      .Field("bag", &LevelControl_00012::bag)
      .Field("bagOpen", &LevelControl_00012::bagOpen)
      .Field("photo", &LevelControl_00012::photo)
      .Method("clickHelpButton", &LevelControl_00012::clickHelpButton);
}

void LevelControl_00012::Start() {
  listeners_.Add(MessageEventType::GameMainClickHelpReturn, this, &LevelControl_00012::clickHelpButton);
}

void LevelControl_00012::clickHelpButton() {
  if (bag) bag->SetActive(false);
  if (bagOpen) bagOpen->SetActive(true);
  if (photo) {
    photo->SetActive(true);
    // The photo carries the level's own reveal (ImgShow_00012), found through its base.
    if (auto* show = photo->GetComponent<ImgShow>()) show->RunAnimation();
  }
}

}  // namespace Velmora
