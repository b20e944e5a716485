// SkeletonGraphic: a skeleton-animated character drawn by a canvas, with its skeleton and animation state.
#pragma once
#include <memory>
#include <string>

#include "engine/Graphic.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonAnimationState.h"
#include "engine/SkeletonData.h"

namespace engine {

/// Template: { "type": "SkeletonGraphic", "skeletonDataAsset": "Characters/Hero",
///   "initialSkinName": "default", "startingAnimation": "idle", "startingLoop": true, "timeScale": 1 }.
/// Built when it wakes (or on first use when the fields are set later from code): the initial skin,
/// the setup pose, then the starting animation. Each Update advances the state by the frame time and
/// poses the skeleton. Like every graphic it needs a RectTransform under a canvas to be drawn and hit.
class SkeletonGraphic : public Graphic {
 public:
  std::shared_ptr<SkeletonData> skeletonDataAsset;
  /// "" or a skin of the data; an unknown name is logged and the default skin is shown.
  std::string initialSkinName = "default";
  /// "" for none; an unknown name is logged.
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1;

  /// Builds the skeleton and its state from the fields. With `overwrite` false nothing happens once
  /// built; with true the old skeleton and state (skin, tracks, callbacks) are replaced.
  void Initialize(bool overwrite);
  /// Built and holding data.
  bool IsValid() const { return skeleton_ != nullptr; }
  /// nullptr without skeleton data. Builds on first use.
  Skeleton* skeleton();
  SkeletonAnimationState* animationState();
  const SkeletonData* skeletonData() const { return skeletonDataAsset.get(); }

  void Awake() override;
  void Update() override;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<SkeletonAnimationState> state_;
  /// A state replaced by a completion callback lives until its Update has returned.
  std::unique_ptr<SkeletonAnimationState> retired_;
  bool updating_ = false;
};

// Usage, switching a character to its second face:
//   auto face = std::make_shared<Skin>("skin1");
//   if (auto after = graphic->skeletonData()->FindSkin("After")) face->AddSkin(*after);
//   graphic->skeleton()->SetSkin(face);
//   graphic->skeleton()->SetSlotsToSetupPose();
//   graphic->animationState()->Apply(*graphic->skeleton());

}  // namespace engine
