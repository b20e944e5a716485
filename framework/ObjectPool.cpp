// A start-up pool of template copies, and how its entries read from a scene.
#include "framework/ObjectPool.h"

#include "framework/Log.h"

namespace Velmora {

// The engine's start step may not have run when another object asks for the pool, so an unstarted
// one is started here. Start's isInitialized guard makes the engine's later call return at once.
ObjectPool* ObjectPool::Instance() {
  if (!_instance) CreateInstance();
  if (_instance && !_instance->isInitialized) _instance->Start();
  // Read again from the field, because Start ends in CreateInstance, which stores the instance
  // anew.
  return _instance.get();
}

void ObjectPool::CreateInstance() {
  std::vector<ObjectPool*> pools = engine::GameObject::FindObjectsOfType<ObjectPool>();
  if (pools.size() >= 2) {
    Log::E("在当前场景里找到多个ObjectPool的实例。实例必须唯一。");
    _instance.reset(pools.front());
  } else if (pools.empty()) {
    Log::E("在当前场景中未找到实例。这是销毁已经正式销毁了实例。");
    _instance.reset();
  } else {
    _instance.reset(pools.front());
  }
}

// Fills the pool from prefabsToPool in list order, so Pool[i] belongs to prefabsToPool[i].
void ObjectPool::Start() {
  if (isInitialized) return;
  // An object of that name already in the scene is reused, so a second holder is not made beside
  // it.
  engine::GameObject* holder = engine::GameObject::Find("DestroyIt_ObjectPool");
  if (!holder) holder = engine::GameObject::Create("DestroyIt_ObjectPool");
  container.reset(holder);
  autoPooledObjects.clear();
  Pool.assign(prefabsToPool.size(), {});
  for (size_t i = 0; i < prefabsToPool.size(); ++i) {
    const PoolEntry& entry = prefabsToPool[i];
    // A negative Count becomes 0. Converted to size_t unclamped, -1 would ask for an enormous
    // list.
    int32_t count = entry.Count > 0 ? entry.Count : 0;
    Pool[i].assign(size_t(count), {});
    // An entry without a Prefab keeps its slots but makes no copies: Count 3 gives three empty
    // slots and no objects.
    for (int32_t n = 0; n < count && entry.Prefab; ++n) {
      engine::GameObject* copy = engine::Instantiate(*entry.Prefab);
      // The name comes from the template's root data. Where it is absent or not a string, the copy
      // keeps the name Instantiate gave it.
      const engine::Value* name = entry.Prefab->root().find("name");
      if (copy && name && name->isString()) copy->SetName(name->asString());
    }
  }
  // Set before CreateInstance, so the stored instance already counts as started.
  isInitialized = true;
  CreateInstance();
}

}  // namespace Velmora

// Keys may come in any order, and a key left out leaves that field of `out` as it was.
void engine::FieldCodec<Velmora::PoolEntry>::Read(const Value& v, Velmora::PoolEntry& out, LoadContext& ctx) {
  if (!v.isObject()) ctx.fail(std::string("expected an object with Prefab and Count, got ") + v.typeName());
  // The caller's key is kept so that each field's path is built from it afresh: with base "pool",
  // Count is read under "pool.Count", not "pool.Prefab.Count".
  std::string base = ctx.key;
  for (const auto& [key, value] : v.asObject()) {
    ctx.key = base + "." + key;
    if (key == "Prefab") FieldCodec<std::shared_ptr<Template>>::Read(value, out.Prefab, ctx);
    else if (key == "Count") FieldCodec<int32_t>::Read(value, out.Count, ctx);
    else if (key == "OnlyPooled") FieldCodec<bool>::Read(value, out.OnlyPooled, ctx);
    else ctx.fail("unknown key (a pool entry has Prefab, Count and OnlyPooled)");
  }
  // Put back so that the caller's later messages do not carry the last field's name.
  ctx.key = base;
}

// Writes all three keys, defaults too, under the names Read accepts.
engine::Value engine::FieldCodec<Velmora::PoolEntry>::Write(const Velmora::PoolEntry& e, SaveContext& ctx) {
  Value out = Value::MakeObject();
  out.set("Prefab", FieldCodec<std::shared_ptr<Template>>::Write(e.Prefab, ctx));
  out.set("Count", FieldCodec<int32_t>::Write(e.Count, ctx));
  out.set("OnlyPooled", FieldCodec<bool>::Write(e.OnlyPooled, ctx));
  return out;
}

VELMORA_REGISTER(ObjectPool) {
  registry.Add<Velmora::ObjectPool>("ObjectPool")
      .Field("prefabsToPool", &Velmora::ObjectPool::prefabsToPool)
      .Field("suppersWarnings", &Velmora::ObjectPool::suppersWarnings);
}
