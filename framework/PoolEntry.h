// One template of the start-up pool and how many copies to make of it.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine.h"

namespace Velmora {

struct PoolEntry {
  std::shared_ptr<engine::Template> Prefab;
  int32_t Count = 0;
  /// Kept from the scene; nothing reads it.
  bool OnlyPooled = false;
};

}  // namespace Velmora

/// In a scene: { "Prefab": "Effects/Star", "Count": 3, "OnlyPooled": false }; any other key is an error.
template <>
struct engine::FieldCodec<Velmora::PoolEntry> {
  static void Read(const Value& v, Velmora::PoolEntry& out, LoadContext& ctx);
  static Value Write(const Velmora::PoolEntry& e, SaveContext& ctx);
};
