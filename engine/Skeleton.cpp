// Skeleton: setup pose, skins and world transforms of the bones.
#include "engine/Skeleton.h"

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  defaultSkin_ = data_->defaultSkin();
  bones_.resize(data_->bones.size());
  // Each bone points into the vector owned by data_, which the skeleton keeps alive by sharing it.
  // Live bones and slots keep the order of the data, so an index found there is valid here too;
  // callers must not reorder or resize them.
  for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones[i];
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  // The pose has to be set first, as the world transforms are computed from it.
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(const std::string& name) {
  int i = data_->FindBoneIndex(name);
  // The pointer leads into bones_ and must not outlive the skeleton.
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::FindSlot(const std::string& name) {
  int i = data_->FindSlotIndex(name);
  return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) { skin_ = std::move(skin); }

bool Skeleton::SetSkin(const std::string& name) {
  auto skin = data_->FindSkin(name);
  if (!skin) return false;
  skin_ = std::move(skin);
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  // Only the local pose is reset; world keeps its old value until UpdateWorldTransform runs.
  for (Bone& b : bones_) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& s : slots_) {
    s.attachment = s.data->attachment;
    s.color = s.data->color;
  }
}

const SkinAttachment* Skeleton::GetAttachment(int slot) const {
  if (slot < 0 || slot >= int(slots_.size())) return nullptr;
  return GetAttachment(slot, slots_[slot].attachment);
}

const SkinAttachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
  if (name.empty()) return nullptr;
  if (skin_)
    if (const SkinAttachment* a = skin_->GetAttachment(slot, name)) return a;
  return defaultSkin_ ? defaultSkin_->GetAttachment(slot, name) : nullptr;
}

void Skeleton::UpdateWorldTransform() {
  // Parents come before children in the data, so one pass in order sees every parent done.
  for (Bone& b : bones_) {
    Matrix2D local = Matrix2D::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
    // With a parent at (10, 0) scaled by 2 and no rotation, a child at local (5, 0) lands at (20,
    // 0). A parent index below 0 marks a root.
    b.world = b.data->parent < 0 ? local : bones_[b.data->parent].world * local;
  }
}

}  // namespace engine
