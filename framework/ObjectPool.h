// A start-up pool: makes the listed copies of scene templates once, when it starts.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "framework/PoolEntry.h"
#include "platform/engine.h"

namespace Velmora {

/// One per scene. The copies are made at the scene root under the template's own name; nothing takes
/// them from the pool, which only warms the templates up.
class ObjectPool : public engine::Component {
 public:
  std::vector<PoolEntry> prefabsToPool;
  /// Kept from the scene; nothing reads it.
  bool suppersWarnings = false;
  /// One inner list per entry, of entry.Count empty slots.
  std::vector<std::vector<engine::Ref<engine::GameObject>>> Pool;
  std::map<int32_t, engine::Ref<engine::GameObject>> autoPooledObjects;
  /// The object "DestroyIt_ObjectPool".
  engine::Ref<engine::GameObject> container;
  bool isInitialized = false;

  /// The scene's pool, filled on first read if it has not started yet; nullptr (with an error line)
  /// when the scene has none.
  static ObjectPool* Instance();
  /// Takes the scene's only pool as the instance; logs an error for none or for several (then the
  /// first one is taken).
  static void CreateInstance();

  /// The start step; runs once (also from the first Instance read). An empty list pools nothing and
  /// still initialises.
  void Start() override;

 private:
  static inline engine::Ref<ObjectPool> _instance;
};

}  // namespace Velmora
