// Frame animation: clip playback onto the object's Image, and the clip field format.
#include "engine/Animation.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/World.h"

namespace engine {

// Plays frame clips by putting one sprite after another on the Image of the same object. The state
// is an index into the clip list, -1 when nothing plays, and the time since the clip began. Play
// sets both and shows the first frame at once, Update advances the time, and showFrame turns it
// into a sprite; enabling may start playback and disabling ends it. The codec at the end reads and
// writes a clip under the same four keys.
const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animation::IsPlaying(const std::string& name) const {
  return playing_ >= 0 && size_t(playing_) < clips.size() && clips[size_t(playing_)].name == name;
}

bool Animation::Play() {
  // A default name that matches no clip fails with a warning; the first clip is used only when the
  // name is empty.
  if (!clip.empty()) return Play(clip);
  if (clips.empty()) return false;
  return Play(clips.front().name);
}

bool Animation::Play(const std::string& name) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      // The first clip of that name wins, and playing the current clip again restarts it from time
      // 0.
      playing_ = int(i);
      time_ = 0;
      showFrame();
      return true;
    }
  Debug::LogWarning("Animation on " + transform()->Path() + ": no clip named \"" + name + "\"");
  return false;
}

void Animation::Stop() {
  // The Image is not touched, so the last sprite shown stays visible.
  playing_ = -1;
  time_ = 0;
}

void Animation::OnEnable() {
  if (playAutomatically) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::Update() {
  if (playing_ < 0) return;
  // Guards against a clip list that has become shorter since Play stored the index.
  if (size_t(playing_) >= clips.size()) {
    Stop();
    return;
  }
  time_ += Time::deltaTime();
  const AnimationClip& c = clips[size_t(playing_)];
  if (!c.loop && time_ >= c.length()) {
    time_ = c.length();
    // Must run before the index is cleared, since showFrame does nothing at -1. The Image then
    // rests on the final frame.
    showFrame();
    playing_ = -1;
    return;
  }
  showFrame();
}

void Animation::showFrame() {
  if (playing_ < 0 || size_t(playing_) >= clips.size()) return;
  const AnimationClip& c = clips[size_t(playing_)];
  if (c.frames.empty()) return;
  long n = long(c.frames.size());
  long i = c.fps > 0 ? long(std::floor(time_ * c.fps)) : 0;
  // With 4 frames at 10 fps, 0.55 s gives frame 5: a looping clip wraps to 1, any other stays on
  // the last, 3.
  i = c.loop ? i % n : (i >= n ? n - 1 : i);
  if (auto* img = GetComponent<Image>()) img->sprite = c.frames[size_t(i)];
}

void FieldCodec<AnimationClip>::Read(const Value& v, AnimationClip& out, LoadContext& ctx) {
  if (!v.isObject()) ctx.fail(std::string("expected a clip {name, frames, fps, loop}, got ") + v.typeName());
  std::string base = ctx.key;
  for (auto& [k, value] : v.asObject()) {
    // Extends the key so that an error inside a nested value names its field; the plain key is put
    // back after the loop.
    ctx.key = base + "." + k;
    if (k == "name") FieldCodec<std::string>::Read(value, out.name, ctx);
    else if (k == "frames") FieldCodec<std::vector<std::shared_ptr<Sprite>>>::Read(value, out.frames, ctx);
    else if (k == "fps") FieldCodec<float>::Read(value, out.fps, ctx);
    else if (k == "loop") FieldCodec<bool>::Read(value, out.loop, ctx);
    else ctx.fail("unknown key (expected name, frames, fps, loop)");
  }
  ctx.key = base;
  if (out.name.empty()) ctx.fail("clip has no \"name\"");
  // Written as a negation so that NaN is refused along with zero and negative rates.
  if (!(out.fps > 0)) ctx.fail("clip \"" + out.name + "\" needs fps above 0");
}

Value FieldCodec<AnimationClip>::Write(const AnimationClip& c, SaveContext& ctx) {
  Value o = Value::MakeObject();
  o.set("name", Value(c.name));
  o.set("frames", FieldCodec<std::vector<std::shared_ptr<Sprite>>>::Write(c.frames, ctx));
  o.set("fps", Value(c.fps));
  o.set("loop", Value(c.loop));
  return o;
}

VELMORA_REGISTER(Animation) {
  registry.Add<Animation>("Animation")
      .Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically);
}

}  // namespace engine
