// Skeleton: the live pose of one character made from SkeletonData (bones, slots, current skin).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SkeletonData.h"
#include "engine/SkeletonSkin.h"

namespace engine {

/// A bone's current local pose and, after UpdateWorldTransform, its place in skeleton space.
struct Bone {
  const BoneData* data = nullptr;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  Matrix2D world;
};

struct Slot {
  const SlotData* data = nullptr;
  /// Name of the attachment shown, looked up through the skin; "" shows nothing.
  std::string attachment;
  Color color = Color::white();
};

/// Starts in the setup pose with no skin (attachments then come from the data's default skin).
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  Bone* FindBone(const std::string& name);
  Slot* FindSlot(const std::string& name);

  /// Shows `skin` (nullptr: the default skin only). Slots keep their attachment names, so a slot
  /// whose name the new skin also has switches picture at once; call SetSlotsToSetupPose to go back
  /// to the setup attachments.
  void SetSkin(std::shared_ptr<const Skin> skin);
  /// The data's skin of that name; false, with no change, when there is none.
  bool SetSkin(const std::string& name);
  const std::shared_ptr<const Skin>& skin() const { return skin_; }

  void SetToSetupPose();
  void SetBonesToSetupPose();
  /// Setup attachment and colour on every slot.
  void SetSlotsToSetupPose();

  /// What slot `slot` shows: its attachment name looked up in the current skin, then in the default
  /// skin; nullptr when the name is "" or neither skin has it.
  const SkinAttachment* GetAttachment(int slot) const;
  const SkinAttachment* GetAttachment(int slot, const std::string& name) const;

  /// Computes every bone's `world` (skeleton space) from the local poses, parents first.
  void UpdateWorldTransform();

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<const Skin> skin_;
  std::shared_ptr<const Skin> defaultSkin_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
};

}  // namespace engine
