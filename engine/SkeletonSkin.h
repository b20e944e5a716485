// A skin: the pictures a skeleton's slots show, by slot and attachment name.
#pragma once
#include <map>
#include <string>
#include <utility>

namespace engine {

/// One picture placed on a slot's bone (offset and rotation in the bone's space, size in the
/// skeleton's units).
struct SkinAttachment {
  std::string sprite;  ///< resource path of the picture, without extension
  float x = 0, y = 0;
  float rotation = 0;  ///< degrees
  float width = 0, height = 0;
};

/// Skins swap a character's look (two faces of one character are two skins). Made from the data or
/// empty, then filled: `auto face = std::make_shared<Skin>("skin0"); face->AddSkin(*data->FindSkin("Before"));`
class Skin {
 public:
  using Key = std::pair<int, std::string>;  ///< slot index, attachment name

  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  /// Adds or replaces the attachment `name` of slot `slot`.
  void SetAttachment(int slot, const std::string& name, SkinAttachment attachment);
  /// nullptr when this skin has no such attachment.
  const SkinAttachment* GetAttachment(int slot, const std::string& name) const;
  /// Copies every attachment of `other` into this skin; those of `other` replace same-named ones.
  /// Skins are combined only within one skeleton's data (slot indices must agree).
  void AddSkin(const Skin& other);
  const std::map<Key, SkinAttachment>& attachments() const { return attachments_; }

 private:
  std::string name_;
  std::map<Key, SkinAttachment> attachments_;
};

}  // namespace engine
