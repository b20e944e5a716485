// The template loader: objects and transforms from node keys, components by registered name, field
// values through their codecs, object-path references resolved once the whole tree exists.
#include "engine/internal/TemplateLoader.h"

#include <algorithm>
#include <cstdlib>

#include "engine/FieldCodec.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {

// Kept next to the loader, its only user; World is the friend that may touch the flag.
void World::setConstructing(GameObject* go, bool constructing) { go->constructing_ = constructing; }

namespace {

const char* const kNodeKeys[] = {"name",     "tag",   "active",     "layer",    "rect",    "position",
                                 "rotation", "scale", "components", "children", "template"};
const char* const kRectKeys[] = {"pos", "size", "anchorMin", "anchorMax", "pivot"};

template <size_t N>
bool known(const char* const (&keys)[N], const std::string& k) {
  return std::find_if(std::begin(keys), std::end(keys), [&](const char* s) { return k == s; }) != std::end(keys);
}

std::string childPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

}  // namespace

TemplateLoader::TemplateLoader(World& world, const Registry& registry, std::vector<Ref<GameObject>> externals)
    : world_(world), registry_(registry), externals_(std::move(externals)) {}

TemplateLoader::~TemplateLoader() {
  if (!committed_) discard();
}

std::string TemplateLoader::where(const std::string& key) const {
  std::string w = scope_.file + ": object " + (objectPath_.empty() ? "?" : objectPath_);
  return key.empty() ? w : w + ": " + key;
}

void TemplateLoader::enter(const Scope& scope, const std::string& objectPath) {
  scope_ = scope;
  objectPath_ = objectPath;
}

void TemplateLoader::resolveLater(const std::string& path, const std::string& key,
                                  std::function<void(GameObject*)> assign) {
  if (path.empty()) fail("empty object path");
  pending_.push_back(Pending{scope_, objectPath_, key, path, current_, std::move(assign)});
}

GameObject* TemplateLoader::external(int index) const {
  if (index < 0 || size_t(index) >= externals_.size())
    fail("no outside object #" + std::to_string(index) + " (only copies of live objects refer outside)");
  return externals_[size_t(index)].get();
}

GameObject* TemplateLoader::Build(const Template& t, Transform* parent) {
  if (!t.resourcePath().empty()) includes_.push_back(t.resourcePath());
  objectPath_ = "(root)";
  root_ = buildNode(t.root(), parent, "", Scope{t.source(), nullptr}, nullptr, std::nullopt);
  resolveAll();
  return root_;
}

GameObject* TemplateLoader::Commit() {
  for (GameObject* go : built_) world_.setConstructing(go, false);
  committed_ = true;
  return root_;
}

void TemplateLoader::WakeTree(GameObject* root) { root->world()->activateTree(root); }

GameObject* TemplateLoader::create(const std::string& name, Transform* parent, bool rect) {
  GameObject* go = world_.createObject(name, parent, rect);
  // Before anything is added: a component added to a constructing object is not woken.
  world_.setConstructing(go, true);
  built_.push_back(go);
  if (!root_) root_ = go;
  return go;
}

// Nothing of a failed build was woken, so it is taken out of the scene and freed at once, with no
// hook called (the core's deferred destroy would run OnDisable/OnDestroy at the end of the frame).
void TemplateLoader::discard() {
  if (!root_) return;
  GameObject* root = root_;
  root_ = nullptr;
  built_.clear();
  if (root->parent()) world_.setParent(root, nullptr);
  auto& roots = world_.rootList(root);
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == root; });
  if (it != roots.end()) roots.erase(it);
}

void TemplateLoader::checkKeys(const Value& node) const {
  for (auto& [k, v] : node.asObject()) {
    if (!known(kNodeKeys, k)) throw TemplateError(where(k) + ": unknown key");
    if (k == "rect" && v.isObject())
      for (auto& [rk, rv] : v.asObject())
        if (!known(kRectKeys, rk)) throw TemplateError(where("rect." + rk) + ": unknown key");
  }
}

GameObject* TemplateLoader::buildNode(const Value& node, Transform* parent, const std::string& parentPath, Scope scope,
                                      const std::string* nameOverride, std::optional<bool> rectOverride) {
  enter(scope, objectPath_);  // the caller named the slot: "(root)" or "Parent/children[2]"
  if (!node.isObject()) throw TemplateError(where("") + ": expected an object node, got " + node.typeName());
  std::string name = "GameObject";
  if (const Value* n = node.find("name")) {
    if (!n->isString()) throw TemplateError(where("name") + ": expected a string, got " + n->typeName());
    name = n->asString();
  }
  if (nameOverride) name = *nameOverride;
  enter(scope, childPath(parentPath, name));
  checkKeys(node);
  if (node.has("template")) return buildInclude(node, parent, parentPath, scope);

  const Value* rectKey = node.find("rect");
  if (rectKey && !rectKey->isNull() && !rectKey->isObject())
    throw TemplateError(where("rect") + ": expected an object or null, got " + rectKey->typeName());
  // UI children are rectangles unless they say "rect": null.
  bool parentIsRect = parent && dynamic_cast<RectTransform*>(parent);
  bool rect = rectKey ? rectKey->isObject() : parentIsRect;
  if (rectOverride) rect = *rectOverride;

  GameObject* go = create(name, parent, rect);
  if (!scope.root) scope.root = go;
  enter(scope, childPath(parentPath, name));
  current_ = go;
  applyObjectKeys(node, go);
  addComponents(node, go);
  addChildren(node, go, scope);
  return go;
}

// "template": "Path/To/Other" builds that template's root as this node; this node's own keys then
// override the included root's (name, transform, active, tag, layer) and add components and children.
GameObject* TemplateLoader::buildInclude(const Value& node, Transform* parent, const std::string& parentPath,
                                         Scope scope) {
  const Value& pathValue = *node.find("template");
  if (!pathValue.isString())
    throw TemplateError(where("template") + ": expected a template path, got " + pathValue.typeName());
  const std::string& path = pathValue.asString();
  if (std::find(includes_.begin(), includes_.end(), path) != includes_.end())
    throw TemplateError(where("template") + ": \"" + path + "\" includes itself");
  std::shared_ptr<Template> inner;
  try {
    inner = Resources::Load<Template>(path);
  } catch (const std::exception& e) {
    throw TemplateError(where("template") + ": " + e.what());
  }
  if (!inner) throw TemplateError(where("template") + ": no template at \"" + path + "\"");

  std::optional<std::string> name;
  if (const Value* n = node.find("name")) name = n->asString();  // type checked by buildNode
  std::optional<bool> rect;
  if (const Value* r = node.find("rect")) {
    if (!r->isNull() && !r->isObject())
      throw TemplateError(where("rect") + ": expected an object or null, got " + r->typeName());
    rect = r->isObject();
  }

  includes_.push_back(path);
  GameObject* go =
      buildNode(inner->root(), parent, parentPath, Scope{inner->source(), nullptr}, name ? &*name : nullptr, rect);
  includes_.pop_back();

  if (!scope.root) scope.root = go;
  enter(scope, childPath(parentPath, go->name()));
  current_ = go;
  applyObjectKeys(node, go);
  addComponents(node, go);
  addChildren(node, go, scope);
  return go;
}

void TemplateLoader::applyObjectKeys(const Value& node, GameObject* go) {
  Transform* t = go->transform();
  RectTransform* rt = go->rectTransform();
  auto readBool = [&](const Value& v) {
    if (!v.isBool()) fail(std::string("expected true or false, got ") + v.typeName());
    return v.asBool();
  };
  for (auto& [k, v] : node.asObject()) {
    key = k;
    if (k == "tag") {
      if (!v.isString()) fail(std::string("expected a string, got ") + v.typeName());
      go->SetTag(v.asString());
    } else if (k == "layer") {
      double d = ReadNumber(v, *this);
      if (!IsWholeIn<int>(d)) fail("expected a whole number, got " + ToJson(v));
      go->SetLayer(int(d));
    } else if (k == "active") {
      // The object is not woken yet, so this only sets the flag that activateTree reads.
      go->SetActive(readBool(v));
    } else if (k == "position") {
      if (rt && node.find("rect") && node.find("rect")->has("pos")) fail("give either rect.pos or position, not both");
      t->SetLocalPosition(ReadVector3(v, *this));
    } else if (k == "rotation") {
      if (v.isNumber()) t->SetLocalEulerAngles({0, 0, v.asFloat()});
      else t->SetLocalEulerAngles(ReadVector3(v, *this));
    } else if (k == "scale") {
      if (v.isNumber()) {
        t->SetLocalScale({v.asFloat(), v.asFloat(), v.asFloat()});
      } else {
        Vector3 s = ReadVector3(v, *this);
        if (v.isArray() && v.size() == 2) s.z = 1;
        t->SetLocalScale(s);
      }
    } else if (k == "rect" && v.isObject()) {
      if (!rt) fail("the including node makes this a plain transform (\"rect\": null)");
      for (auto& [rk, rv] : v.asObject()) {
        key = "rect." + rk;
        if (rk == "pos") {
          Vector3 p = ReadVector3(rv, *this);
          rt->SetAnchoredPosition({p.x, p.y});
          Vector3 lp = rt->localPosition();
          rt->SetLocalPosition({lp.x, lp.y, p.z});
        } else if (rk == "size") {
          rt->SetSizeDelta(ReadVector2(rv, *this));
        } else if (rk == "anchorMin") {
          rt->SetAnchorMin(ReadVector2(rv, *this));
        } else if (rk == "anchorMax") {
          rt->SetAnchorMax(ReadVector2(rv, *this));
        } else if (rk == "pivot") {
          rt->SetPivot(ReadVector2(rv, *this));
        }
      }
    }
  }
  key.clear();
}

void TemplateLoader::addComponents(const Value& node, GameObject* go) {
  const Value* list = node.find("components");
  if (!list) return;
  key = "components";
  if (!list->isArray()) fail(std::string("expected a list, got ") + list->typeName());
  for (size_t i = 0; i < list->size(); ++i) {
    const Value& entry = (*list)[i];
    std::string slot = "components[" + std::to_string(i) + "]";
    key = slot;
    if (!entry.isObject()) fail(std::string("expected an object, got ") + entry.typeName());
    key = slot + ".type";
    const Value* typeName = entry.find("type");
    if (!typeName) fail("missing");
    if (!typeName->isString()) fail(std::string("expected a component type name, got ") + typeName->typeName());
    const ComponentType* type = registry_.Find(typeName->asString());
    if (!type) fail("unknown component type \"" + typeName->asString() + "\"");
    if (!type->create) fail("\"" + type->name + "\" is abstract; name one of its concrete types");
    // Unknown keys are refused before the component exists, so a typo costs no half-built object.
    for (auto& [k, v] : entry.asObject()) {
      if (k == "type" || (k == "enabled" && !type->field("enabled"))) continue;
      if (!type->field(k)) {
        key = type->name + "." + k;
        fail("unknown field of " + type->name);
      }
    }
    Component* c = nullptr;
    try {
      c = type->create(*go);
    } catch (const TemplateError&) {
      throw;
    } catch (const std::exception& e) {
      fail(e.what());
    }
    for (auto& [k, v] : entry.asObject()) {
      if (k == "type") continue;
      key = type->name + "." + k;
      const FieldInfo* f = type->field(k);
      if (!f) {
        if (!v.isBool()) fail(std::string("expected true or false, got ") + v.typeName());
        c->SetEnabled(v.asBool());  // no OnEnable/OnDisable while constructing
        continue;
      }
      try {
        f->read(*c, v, *this);
      } catch (const TemplateError&) {
        throw;
      } catch (const std::exception& e) {
        fail(e.what());
      }
    }
  }
  key.clear();
}

void TemplateLoader::addChildren(const Value& node, GameObject* go, const Scope& scope) {
  const Value* list = node.find("children");
  if (!list) return;
  key = "children";
  if (!list->isArray()) fail(std::string("expected a list, got ") + list->typeName());
  std::string path = objectPath_;
  for (size_t i = 0; i < list->size(); ++i) {
    objectPath_ = path + "/children[" + std::to_string(i) + "]";
    buildNode((*list)[i], go->transform(), path, scope, nullptr, std::nullopt);
  }
  key.clear();
}

void TemplateLoader::resolveAll() {
  // An assign may fail (a component of the wrong type): errors point at the reference's own place.
  for (Pending& p : pending_) {
    enter(p.scope, p.objectPath);
    key = p.key;
    GameObject* target = resolvePath(p);
    if (!target) fail("no object at \"" + p.path + "\"");
    p.assign(target);
  }
  pending_.clear();
  key.clear();
}

// "../Mark" from the object holding the reference, "/Board/Mark" from the template's root ("/" is the
// root). A segment "#3" names the child at that index when no child is called so: deep copies write
// it for a child whose name is shared with an earlier sibling.
GameObject* TemplateLoader::resolvePath(const Pending& p) const {
  std::string rest = p.path;
  GameObject* at = p.from;
  if (rest[0] == '/') {
    at = p.scope.root;
    rest.erase(0, 1);
  }
  size_t start = 0;
  while (at && start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string segment = rest.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) return nullptr;
    if (segment == ".") continue;
    if (segment == "..") {
      // Climbing stops at the instantiated root: a template does not reach into where it is placed.
      at = at == root_ ? nullptr : at->parent();
      continue;
    }
    GameObject* next = nullptr;
    for (auto& ch : at->children())
      if (ch->name() == segment) {
        next = ch.get();
        break;
      }
    if (!next && segment.size() > 1 && segment[0] == '#' &&
        segment.find_first_not_of("0123456789", 1) == std::string::npos) {
      size_t index = std::strtoul(segment.c_str() + 1, nullptr, 10);
      if (index < at->children().size()) next = at->children()[index].get();
    }
    at = next;
  }
  if (!rest.empty() && rest.back() == '/') return nullptr;
  return at;
}

}  // namespace engine
