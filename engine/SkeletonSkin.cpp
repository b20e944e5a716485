// Skin: attachments by slot and name, and combining skins.
#include "engine/SkeletonSkin.h"

namespace engine {

// Keeps attachments in one map keyed by slot and name, so the same name may exist on several
// slots.
void Skin::SetAttachment(int slot, const std::string& name, SkinAttachment attachment) {
  attachments_[{slot, name}] = std::move(attachment);
}

const SkinAttachment* Skin::GetAttachment(int slot, const std::string& name) const {
  auto it = attachments_.find({slot, name});
  return it == attachments_.end() ? nullptr : &it->second;
}

void Skin::AddSkin(const Skin& other) {
  // Adding a skin to itself would change nothing, so it returns early.
  if (&other == this) return;
  for (const auto& [key, attachment] : other.attachments_) attachments_[key] = attachment;
}

}  // namespace engine
