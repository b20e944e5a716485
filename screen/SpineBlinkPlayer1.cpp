// The two faces of a character and what switches them.
#include "screen/SpineBlinkPlayer1.h"

#include "framework/Log.h"
#include "screen/IWaterRole.h"
#include "screen/SoundManager.h"

namespace Velmora {

using Messages::MessageEventType;

namespace {

/// A new skin `name` holding the attachments of the first data skin found among `names`; nullptr in
/// `found` when none exists.
std::shared_ptr<engine::Skin> buildSkin(const engine::SkeletonData* data, const std::string& name,
                                        std::initializer_list<const char*> names, bool& found) {
  auto skin = std::make_shared<engine::Skin>(name);
  found = false;
  // Without data the caller still gets a usable, empty skin, and found stays false.
  if (!data) return skin;
  // The order of names is the order of preference: with {"wuguan01", "Before"} and both in the
  // data, only "wuguan01" is taken, because the loop stops at the first match.
  for (const char* n : names) {
    if (auto source = data->FindSkin(n)) {
      skin->AddSkin(*source);
      found = true;
      break;
    }
  }
  return skin;
}

}  // namespace

void SpineBlinkPlayer1::Start() {
  // A graphic that is already assigned is kept; the lookup on this object is only the fallback.
  if (!skeletonAnimation) skeletonAnimation = GetComponent<engine::SkeletonGraphic>();
  engine::SkeletonGraphic* graphic = skeletonAnimation.get();
  // Leaving here also skips the subscriptions, so a character without a graphic never reacts to
  // the messages.
  if (!graphic) return;
  bool first = false, second = false;
  skin0 = buildSkin(graphic->skeletonData(), "skin0", {"wuguan01", "Before"}, first);
  if (!first) Log::D("没有找到第一套皮肤");
  skin1 = buildSkin(graphic->skeletonData(), "skin1", {"wuguan02", "After"}, second);
  if (!second) Log::D("没有找到第二套皮肤");
  // When neither name was found skin0 is an empty skin, so it is not shown and the graphic keeps
  // the look it came with.
  if (first) changeFace1();
  // Subscribed last, so both skins exist before any of these messages can call changeFace2.
  listeners_.Add(MessageEventType::GameMainControlComplete, this, &SpineBlinkPlayer1::OnMsgControlComplete);
  listeners_.Add(MessageEventType::GameMainControlComplete0, this, &SpineBlinkPlayer1::OnMsgControlComplete0);
  listeners_.Add(MessageEventType::GameMainWaterOver, this, &SpineBlinkPlayer1::OnMsgWaterOver);
}

void SpineBlinkPlayer1::OnPointerEnter(engine::PointerEventData&) { isPointEnter = true; }

void SpineBlinkPlayer1::OnPointerExit(engine::PointerEventData&) { isPointEnter = false; }

void SpineBlinkPlayer1::Change2Skin2() { changeFace2(); }

void SpineBlinkPlayer1::changeFace2() {
  showSkin(skin1);
  // isAutoReset is read at the moment of the change: setting it afterwards does not bring the
  // first face back for a change already made.
  if (isAutoReset) VELMORA_INVOKE(changeFace1, 2.0f);
}

void SpineBlinkPlayer1::Change2Skin1() { changeFace1(); }

void SpineBlinkPlayer1::changeFace1() { showSkin(skin0); }

// Both faces go through here. A missing graphic or skeleton makes the change a silent no-op.
void SpineBlinkPlayer1::showSkin(const std::shared_ptr<engine::Skin>& skin) {
  engine::SkeletonGraphic* graphic = skeletonAnimation.get();
  if (!graphic) return;
  engine::Skeleton* skeleton = graphic->skeleton();
  if (!skeleton) return;
  skeleton->SetSkin(skin);
  // Setting a skin does not by itself refresh what every slot shows, so the slots go back to the
  // setup pose, which picks attachments from the new skin. Applying the animation state afterwards
  // puts the current animation's pose back on top.
  skeleton->SetSlotsToSetupPose();
  if (engine::SkeletonAnimationState* state = graphic->animationState()) state->Apply(*skeleton);
}

// Looks at the direct parent only, and afresh at each message, so nothing is cached if the
// character is moved under another parent. Null means there is no parent or it has no such role.
IWaterRole* SpineBlinkPlayer1::waterRole() const {
  engine::Transform* parent = transform()->parent();
  return parent ? parent->gameObject()->GetComponent<IWaterRole>() : nullptr;
}

void SpineBlinkPlayer1::OnMsgControlComplete() {
  IWaterRole* role = waterRole();
  // A role on the parent decides alone: if it is not over, the face stays even when isSource is
  // true. isSource counts only without a role.
  if (role ? role->IsOver() : isSource) changeFace2();
}

void SpineBlinkPlayer1::OnMsgControlComplete0(int tag) {
  if (tag == iTag) changeFace2();
}

void SpineBlinkPlayer1::OnMsgWaterOver() {
  IWaterRole* role = waterRole();
  // The message reaches every subscribed character, so those without a role, or whose role reports
  // no entry, drop out here.
  if (!role || !role->IsEnter()) return;
  if (role->IsOver()) {
    SoundManager::PlayEffect("Sounds/Bolum 10- Monster laugh", false);
  } else {
    // Must be set before changeFace2 below, which reads it to schedule the first face's return
    // after 2.0 s.
    isAutoReset = true;
    SoundManager::PlayEffect("Sounds/Bolum 10- disgusting", false);
  }
  changeFace2();
}

VELMORA_REGISTER(SpineBlinkPlayer1) {
  registry.Add<SpineBlinkPlayer1>("SpineBlinkPlayer1")
      .Field("isSource", &SpineBlinkPlayer1::isSource)
      .Field("blinkAnimation", &SpineBlinkPlayer1::blinkAnimation)
      .Field("minimumDelay", &SpineBlinkPlayer1::minimumDelay)
      .Field("maximumDelay", &SpineBlinkPlayer1::maximumDelay)
      .Field("iTag", &SpineBlinkPlayer1::iTag)
      .Field("isAutoReset", &SpineBlinkPlayer1::isAutoReset)
      .Method("Change2Skin2", &SpineBlinkPlayer1::Change2Skin2)
      .Method("changeFace2", &SpineBlinkPlayer1::changeFace2)
      .Method("Change2Skin1", &SpineBlinkPlayer1::Change2Skin1)
      .Method("changeFace1", &SpineBlinkPlayer1::changeFace1);
}

}  // namespace Velmora
