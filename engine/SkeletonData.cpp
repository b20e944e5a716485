// Reading skeleton JSON into SkeletonData, checking every key, and posing a skeleton from an animation.
#include "engine/SkeletonData.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "engine/Skeleton.h"
#include "engine/Value.h"

namespace engine {

namespace {

/// Walks the JSON tree keeping the key path, so every error says where it is.
class Reader {
 public:
  Reader(const std::string& source) : source_(source) {}

  // Marked noreturn so that a checker such as color() may end in a call to fail() with no return
  // after it. An empty path stands for the root of the JSON, which the message then calls "top
  // level".
  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw SkeletonError(source_ + ": " + (path.empty() ? "top level" : path) + ": " + what);
  }

  // The three checkers below work the same way: test the type, fail with the path, otherwise hand
  // back the value. object(), array() and string() return references, so callers must keep the
  // result no longer than the JSON value it came from.
  const Value::Object& object(const Value& v, const std::string& path) const {
    if (!v.isObject()) fail(path, std::string("expected an object, got ") + v.typeName());
    return v.asObject();
  }
  const Value::Array& array(const Value& v, const std::string& path) const {
    if (!v.isArray()) fail(path, std::string("expected a list, got ") + v.typeName());
    return v.asArray();
  }
  float number(const Value& v, const std::string& path) const {
    if (!v.isNumber()) fail(path, std::string("expected a number, got ") + v.typeName());
    return v.asFloat();
  }
  const std::string& string(const Value& v, const std::string& path) const {
    if (!v.isString()) fail(path, std::string("expected a string, got ") + v.typeName());
    return v.asString();
  }
  // Accepts two spellings. A list may leave out alpha, which then stays at the 1 that c starts
  // with. For a string such as "#FF8000", channel(1) reads "FF" as 255/255 = 1, channel(3) reads
  // "80" as 128/255, about 0.5, channel(5) reads "00" as 0, and alpha is 1 because the length is
  // 7.
  Color color(const Value& v, const std::string& path) const {
    if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < v.size(); ++i) c[i] = number(v[i], path + "[" + std::to_string(i) + "]");
      return {c[0], c[1], c[2], c[3]};
    }
    if (v.isString()) {
      const std::string& s = v.asString();
      // The digits are checked up front because strtol stops quietly at the first character it
      // cannot read, which would turn a typo into a wrong colour instead of an error.
      bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                 s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (hex) {
        auto channel = [&](size_t at) { return float(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
        return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
      }
    }
    // Reached by lists of the wrong length and malformed strings as well as by other types, so the
    // message prints the value itself.
    fail(path, "expected a colour [r, g, b(, a)] or \"#RRGGBB(AA)\", got " + ToJson(v));
  }
  /// Fails on any key of `v` not in `allowed`: a misspelt key would otherwise be silently ignored.
  void onlyKeys(const Value& v, const std::string& path, std::initializer_list<const char*> allowed) const {
    // Going through object() means a value that is not an object fails here. Callers run onlyKeys
    // first and can then look keys up without testing the type again.
    for (const auto& [key, value] : object(v, path)) {
      // A named capture: clang before 16 cannot capture a structured binding.
      bool known = std::any_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; });
      if (!known) fail(join(path, key), "unknown key");
    }
  }
  // The fallback covers an absent key alone; a key that is present with the wrong type still
  // fails, with its own name added to the path.
  float optNumber(const Value& v, const std::string& path, const char* key, float fallback) const {
    const Value* f = v.find(key);
    return f ? number(*f, join(path, key)) : fallback;
  }
  static std::string join(const std::string& path, const std::string& key) {
    // With an empty path the key stands alone, so root keys read "bones" rather than ".bones".
    return path.empty() ? key : path + "." + key;
  }
  static std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

 private:
  std::string source_;
};

void readBones(const Reader& r, const Value& list, SkeletonData& d) {
  const std::string path = "bones";
  const auto& bones = r.array(list, path);
  for (size_t i = 0; i < bones.size(); ++i) {
    std::string at = Reader::index(path, i);
    const Value& b = bones[i];
    r.onlyKeys(b, at, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
    BoneData bone;
    const Value* name = b.find("name");
    if (!name) r.fail(at, "a bone needs a \"name\"");
    bone.name = r.string(*name, Reader::join(at, "name"));
    // The bone being read is not in d.bones yet, so a match here is an earlier one. Unique names
    // keep the lookups by name from slots and animations unambiguous.
    if (d.FindBoneIndex(bone.name) >= 0) r.fail(Reader::join(at, "name"), "a second bone named \"" + bone.name + "\"");
    if (const Value* p = b.find("parent")) {
      const std::string& parent = r.string(*p, Reader::join(at, "parent"));
      // The search sees just the bones already stored, so a parent listed later, or a bone naming
      // itself, is not found. This is what guarantees that a parent's index is lower than its
      // child's and that there are no cycles.
      bone.parent = d.FindBoneIndex(parent);
      if (bone.parent < 0) r.fail(Reader::join(at, "parent"), "no bone \"" + parent + "\" before this one");
    }
    bone.x = r.optNumber(b, at, "x", 0);
    bone.y = r.optNumber(b, at, "y", 0);
    bone.rotation = r.optNumber(b, at, "rotation", 0);
    bone.scaleX = r.optNumber(b, at, "scaleX", 1);
    bone.scaleY = r.optNumber(b, at, "scaleY", 1);
    d.bones.push_back(std::move(bone));
  }
}

void readSlots(const Reader& r, const Value& list, SkeletonData& d) {
  const std::string path = "slots";
  const auto& slots = r.array(list, path);
  for (size_t i = 0; i < slots.size(); ++i) {
    std::string at = Reader::index(path, i);
    const Value& s = slots[i];
    r.onlyKeys(s, at, {"name", "bone", "attachment", "color"});
    SlotData slot;
    const Value* name = s.find("name");
    const Value* bone = s.find("bone");
    if (!name || !bone) r.fail(at, "a slot needs a \"name\" and a \"bone\"");
    slot.name = r.string(*name, Reader::join(at, "name"));
    if (d.FindSlotIndex(slot.name) >= 0) r.fail(Reader::join(at, "name"), "a second slot named \"" + slot.name + "\"");
    const std::string& boneName = r.string(*bone, Reader::join(at, "bone"));
    // Names become indices at load time, so bones must have been read before slots. Slots are not
    // required to follow the order of the bones.
    slot.bone = d.FindBoneIndex(boneName);
    if (slot.bone < 0) r.fail(Reader::join(at, "bone"), "no bone \"" + boneName + "\"");
    // An explicit null counts the same as a missing key: the name stays empty and the slot shows
    // nothing in the setup pose.
    if (const Value* a = s.find("attachment"); a && !a->isNull())
      slot.attachment = r.string(*a, Reader::join(at, "attachment"));
    if (const Value* c = s.find("color")) slot.color = r.color(*c, Reader::join(at, "color"));
    d.slots.push_back(std::move(slot));
  }
}

void readSkins(const Reader& r, const Value& map, SkeletonData& d) {
  for (const auto& [skinName, slots] : r.object(map, "skins")) {
    std::string skinPath = Reader::join("skins", skinName);
    if (d.FindSkin(skinName)) r.fail(skinPath, "a second skin of this name");
    // The skin is filled completely before it joins d.skins. Its entries are keyed by slot index
    // plus attachment name, so the same attachment name can stand for different sprites on
    // different slots.
    auto skin = std::make_shared<Skin>(skinName);
    for (const auto& [slotName, attachments] : r.object(slots, skinPath)) {
      std::string slotPath = Reader::join(skinPath, slotName);
      int slot = d.FindSlotIndex(slotName);
      if (slot < 0) r.fail(slotPath, "no slot \"" + slotName + "\"");
      for (const auto& [attachmentName, a] : r.object(attachments, slotPath)) {
        std::string at = Reader::join(slotPath, attachmentName);
        r.onlyKeys(a, at, {"sprite", "x", "y", "rotation", "width", "height"});
        SkinAttachment att;
        const Value* sprite = a.find("sprite");
        if (!sprite) r.fail(at, "an attachment needs a \"sprite\"");
        att.sprite = r.string(*sprite, Reader::join(at, "sprite"));
        // The path is checked while the JSON position is still known. The ResourceError is turned
        // into a SkeletonError that carries the key path, so loading reports bad sprites like
        // other mistakes.
        try {
          Resources::CheckPath(att.sprite);
        } catch (const ResourceError& e) {
          r.fail(Reader::join(at, "sprite"), e.what());
        }
        att.x = r.optNumber(a, at, "x", 0);
        att.y = r.optNumber(a, at, "y", 0);
        att.rotation = r.optNumber(a, at, "rotation", 0);
        att.width = r.optNumber(a, at, "width", 0);
        att.height = r.optNumber(a, at, "height", 0);
        skin->SetAttachment(slot, attachmentName, std::move(att));
      }
    }
    d.skins.push_back(std::move(skin));
  }
}

std::string seconds(float t) {
  // %g drops trailing zeros, so the error text reads "0.5 s" or "2 s".
  char text[32];
  std::snprintf(text, sizeof text, "%g s", double(t));
  return text;
}

/// Reads the keys of one timeline, checking their times run forward; `value` reads the rest of a key.
template <class F>
std::vector<float> readKeys(const Reader& r, const Value& list, const std::string& path,
                            std::initializer_list<const char*> keys, F value) {
  std::vector<float> times;
  const auto& items = r.array(list, path);
  // Later code relies on this: readAnimation takes times.back() and sample() takes values.front(),
  // both undefined on an empty vector.
  if (items.empty()) r.fail(path, "a timeline needs at least one key");
  for (size_t i = 0; i < items.size(); ++i) {
    std::string at = Reader::index(path, i);
    r.onlyKeys(items[i], at, keys);
    float t = r.optNumber(items[i], at, "time", 0);
    if (t < 0) r.fail(Reader::join(at, "time"), "a key cannot come before 0");
    // Equal times are allowed and make a jump. With keys at 0, 0.5, 0.5 and 1, times just under
    // 0.5 blend towards the second key, while 0.5 itself already starts from the third.
    if (!times.empty() && t < times.back())
      r.fail(Reader::join(at, "time"),
             "key at " + seconds(t) + " comes before the previous key at " + seconds(times.back()));
    times.push_back(t);
    // Called once per key, right after its time is stored. The callbacks push one value each,
    // which keeps the value list parallel to the times.
    value(items[i], at);
  }
  return times;
}

SkeletonAnimation readAnimation(const Reader& r, const std::string& name, const Value& a, const SkeletonData& d) {
  std::string path = Reader::join("animations", name);
  r.onlyKeys(a, path, {"duration", "bones", "slots"});
  SkeletonAnimation anim;
  anim.name = name;
  // Collects the latest key time over all timelines, to serve as the duration when the file gives
  // none.
  float last = 0;
  if (const Value* bones = a.find("bones")) {
    for (const auto& [boneName, timelines] : r.object(*bones, Reader::join(path, "bones"))) {
      std::string bonePath = Reader::join(Reader::join(path, "bones"), boneName);
      int bone = d.FindBoneIndex(boneName);
      if (bone < 0) r.fail(bonePath, "no bone \"" + boneName + "\"");
      r.onlyKeys(timelines, bonePath, {"rotate", "translate", "scale"});
      // asObject() needs no check of its own, since onlyKeys has just proved that timelines is an
      // object and limited its keys to the three kinds. That is also why the else branch below can
      // treat anything but "scale" as "translate".
      for (const auto& [kindName, keys] : timelines.asObject()) {
        BoneTimeline tl;
        tl.bone = bone;
        std::string at = Reader::join(bonePath, kindName);
        if (kindName == "rotate") {
          tl.kind = BoneTimeline::Kind::Rotate;
          tl.times = readKeys(r, keys, at, {"time", "angle"}, [&](const Value& k, const std::string& p) {
            // The angle travels in x and y stays 0, so rotation can share the Vector2 storage and
            // the sampling of the other kinds.
            tl.values.push_back({r.optNumber(k, p, "angle", 0), 0});
          });
        } else {
          bool scale = kindName == "scale";
          tl.kind = scale ? BoneTimeline::Kind::Scale : BoneTimeline::Kind::Translate;
          // A coordinate left out of a key means no change from the setup pose: 0 where the value
          // is added, 1 where it multiplies. A scale default of 0 would collapse the bone.
          float base = scale ? 1.0f : 0.0f;
          tl.times = readKeys(r, keys, at, {"time", "x", "y"}, [&](const Value& k, const std::string& p) {
            tl.values.push_back({r.optNumber(k, p, "x", base), r.optNumber(k, p, "y", base)});
          });
        }
        // Times are sorted and never empty, so back() is the latest key of this timeline.
        last = std::max(last, tl.times.back());
        anim.bones.push_back(std::move(tl));
      }
    }
  }
  if (const Value* slots = a.find("slots")) {
    for (const auto& [slotName, timelines] : r.object(*slots, Reader::join(path, "slots"))) {
      std::string slotPath = Reader::join(Reader::join(path, "slots"), slotName);
      int slot = d.FindSlotIndex(slotName);
      if (slot < 0) r.fail(slotPath, "no slot \"" + slotName + "\"");
      r.onlyKeys(timelines, slotPath, {"attachment", "color"});
      if (const Value* keys = timelines.find("attachment")) {
        AttachmentTimeline tl;
        tl.slot = slot;
        tl.times = readKeys(r, *keys, Reader::join(slotPath, "attachment"), {"time", "name"},
                            [&](const Value& k, const std::string& p) {
                              const Value* n = k.find("name");
                              // A missing or null name is stored as "", which hides the slot from
                              // this key on.
                              tl.names.push_back(n && !n->isNull() ? r.string(*n, Reader::join(p, "name")) : "");
                            });
        last = std::max(last, tl.times.back());
        anim.attachments.push_back(std::move(tl));
      }
      if (const Value* keys = timelines.find("color")) {
        ColorTimeline tl;
        tl.slot = slot;
        tl.times = readKeys(r, *keys, Reader::join(slotPath, "color"), {"time", "color"},
                            [&](const Value& k, const std::string& p) {
                              const Value* c = k.find("color");
                              tl.colors.push_back(c ? r.color(*c, Reader::join(p, "color")) : Color::white());
                            });
        last = std::max(last, tl.times.back());
        anim.colors.push_back(std::move(tl));
      }
    }
  }
  // An explicit duration wins over the last key. With the last key at 0.5 and a duration of 1.0,
  // the final pose holds for the remaining half second.
  anim.duration = r.optNumber(a, path, "duration", last);
  if (anim.duration < 0) r.fail(Reader::join(path, "duration"), "cannot be negative");
  return anim;
}

/// Index of the last key at or before `t`, or -1 before the first.
int keyAt(const std::vector<float>& times, float t) {
  // upper_bound finds the first time greater than t, and the key before it is the wanted one. For
  // times 0, 0.5 and 1, t = 0.5 gives position 2 and so key 1, while a t below 0 gives position 0
  // and so -1. The times must be sorted.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return int(it - times.begin()) - 1;
}

template <class T, class Lerp>
T sample(const std::vector<float>& times, const std::vector<T>& values, float t, Lerp lerp) {
  int k = keyAt(times, t);
  if (k < 0) return values.front();
  // Also covers a timeline with a single key, which is constant at all times.
  if (k + 1 >= int(times.size())) return values.back();
  float span = times[k + 1] - times[k];
  // Here t is at or after key k and before key k + 1, so u starts at 0 and stays below 1. For keys
  // 0 at 0 s and 10 at 0.5 s, t = 0.2 gives u = 0.4 and a result of 4. The test on span keeps the
  // division away from zero.
  float u = span > 0 ? (t - times[k]) / span : 1.0f;
  return lerp(values[k], values[k + 1], u);
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::LoadFile(const std::string& fullPath) {
  std::string text;
  if (!Resources::ReadFile(fullPath, text)) throw SkeletonError(fullPath + ": cannot be read");
  return FromText(text, fullPath);
}

std::shared_ptr<SkeletonData> SkeletonData::FromText(const std::string& text, const std::string& source) {
  Value root;
  // Callers have one exception type to catch for bad content. The parser was given the source
  // name, so its message is passed on without adding it again.
  try {
    root = ParseJson(text, source);
  } catch (const JsonError& e) {
    throw SkeletonError(e.what());
  }
  Reader r(source);
  r.onlyKeys(root, "", {"bones", "slots", "skins", "animations"});
  auto d = std::make_shared<SkeletonData>();
  d->source_ = source;
  const Value* bones = root.find("bones");
  if (!bones || bones->size() == 0) r.fail("bones", "a skeleton needs at least one bone");
  // The reading order is fixed here, whatever order the file uses: slots look up bones, skins look
  // up slots, and animations look up both. Moving a reader ahead of the one it depends on would
  // make valid names fail as unknown.
  readBones(r, *bones, *d);
  if (const Value* slots = root.find("slots")) readSlots(r, *slots, *d);
  if (const Value* skins = root.find("skins")) readSkins(r, *skins, *d);
  if (const Value* anims = root.find("animations"))
    for (const auto& [name, a] : r.object(*anims, "animations")) {
      // The pointer from FindAnimation is just tested and dropped, because the push_back below may
      // move the stored animations.
      if (d->FindAnimation(name)) r.fail(Reader::join("animations", name), "a second animation of this name");
      d->animations.push_back(readAnimation(r, name, a, *d));
    }
  // Slots name their setup attachment; it must exist in the default skin to be drawn, but a skin
  // set later may provide it, so a missing one is not an error here.
  return d;
}

// A linear search that returns -1 when nothing matches. While loading it sees the bones read so
// far, which readBones uses for its duplicate and parent checks.
int SkeletonData::FindBoneIndex(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return int(i);
  return -1;
}

int SkeletonData::FindSlotIndex(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return int(i);
  return -1;
}

// Returns shared ownership, so a skin handed out here stays alive even if the data is released
// first.
std::shared_ptr<const Skin> SkeletonData::FindSkin(const std::string& name) const {
  for (const auto& s : skins)
    if (s->name() == name) return s;
  return nullptr;
}

// The result points into the animations vector. It stays valid while this object lives and that
// vector is not changed, so whoever stores it must also keep the data alive.
const SkeletonAnimation* SkeletonData::FindAnimation(const std::string& name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

float SkeletonData::AnimationDuration(const std::string& name) const {
  const SkeletonAnimation* a = FindAnimation(name);
  // A result of 0 does not prove the name is missing: an animation whose keys all sit at time 0
  // has that duration too.
  return a ? a->duration : 0.0f;
}

// Bone values are worked out from the setup pose in b.data, not from the current pose, so applying
// the same time twice gives the same result instead of piling up. Local values alone are written;
// UpdateWorldTransform has to run afterwards for the bones' world matrices to follow.
void SkeletonAnimation::Apply(Skeleton& skeleton, float time) const {
  auto& bonePoses = skeleton.bones();
  auto& slotPoses = skeleton.slots();
  for (const BoneTimeline& tl : bones) {
    // Indices were resolved against the data this animation came from. A skeleton with fewer bones
    // skips the timelines that do not fit instead of being written out of range.
    if (tl.bone >= int(bonePoses.size())) continue;
    Bone& b = bonePoses[tl.bone];
    // Angles are blended as plain numbers, with no shortest-way turn: keys of 350 and 10 swing
    // back through 180. To pass through zero, the second key has to be written as 370.
    Vector2 v = sample(tl.times, tl.values, time, [](Vector2 a, Vector2 c, float u) { return Vector2::Lerp(a, c, u); });
    switch (tl.kind) {
      case BoneTimeline::Kind::Rotate: b.rotation = b.data->rotation + v.x; break;
      case BoneTimeline::Kind::Translate:
        b.x = b.data->x + v.x;
        b.y = b.data->y + v.y;
        break;
      case BoneTimeline::Kind::Scale:
        // The key is a factor on the setup scale, so a bone mirrored with scaleX -1 and a key of 2
        // ends at -2 and stays mirrored.
        b.scaleX = b.data->scaleX * v.x;
        b.scaleY = b.data->scaleY * v.y;
        break;
    }
  }
  for (const AttachmentTimeline& tl : attachments) {
    if (tl.slot >= int(slotPoses.size())) continue;
    // Names cannot be blended, so this takes the key in force instead of calling sample(). Before
    // the first key k is -1 and the slot is left alone.
    int k = keyAt(tl.times, time);
    if (k >= 0) slotPoses[tl.slot].attachment = tl.names[k];
  }
  for (const ColorTimeline& tl : colors) {
    if (tl.slot >= int(slotPoses.size())) continue;
    // The sampled colour replaces the slot's colour outright and is not multiplied with the setup
    // colour. Unlike attachments, the first key's colour already applies before its time.
    slotPoses[tl.slot].color =
        sample(tl.times, tl.colors, time, [](Color a, Color c, float u) { return Color::Lerp(a, c, u); });
  }
}

}  // namespace engine
