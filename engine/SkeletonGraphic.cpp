// SkeletonGraphic: building the skeleton from its fields and advancing it every frame.
#include "engine/SkeletonGraphic.h"

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {

void SkeletonGraphic::Initialize(bool overwrite) {
  if (skeleton_ && !overwrite) return;
  if (updating_) retired_ = std::move(state_);
  skeleton_.reset();
  state_.reset();
  // Without an asset both pointers stay null, and later calls to the accessors or Update try
  // again, so the field may be set after waking.
  if (!skeletonDataAsset) return;
  std::shared_ptr<const SkeletonData> data = skeletonDataAsset;
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<SkeletonAnimationState>(data);
  auto where = [&] {
    return "SkeletonGraphic" + (gameObject() ? " on " + transform()->Path() : std::string()) + ": skeleton " +
           data->resourcePath();
  };
  if (!initialSkinName.empty() && !skeleton_->SetSkin(initialSkinName))
    Debug::LogError(where() + " has no skin \"" + initialSkinName + "\"");
  // Has to come before the state is applied, since animations overwrite only the properties they
  // have timelines for.
  skeleton_->SetToSetupPose();
  if (!startingAnimation.empty()) {
    // Looking the name up first lets the error name the object, and avoids the state's own log
    // line for the same mistake.
    if (data->FindAnimation(startingAnimation)) state_->SetAnimation(0, startingAnimation, startingLoop);
    else Debug::LogError(where() + " has no animation \"" + startingAnimation + "\"");
  }
  // Poses the skeleton straight away, so it is usable before the first Update.
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

Skeleton* SkeletonGraphic::skeleton() {
  if (!skeleton_) Initialize(false);
  return skeleton_.get();
}

SkeletonAnimationState* SkeletonGraphic::animationState() {
  if (!skeleton_) Initialize(false);
  return state_.get();
}

void SkeletonGraphic::Awake() { Initialize(false); }

void SkeletonGraphic::Update() {
  if (!skeleton_) Initialize(false);
  if (!skeleton_) return;
  updating_ = true;
  // The state multiplies this by its own timeScale, so 0.5 here and 0.5 there play at a quarter of
  // the speed. Completion callbacks run inside this call and may call Initialize(true).
  state_->Update(gameObject()->world()->deltaTime() * timeScale);
  updating_ = false;
  retired_.reset();
  // Checked again because a callback may have cleared the asset and rebuilt, leaving no skeleton.
  // Otherwise the lines below use whichever state and skeleton are current now.
  if (!skeleton_) return;
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
}

// The strings are the keys used in templates, so renaming one breaks the templates that set it.
VELMORA_REGISTER(SkeletonGraphic) {
  registry.Add<SkeletonGraphic>("SkeletonGraphic")
      .Field<Color>("color", &SkeletonGraphic::color)
      .Field<bool>("raycastTarget", &SkeletonGraphic::raycastTarget)
      .Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
      .Field("initialSkinName", &SkeletonGraphic::initialSkinName)
      .Field("startingAnimation", &SkeletonGraphic::startingAnimation)
      .Field("startingLoop", &SkeletonGraphic::startingLoop)
      .Field("timeScale", &SkeletonGraphic::timeScale);
}

}  // namespace engine
