// Skeleton data: bones, slots, skins and keyframed animations of a UI character, loaded from JSON.
#pragma once
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/SkeletonSkin.h"

namespace engine {

class Skeleton;

/// Raised for a skeleton file that cannot be used; the message names the file and the key path
/// ("Characters/Hero.json: animations.blink.bones.head.rotate[2].time: ...").
struct SkeletonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Setup pose of one bone, in its parent's space (units are the skeleton's: canvas pixels in UI).
struct BoneData {
  std::string name;
  int parent = -1;  ///< index into SkeletonData::bones, always lower than this bone's own
  float x = 0, y = 0;
  float rotation = 0;  ///< degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
};

/// A drawing place on a bone; slots draw in their order in SkeletonData::slots.
struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  ///< shown in the setup pose; empty shows nothing
  Color color = Color::white();
};

/// Keys of one timeline, sorted by time. Values between keys are interpolated linearly; before the
/// first key the first value holds, after the last key the last.
struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale };
  int bone = 0;
  Kind kind = Kind::Rotate;
  std::vector<float> times;
  /// Rotate: x is degrees added to the setup rotation. Translate: added to the setup position.
  /// Scale: multiplies the setup scale.
  std::vector<Vector2> values;
};

/// Which attachment a slot shows from each key on (no interpolation); "" hides the slot. Before the
/// first key the slot keeps what it shows.
struct AttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::string> names;
};

struct ColorTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<Color> colors;
};

/// A named animation of the skeleton.
struct SkeletonAnimation {
  std::string name;
  /// Seconds; the "duration" key, else the time of the last key.
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<AttachmentTimeline> attachments;
  std::vector<ColorTimeline> colors;

  /// Poses `skeleton` at `time` seconds (not wrapped): each timeline overwrites the property it
  /// animates; properties it does not animate keep their values.
  void Apply(Skeleton& skeleton, float time) const;
};

/// Loaded with Resources::Load<SkeletonData>("Characters/Hero") from "Characters/Hero.json":
///   { "bones": [ {"name": "root"}, {"name": "head", "parent": "root", "x": 0, "y": 40,
///                 "rotation": 0, "scaleX": 1, "scaleY": 1} ],
///     "slots": [ {"name": "face", "bone": "head", "attachment": "face", "color": [1, 1, 1, 1]} ],
///     "skins": { "default": { "face": { "face": {"sprite": "Characters/Hero/face", "x": 0, "y": 0,
///                                                  "rotation": 0, "width": 80, "height": 80} } } },
///     "animations": { "nod": { "duration": 1.0,
///         "bones": { "head": { "rotate": [ {"time": 0, "angle": 0}, {"time": 0.5, "angle": 10} ],
///                              "translate": [ {"time": 0, "x": 0, "y": 0} ],
///                              "scale": [ {"time": 0, "x": 1, "y": 1} ] } },
///         "slots": { "face": { "attachment": [ {"time": 0.5, "name": "blink"}, {"time": 0.6, "name": null} ],
///                              "color": [ {"time": 0, "color": [1, 1, 1, 1]} ] } } } } }
/// Parents come before their children. Every key is checked: an unknown key, a name that names no
/// bone, slot or skin entry, keys out of time order, or a sprite path that leaves the resources root
/// is a SkeletonError naming the file and the key path. Colours are [r, g, b(, a)] in 0..1 or
/// "#RRGGBB(AA)".
class SkeletonData : public Resource {
 public:
  static std::span<const char* const> extensions() {
    static constexpr const char* e[] = {".json"};
    return e;
  }
  static std::shared_ptr<SkeletonData> LoadFile(const std::string& fullPath);
  /// `source` names the text in errors.
  static std::shared_ptr<SkeletonData> FromText(const std::string& text, const std::string& source);

  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::shared_ptr<Skin>> skins;
  std::vector<SkeletonAnimation> animations;

  int FindBoneIndex(const std::string& name) const;
  int FindSlotIndex(const std::string& name) const;
  /// nullptr when there is no skin of that name.
  std::shared_ptr<const Skin> FindSkin(const std::string& name) const;
  /// The skin named "default", whose attachments every skin falls back to; may be nullptr.
  std::shared_ptr<const Skin> defaultSkin() const { return FindSkin("default"); }
  const SkeletonAnimation* FindAnimation(const std::string& name) const;
  /// Seconds; 0 when there is no animation of that name.
  float AnimationDuration(const std::string& name) const;
  /// The file or text the data came from, for messages.
  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

}  // namespace engine
