// Transform and RectTransform: local values, world values through the parent chain, hierarchy order.
#include "engine/Transform.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

// Keeps only local values and works out world ones on demand by recursing up the parent chain, so
// nothing is cached and a change to a parent shows in the next read. The stored position is
// relative to anchorOffset(), which is zero for a plain transform and comes from the parent's
// rectangle for a RectTransform. World setters convert into the parent's space and then store
// local values. Parent links and sibling order live in GameObject and World, so the hierarchy
// methods read and edit those lists.
Vector3 Transform::localPosition() const {
  Vector2 a = anchorOffset();
  return {localPos_.x + a.x, localPos_.y + a.y, localPos_.z};
}

// Subtracts the offset that localPosition() adds, so the two round-trip while anchors, pivot and
// parent rectangle stay the same. If those change later, the stored remainder stays and the
// element moves.
void Transform::SetLocalPosition(Vector3 p) {
  Vector2 a = anchorOffset();
  localPos_ = {p.x - a.x, p.y - a.y, p.z};
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

Matrix2D Transform::localToWorldMatrix() const {
  Vector3 lp = localPosition();
  Matrix2D local = Matrix2D::TRS({lp.x, lp.y}, localEuler_.z, {localScale_.x, localScale_.y});
  Transform* p = parent();
  // The parent goes on the left so that the local transform is applied to a point first.
  return p ? p->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  Vector3 lp = localPosition();
  Transform* p = parent();
  if (!p) return lp;
  Vector2 w = p->localToWorldMatrix().Apply({lp.x, lp.y});
  // z bypasses the matrix: parent z 2 and local z 3 give 5, whatever the parent's scale.
  return {w.x, w.y, p->position().z + lp.z};
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  // Undoes the parent's transform: under an unrotated parent at x 10 with scale 2, world x 14 is
  // stored as local x 2.
  Vector2 l = p->worldToLocalMatrix().Apply({world.x, world.y});
  SetLocalPosition({l.x, l.y, world.z - p->position().z});
}

// Only z accumulates along the chain; x and y are the local angles.
Vector3 Transform::eulerAngles() const {
  Transform* p = parent();
  if (!p) return localEuler_;
  return {localEuler_.x, localEuler_.y, p->eulerAngles().z + localEuler_.z};
}

void Transform::SetEulerAngles(Vector3 e) {
  Transform* p = parent();
  localEuler_ = {e.x, e.y, p ? e.z - p->eulerAngles().z : e.z};
}

// A per-axis product that ignores rotation, so skew from a rotated child under an unevenly scaled
// parent does not show in it.
Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  if (!p) return localScale_;
  Vector3 ps = p->lossyScale();
  return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  // Must be read before the relink, because these values depend on the old parent chain.
  Vector3 pos = position(), euler = eulerAngles(), scale = lossyScale();
  gameObject()->world()->setParent(gameObject(), newParent ? newParent->gameObject() : nullptr);
  if (!worldPositionStays) return;
  Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
  // A zero parent scale cannot be divided out, so the world scale is then stored as it is.
  // Otherwise world scale 2 under a parent of 0.01 becomes local 200.
  auto div = [](float a, float b) { return b == 0 ? a : a / b; };
  localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  SetEulerAngles(euler);
  SetPosition(pos);
}

int Transform::childCount() const { return int(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = gameObject()->children();
  if (index < 0 || index >= int(ch.size()))
    throw std::out_of_range("GetChild: index " + std::to_string(index) + " out of range on " + Path());
  return ch[index]->transform();
}

// Descends one path segment per pass. The first child with a matching name wins and there is no
// backtracking: with two children named A, "A/B" searches only the first.
Transform* Transform::Find(const std::string& path) const {
  const Transform* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (auto& c : at->gameObject()->children())
      if (c->name() == part) {
        next = c->transform();
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(at);
}

// Compares by pointer, so duplicate names do not matter. Returns -1 when the object is not in its
// list.
int Transform::GetSiblingIndex() const {
  auto& list = gameObject()->world()->rootList(gameObject());
  const auto& siblings = gameObject()->parent() ? gameObject()->parent()->children() : list;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == gameObject()) return int(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  auto& siblings = go->parent() ? go->parent()->children_ : go->world()->rootList(go);
  int from = GetSiblingIndex();
  if (from < 0) return;
  if (index < 0) index = 0;
  // Clamping to the last slot is what lets SetAsLastSibling() pass a huge index.
  if (index >= int(siblings.size())) index = int(siblings.size()) - 1;
  auto moving = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  // The index counts after removal, so it is the final position: moving A to 2 in [A, B, C] gives
  // [B, C, A].
  siblings.insert(siblings.begin() + index, std::move(moving));
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector2 w = localToWorldMatrix().Apply({local.x, local.y});
  return {w.x, w.y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector2 l = worldToLocalMatrix().Apply({world.x, world.y});
  return {l.x, l.y, world.z - position().z};
}

std::string Transform::Path() const {
  std::string p = gameObject()->name();
  for (GameObject* g = gameObject()->parent(); g; g = g->parent()) p = g->name() + "/" + p;
  return p;
}

static Vector2 parentSize(const Transform* t) {
  auto* p = t->parent() ? dynamic_cast<RectTransform*>(t->parent()) : nullptr;
  return p ? p->rect().size() : Vector2{};
}

// Finds the pivot's share of the anchored span in parent space. In a parent 200 wide with a
// centred pivot, both x anchors at 1 give -100 + 200 = 100, the right edge.
Vector2 RectTransform::anchorOffset() const {
  auto* p = parent() ? dynamic_cast<RectTransform*>(parent()) : nullptr;
  if (!p) return {};
  Rect pr = p->rect();
  Vector2 spanMin{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
  Vector2 span{(anchorMax_.x - anchorMin_.x) * pr.width, (anchorMax_.y - anchorMin_.y) * pr.height};
  return {spanMin.x + pivot_.x * span.x, spanMin.y + pivot_.y * span.y};
}

// Needs the parent's size, which in turn may need its own parent's. Anchors 0 and 1 with sizeDelta
// -20 in a parent 200 wide give a width of 180.
Rect RectTransform::rect() const {
  Vector2 ps = parentSize(this);
  Vector2 size{sizeDelta_.x + (anchorMax_.x - anchorMin_.x) * ps.x,
               sizeDelta_.y + (anchorMax_.y - anchorMin_.y) * ps.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  Matrix2D m = localToWorldMatrix();
  float z = position().z;
  Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (int i = 0; i < 4; ++i) {
    Vector2 w = m.Apply(c[i]);
    out[i] = {w.x, w.y, z};
  }
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  // In local space the rectangle is axis-aligned, so plain range checks work under rotation. The
  // slack below is therefore in local units too.
  Vector2 local = worldToLocalMatrix().Apply(world);
  // A little slack absorbs float error at exact edges, so a tap on the border counts the same
  // whichever way the rectangle is scaled.
  Rect r = rect();
  const float eps = 1e-3f;
  return local.x >= r.xMin() - eps && local.x <= r.xMax() + eps && local.y >= r.yMin() - eps &&
         local.y <= r.yMax() + eps;
}

}  // namespace engine
