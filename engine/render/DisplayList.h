// One frame's drawing as a list of SDL calls, recorded by the draw walk and replayed on the target.
// Two frames whose lists are equal look the same, so a frame equal to the last one is not drawn
// again, and a frame that only changes after its first commands can start from a picture of them.
#pragma once
#include "engine/internal/Private.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace engine::render {

struct Command {
  enum class Op : uint8_t { Clip, NoClip, Clear, Fill, Copy, CopyTurned, CopyWhole, Geometry };
  Op op = Op::NoClip;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_Color col{255, 255, 255, 255};
  SDL_Texture* texture = nullptr;
  int textureId = 0;  // never reused, unlike the texture's address
  SDL_Rect src{};     // Clip: the clip rectangle; Copy: the source; CopyWhole: the destination
  SDL_FRect dst{};    // Fill, Copy, CopyTurned (the box before its turn)
  double angle = 0;   // CopyTurned: degrees clockwise on screen, about the box's centre
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  bool fast = false;  // CopyTurned: without filtering (a picture turning from frame to frame)
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Geometry
};

class DisplayList {
 public:
  void Clear();
  void Add(const Command& c) { commands_.push_back(c); }
  void AddGeometry(Command c, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
  size_t size() const { return commands_.size(); }
  const Command& at(size_t i) const { return commands_[i]; }

  /// How many first commands the two lists share.
  static size_t CommonPrefix(const DisplayList& a, const DisplayList& b);
  /// How many last commands they share, at most `limit`.
  static size_t CommonSuffix(const DisplayList& a, const DisplayList& b, size_t limit);

  /// Works out where each command draws on a `width` × `height` output (within its clip; a clip
  /// command: its rectangle), for Damage.
  void ComputeBounds(int width, int height);
  /// The rectangle that covers what commands [from, to) draw; empty when none draws.
  SDL_Rect BoundsOf(size_t from, size_t to) const;
  /// Runs every command on the target as Replay does, but only inside `damage`: the rest of the
  /// target keeps what it has.
  /// Commands from `from` on (with the clip they have there) only.
  void ReplayWithin(SDL_Renderer* target, const SDL_Rect& damage, size_t from = 0) const;
  bool operator==(const DisplayList& other) const;

  /// Runs commands [from, to) on the target.
  void Replay(SDL_Renderer* target, size_t from, size_t to) const;
  /// The index of the last clip command before `index` (one is always first), to replay from the
  /// middle of a list with the clip it had there.
  size_t ClipBefore(size_t index) const;
  /// This list's first `count` commands, to compare later frames against.
  DisplayList Prefix(size_t count) const;

 private:
  bool same(size_t i, const DisplayList& other, size_t j) const;

  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_Rect> bounds_;
};

}  // namespace engine::render
