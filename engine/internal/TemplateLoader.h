// The template loader behind Instantiate: builds a template's objects, fills fields, resolves references.
#pragma once
#include "engine/internal/Private.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Value.h"

namespace engine {

class GameObject;
class Template;
class Transform;
class World;

/// One use per instantiation: Build, then Commit (or let it go out of scope to discard the objects).
/// Private to the engine: game code reaches it only through Instantiate and World::LoadScene.
class TemplateLoader final : public LoadContext {
 public:
  /// `externals` are the outside objects that "$ext" references of a live object's copy stand for.
  TemplateLoader(World& world, const Registry& registry, std::vector<Ref<GameObject>> externals = {});
  /// Discards what was built unless Commit ran: a failed instantiation leaves nothing in the scene.
  ~TemplateLoader() override;
  TemplateLoader(const TemplateLoader&) = delete;
  TemplateLoader& operator=(const TemplateLoader&) = delete;

  /// Builds the tree under `parent` (a root of the active scene when nullptr) with every field filled
  /// and every reference resolved, and no lifecycle call made. Throws TemplateError naming the file,
  /// the object path and the key.
  GameObject* Build(const Template& t, Transform* parent);
  /// Hands the objects over to the world: the construction marks are cleared, so activateTree (or the
  /// next AddComponent) wakes them as any other object. Returns the root.
  GameObject* Commit();
  /// Runs Awake and OnEnable over a committed tree in depth-first order, as Instantiate does.
  static void WakeTree(GameObject* root);

  std::string where(const std::string& key) const override;
  void resolveLater(const std::string& path, const std::string& key, std::function<void(GameObject*)> assign) override;
  GameObject* external(int index) const override;

 private:
  /// The template file being read and the object that "/" stands for in its references.
  struct Scope {
    std::string file;
    GameObject* root = nullptr;
  };
  struct Pending {
    Scope scope;
    std::string objectPath;
    std::string key;
    std::string path;
    GameObject* from;
    std::function<void(GameObject*)> assign;
  };
  GameObject* buildNode(const Value& node, Transform* parent, const std::string& parentPath, Scope scope,
                        const std::string* nameOverride, std::optional<bool> rectOverride);
  GameObject* buildInclude(const Value& node, Transform* parent, const std::string& parentPath, Scope scope);
  GameObject* create(const std::string& name, Transform* parent, bool rect);
  void checkKeys(const Value& node) const;
  void applyObjectKeys(const Value& node, GameObject* go);
  void addComponents(const Value& node, GameObject* go);
  void addChildren(const Value& node, GameObject* go, const Scope& scope);
  void resolveAll();
  GameObject* resolvePath(const Pending& p) const;
  void enter(const Scope& scope, const std::string& objectPath);
  void discard();

  World& world_;
  const Registry& registry_;
  std::vector<Ref<GameObject>> externals_;
  std::vector<GameObject*> built_;
  GameObject* root_ = nullptr;
  GameObject* current_ = nullptr;  // the object whose keys and components are being read
  bool committed_ = false;
  std::vector<Pending> pending_;
  std::vector<std::string> includes_;  // template resources being built, to refuse a cycle
  // Where errors point now: set as the loader walks the tree and while it resolves references.
  Scope scope_;
  std::string objectPath_;
};

/// Builds objects from a template tree without lifecycle calls (scene loads build every root before
/// waking any); TemplateLoader::WakeTree then wakes them.
GameObject* BuildTemplate(const Template& t, Transform* parent);

}  // namespace engine
