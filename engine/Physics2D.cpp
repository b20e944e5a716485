// Colliders, bodies and queries on Box2D shapes: overlaps by b2TestOverlap each fixed step, callbacks
// delivered after the step, point and ray queries by b2Shape::TestPoint / RayCast.
#include "engine/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Turns colliders into world outlines, finds which pairs overlap at each physics step, and reports
// the changes to their components. Enabling a collider adds it to the world's PhysicsScene2D and
// disabling removes it. The step compares the pairs touching now with those kept from the step
// before, builds a list of enter, stay and exit events, and calls the hooks only once the new
// contacts are stored. Point and ray queries use the same list of colliders but compute fresh
// outlines, so they see moves made since the last step.
uint64_t g_nextColliderId = 0;

/// Box2D form of a world outline. Polygons are filled in directly rather than through Set(), which
/// welds corners closer than a quarter pixel and would turn a thin collider into a 1 × 1 box; the
/// skin radius is 0 so that overlaps are exact to the pixel.
struct B2Shape {
  b2PolygonShape polygon;
  b2CircleShape circle;
  // Points into this same object, so a B2Shape must stay where it was built: a copy would still
  // point at the original's members. It stays null for Kind::None, which callers filter out first.
  const b2Shape* shape = nullptr;

  explicit B2Shape(const WorldShape2D& s) {
    if (s.kind == WorldShape2D::Kind::Circle) {
      circle.m_p.Set(s.points[0].x, s.points[0].y);
      circle.m_radius = s.radius;
      shape = &circle;
    } else if (s.kind == WorldShape2D::Kind::Polygon) {
      Vector2 p[4];
      for (int i = 0; i < s.count; ++i) p[i] = s.points[i];
      // Counter-clockwise, as Box2D's normals expect.
      float area2 = 0;
      for (int i = 0; i < s.count; ++i) {
        Vector2 a = p[i], b = p[(i + 1) % s.count];
        area2 += a.x * b.y - b.x * a.y;
      }
      // The sum is twice the signed area: a 1 × 1 box gives 2, and the same box mirrored by a
      // negative scale gives -2 and has its corners reversed.
      if (area2 < 0) std::reverse(p, p + s.count);
      polygon.m_count = s.count;
      Vector2 c{};
      for (int i = 0; i < s.count; ++i) {
        polygon.m_vertices[i].Set(p[i].x, p[i].y);
        c += p[i];
      }
      c = c / float(s.count);
      polygon.m_centroid.Set(c.x, c.y);
      for (int i = 0; i < s.count; ++i) {
        b2Vec2 e = polygon.m_vertices[(i + 1) % s.count] - polygon.m_vertices[i];
        // With counter-clockwise corners this turns each edge outwards: a bottom edge (1, 0) gets
        // the normal (0, -1).
        b2Vec2 n(e.y, -e.x);
        n.Normalize();
        polygon.m_normals[i] = n;
      }
      polygon.m_radius = 0;
      shape = &polygon;
    }
  }
};

b2Transform identity() {
  b2Transform xf;
  xf.SetIdentity();
  return xf;
}

bool rectsTouch(const Rect& a, const Rect& b) {
  // Touching edges count, so this quick test does not reject a pair that merely meets at a border.
  return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax();
}

// A collider without a body counts as static.
bool isStatic(const Rigidbody2D* body) { return !body || body->bodyType == RigidbodyType2D::Static; }

/// Colliders that take part now: enabled on an active object, with a simulated body if any.
bool takesPart(const Collider2D* c) {
  if (!c || !c->isActiveAndEnabled()) return false;
  const Rigidbody2D* body = c->attachedRigidbody();
  return !body || body->simulated;
}

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

const char* hookName(EventKind k) {
  switch (k) {
    case EventKind::TriggerEnter: return "OnTriggerEnter2D";
    case EventKind::TriggerStay: return "OnTriggerStay2D";
    case EventKind::TriggerExit: return "OnTriggerExit2D";
    case EventKind::CollisionEnter: return "OnCollisionEnter2D";
    case EventKind::CollisionExit: return "OnCollisionExit2D";
  }
  return "?";
}

// A standard exception from a handler is reported against its component and goes no further, so
// the remaining receivers and events are still served.
void callHook(Component* c, EventKind kind, Collider2D* other) {
  try {
    switch (kind) {
      case EventKind::TriggerEnter: c->OnTriggerEnter2D(other); break;
      case EventKind::TriggerStay: c->OnTriggerStay2D(other); break;
      case EventKind::TriggerExit: c->OnTriggerExit2D(other); break;
      case EventKind::CollisionEnter: c->OnCollisionEnter2D(other); break;
      case EventKind::CollisionExit: c->OnCollisionExit2D(other); break;
    }
  } catch (const std::exception& e) {
    World::ReportHookError(c, hookName(kind), e);
  }
}

/// Tells every enabled component of `self`'s object (and of its body's object) about `other`.
void notify(Collider2D* self, Collider2D* other, EventKind kind) {
  // Receivers are gathered as Refs before any hook runs, because a handler may add or destroy
  // components while the list is being walked.
  std::vector<Ref<Component>> receivers;
  auto collect = [&](GameObject* go) {
    for (auto& c : go->components()) receivers.emplace_back(c.get());
  };
  GameObject* own = self->gameObject();
  collect(own);
  // The body's object is added only when it differs from the collider's own, otherwise its
  // components would be told twice.
  if (Rigidbody2D* body = self->attachedRigidbody(); body && body->gameObject() != own) collect(body->gameObject());
  for (auto& r : receivers) {
    // A handler earlier in the list may have disabled or destroyed what comes next, or the other side.
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    callHook(c, kind, other);
  }
}

}  // namespace

// ---- colliders ----------------------------------------------------------------------------------

Collider2D::Collider2D() : id_(++g_nextColliderId) {}
Collider2D::~Collider2D() = default;

// Searched on every call and not cached, so moving the object under another parent takes effect at
// the next step or query.
Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }

// Applies the offset and then the object's matrix to the local outline, so the offset is rotated
// and scaled along with the shape. The bounds are built from the transformed points, which is what
// the sweep in step() and the early rejection in queries depend on.
WorldShape2D Collider2D::worldShape() const {
  WorldShape2D local = localShape();
  WorldShape2D out;
  if (local.kind == WorldShape2D::Kind::None) return out;
  Matrix2D m = transform()->localToWorldMatrix();
  if (local.kind == WorldShape2D::Kind::Circle) {
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    // The matrix columns give the scale of each axis: a radius of 0.5 under scales 2 and 3 becomes
    // 1.5.
    float r = local.radius * std::max(sx, sy);
    // Written as a negated comparison so that NaN is rejected along with zero.
    if (!(r > 0)) return out;
    Vector2 c = m.Apply(local.points[0] + offset);
    out.kind = WorldShape2D::Kind::Circle;
    out.points[0] = c;
    out.count = 1;
    out.radius = r;
    out.bounds = Rect{c.x - r, c.y - r, 2 * r, 2 * r};
    return out;
  }
  // A transform that flattens the shape (a zero scale) leaves nothing to touch.
  float det = m.a * m.d - m.b * m.c;
  // The determinant is the factor by which the transform scales area. Near zero the corners fall
  // on a line, which would leave the polygon without usable normals. NaN is rejected here too.
  if (!(std::fabs(det) > 1e-12f)) return out;
  out.kind = WorldShape2D::Kind::Polygon;
  out.count = local.count;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int i = 0; i < local.count; ++i) {
    Vector2 p = m.Apply(local.points[i] + offset);
    out.points[i] = p;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  out.bounds = Rect{x0, y0, x1 - x0, y1 - y0};
  return out;
}

// Looks at the outline alone: neither the enabled state nor the body's simulated flag is checked.
bool Collider2D::OverlapPoint(Vector2 p) const {
  WorldShape2D s = worldShape();
  if (s.kind == WorldShape2D::Kind::None || !s.bounds.Contains(p)) return false;
  B2Shape b(s);
  return b.shape->TestPoint(identity(), b2Vec2(p.x, p.y));
}

void Collider2D::OnEnable() {
  // Get creates the scene on first use, whereas OnDisable uses Find, so a collider being switched
  // off does not bring a new scene into being.
  if (GameObject* go = gameObject(); go && go->world()) go->world()->Get<PhysicsScene2D>().Add(this);
}

void Collider2D::OnDisable() {
  if (GameObject* go = gameObject(); go && go->world())
    if (auto* scene = go->world()->Find<PhysicsScene2D>()) scene->Remove(this);
}

WorldShape2D BoxCollider2D::localShape() const {
  WorldShape2D s;
  float hx = size.x / 2, hy = size.y / 2;
  // Zero, negative and NaN sizes all give an empty shape, which steps and queries skip.
  if (!(hx > 0 && hy > 0)) return s;
  s.kind = WorldShape2D::Kind::Polygon;
  s.count = 4;
  s.points[0] = {-hx, -hy};
  s.points[1] = {hx, -hy};
  s.points[2] = {hx, hy};
  s.points[3] = {-hx, hy};
  return s;
}

WorldShape2D CircleCollider2D::localShape() const {
  WorldShape2D s;
  if (!(radius > 0)) return s;
  s.kind = WorldShape2D::Kind::Circle;
  s.count = 1;
  s.points[0] = {0, 0};
  s.radius = radius;
  return s;
}

// ---- the physics scene --------------------------------------------------------------------------

struct PhysicsScene2D::Impl {
  explicit Impl(World& w) : world(w) {}
  struct Contact {
    // Refs, since either collider may be destroyed while the contact is still stored.
    Ref<Collider2D> a, b;  // a has the smaller id
    bool trigger;
  };
  struct Event {
    EventKind kind;
    Ref<Collider2D> a, b;
    // Kept beside the Refs so that the contact can be looked up by id without touching the
    // colliders.
    std::pair<uint64_t, uint64_t> key;
  };
  using Key = std::pair<uint64_t, uint64_t>;

  World& world;
  // The order matters to queries: among colliders at equal z, the one enabled last is on top.
  std::vector<Ref<Collider2D>> colliders;  // enabling order
  std::map<Key, Contact> contacts;
  // Exits of colliders disabled since the last step, waiting for the next step to deliver them.
  std::vector<Event> exitsFromRemoval;

  void compact() {
    std::erase_if(colliders, [](const Ref<Collider2D>& c) { return !c; });
  }

  void step();
  void deliver(const std::vector<Event>& events);
};

// Sweeps the outlines along x to find touching pairs, compares them with the stored contacts and
// delivers the differences. Everything is worked out from one snapshot of shapes and bodies, and
// no handler runs until that is finished.
void PhysicsScene2D::Impl::step() {
  compact();
  struct Entry {
    Collider2D* c;
    Rigidbody2D* body;
    WorldShape2D shape;
  };
  std::vector<Entry> live;
  live.reserve(colliders.size());
  for (auto& ref : colliders) {
    Collider2D* c = ref.get();
    if (!takesPart(c)) continue;
    WorldShape2D s = c->worldShape();
    if (s.kind == WorldShape2D::Kind::None) continue;
    live.push_back({c, c->attachedRigidbody(), s});
  }
  // Sorting by left edge lets the inner loop stop early. With x ranges 0 to 2, 1 to 3 and 5 to 6,
  // the first is tested against the second and stops at the third, since 5 is past 2.
  std::stable_sort(live.begin(), live.end(),
                   [](const Entry& x, const Entry& y) { return x.shape.bounds.xMin() < y.shape.bounds.xMin(); });

  std::map<Key, Contact> now;
  for (size_t i = 0; i < live.size(); ++i) {
    const Entry& x = live[i];
    for (size_t j = i + 1; j < live.size() && live[j].shape.bounds.xMin() <= x.shape.bounds.xMax(); ++j) {
      const Entry& y = live[j];
      if (!rectsTouch(x.shape.bounds, y.shape.bounds)) continue;
      if (x.c->gameObject() == y.c->gameObject()) continue;
      if (x.body && x.body == y.body) continue;  // parts of one body
      if (isStatic(x.body) && isStatic(y.body)) continue;
      bool trigger = x.c->isTrigger || y.c->isTrigger;
      // A pair without a trigger needs a Dynamic body, so two kinematic bodies pass through each
      // other without a report.
      if (!trigger) {
        bool dynamic = (x.body && x.body->bodyType == RigidbodyType2D::Dynamic) ||
                       (y.body && y.body->bodyType == RigidbodyType2D::Dynamic);
        if (!dynamic) continue;
      }
      B2Shape sx(x.shape), sy(y.shape);
      // The outlines are already in world units, hence the identity transforms.
      if (!b2TestOverlap(sx.shape, 0, sy.shape, 0, identity(), identity())) continue;
      // Sweep order changes as things move, so the pair is ordered by id to give the same key at
      // every step.
      bool xFirst = x.c->colliderId() < y.c->colliderId();
      Collider2D* a = xFirst ? x.c : y.c;
      Collider2D* b = xFirst ? y.c : x.c;
      now[{a->colliderId(), b->colliderId()}] = Contact{a, b, trigger};
    }
  }

  // Exits left by disabled colliders go first. Their contacts were already erased, so the loop
  // below does not report them twice, and a collider disabled and enabled again between steps
  // gives an exit followed by a new enter.
  std::vector<Event> events = std::move(exitsFromRemoval);
  exitsFromRemoval.clear();
  for (auto& [key, old] : contacts) {
    auto it = now.find(key);
    // A pair that turned from trigger to collision (a flag flipped) ends and begins again.
    if (it == now.end() || it->second.trigger != old.trigger)
      events.push_back({old.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, old.a, old.b, key});
  }
  for (auto& [key, c] : now) {
    auto it = contacts.find(key);
    // A lasting contact yields a stay event for triggers and nothing for collisions.
    bool continuing = it != contacts.end() && it->second.trigger == c.trigger;
    if (!continuing) events.push_back({c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c.a, c.b, key});
    else if (c.trigger) events.push_back({EventKind::TriggerStay, c.a, c.b, key});
  }
  // The new contacts must be in place before delivery: deliver() checks them, and a handler that
  // disables a collider makes Remove() edit them.
  contacts = std::move(now);
  deliver(events);
}

void PhysicsScene2D::Impl::deliver(const std::vector<Event>& events) {
  for (const Event& e : events) {
    bool ending = e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit;
    // A handler earlier in this list may have ended the contact (a collider disabled): its own exit
    // is then queued, and this enter or stay no longer holds. The two halves of one event go together,
    // so each side hears an enter before its exit.
    if (!ending && !contacts.count(e.key)) continue;
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;  // one side is gone: nothing to name as the other
    notify(a, b, e.kind);
    // Both Refs are read again because the first side's handlers may have destroyed either
    // collider.
    if ((a = e.a.get()) && (b = e.b.get())) notify(b, a, e.kind);
  }
}

PhysicsScene2D::PhysicsScene2D(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsScene2D::~PhysicsScene2D() = default;

void PhysicsScene2D::Step(FrameStage stage, float) {
  if (stage == FrameStage::Physics) impl_->step();
}

std::vector<Collider2D*> PhysicsScene2D::colliders() const {
  std::vector<Collider2D*> out;
  for (auto& c : impl_->colliders)
    if (c) out.push_back(c.get());
  return out;
}

size_t PhysicsScene2D::contactCount() const { return impl_->contacts.size(); }

// Adding a collider that is already listed changes nothing and keeps its place. One that was
// removed and added again goes to the end, and so on top among equals.
void PhysicsScene2D::Add(Collider2D* c) {
  for (auto& r : impl_->colliders)
    if (r.get() == c) return;
  impl_->colliders.emplace_back(c);
}

// Drops the collider from the list and ends its contacts. The exits are queued for the next step
// if it was only disabled, or sent to the other side at once if it is being destroyed.
void PhysicsScene2D::Remove(Collider2D* c) {
  auto& list = impl_->colliders;
  std::erase_if(list, [c](const Ref<Collider2D>& r) { return !r || r.get() == c; });
  std::vector<Impl::Event> immediate;
  for (auto it = impl_->contacts.begin(); it != impl_->contacts.end();) {
    if (it->first.first != c->colliderId() && it->first.second != c->colliderId()) {
      ++it;
      continue;
    }
    // The event is copied out before the erase, which invalidates the iterator.
    Impl::Event e{it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, it->second.a, it->second.b,
                  it->first};
    it = impl_->contacts.erase(it);
    // A collider being destroyed is gone by the next step, so the other side hears of it now, while
    // it can still be named. Outside a frame (the world shutting down, a scene switched between
    // frames) nobody is told.
    if (c->IsDestroyPending()) {
      if (impl_->world.inFrame()) immediate.push_back(e);
    } else {
      impl_->exitsFromRemoval.push_back(e);
    }
  }
  // Hooks run only after the loop, since a handler may disable another collider and change the
  // contact map that was being walked.
  for (const Impl::Event& e : immediate) {
    Collider2D* other = e.a.get() == c ? e.b.get() : e.a.get();
    // When both sides are being destroyed, neither is told.
    if (other && !other->IsDestroyPending()) notify(other, c, e.kind);
  }
}

// ---- queries ------------------------------------------------------------------------------------

namespace {

struct Candidate {
  Collider2D* c;
  size_t order;  // enabling order: later is on top among equals
  float z;
  WorldShape2D shape;
};

// Collects what a query may hit now, with fresh outlines. The result is empty when there is no
// current world or no collider has created the scene yet.
std::vector<Candidate> candidates(int layerMask) {
  std::vector<Candidate> out;
  World* w = World::CurrentOrNull();
  PhysicsScene2D* scene = w ? w->Find<PhysicsScene2D>() : nullptr;
  if (!scene) return out;
  auto all = scene->colliders();
  for (size_t i = 0; i < all.size(); ++i) {
    Collider2D* c = all[i];
    if (!takesPart(c)) continue;
    int layer = c->gameObject()->layer();
    // Layer 2 tests bit 4, which the default mask leaves out. Layers outside 0 to 31 have no bit
    // to test and pass any mask.
    if (layer >= 0 && layer < 32 && !(layerMask & (1 << layer))) continue;
    WorldShape2D s = c->worldShape();
    if (s.kind == WorldShape2D::Kind::None) continue;
    out.push_back({c, i, c->transform()->position().z, s});
  }
  return out;
}

// Sort order for colliders at the same spot: smaller z first, then the later enabled.
bool onTop(const Candidate& x, const Candidate& y) {
  if (x.z != y.z) return x.z < y.z;
  return x.order > y.order;
}

RaycastHit2D hitOf(Collider2D* c, Vector2 point, Vector2 normal, float distance) {
  RaycastHit2D h;
  h.collider = c;
  h.transform = c->transform();
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  return h;
}

}  // namespace

std::string RaycastHit2D::ToString() const {
  Collider2D* c = collider.get();
  if (!c) return "RaycastHit2D(none)";
  char buf[160];
  // The last bracket closes the one opened in the returned text. The name is joined outside the
  // buffer, so its length cannot cut the numbers short.
  std::snprintf(buf, sizeof buf, "point (%.2f, %.2f), distance %.2f)", point.x, point.y, distance);
  return "RaycastHit2D(collider " + c->name() + ", " + buf;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  auto cands = candidates(layerMask);
  std::vector<Candidate> hits;
  b2Vec2 p(point.x, point.y);
  for (auto& cand : cands) {
    // The cheap box test spares building a Box2D shape for colliders far from the point.
    if (!cand.shape.bounds.Contains(point)) continue;
    B2Shape b(cand.shape);
    if (b.shape->TestPoint(identity(), p)) hits.push_back(cand);
  }
  std::stable_sort(hits.begin(), hits.end(), onTop);
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.c);
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  std::vector<RaycastHit2D> out;
  float len = direction.Magnitude();
  // Without a direction or a length there is no segment to cast, so the colliders under the origin
  // are returned, topmost first, at distance 0.
  if (len == 0 || distance <= 0) {
    for (Collider2D* c : OverlapPointAll(origin, layerMask)) out.push_back(hitOf(c, origin, {}, 0));
    return out;
  }
  // Box2D wants a finite segment; ten thousand units is far beyond any scene and keeps float precision.
  float reach = std::min(distance, 1e4f);
  // Direction (3, 4) with distance 10 becomes (0.6, 0.8), so the segment ends 6 right and 8 up
  // from the origin.
  Vector2 dir = direction / len;
  Vector2 end = origin + dir * reach;
  b2RayCastInput input;
  input.p1.Set(origin.x, origin.y);
  input.p2.Set(end.x, end.y);
  input.maxFraction = 1;
  struct Found {
    Candidate cand;
    RaycastHit2D hit;
  };
  std::vector<Found> found;
  for (auto& cand : candidates(layerMask)) {
    B2Shape b(cand.shape);
    // Tested separately because Box2D's RayCast reports no hit for a ray that starts inside a
    // shape.
    if (b.shape->TestPoint(identity(), input.p1)) {
      found.push_back({cand, hitOf(cand.c, origin, {}, 0)});
      continue;
    }
    b2RayCastOutput o;
    if (!b.shape->RayCast(&o, input, identity(), 0)) continue;
    // The fraction is relative to the capped reach, not to the distance asked for: 0.25 of a reach
    // of 10 is a hit at 2.5.
    Vector2 at = origin + dir * (reach * o.fraction);
    found.push_back({cand, hitOf(cand.c, at, {o.normal.x, o.normal.y}, reach * o.fraction)});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    // Hits at equal distance, such as several shapes around the origin, fall back to the
    // topmost-first order.
    if (x.hit.distance != y.hit.distance) return x.hit.distance < y.hit.distance;
    return onTop(x.cand, y.cand);
  });
  for (auto& f : found) out.push_back(f.hit);
  return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  auto all = RaycastAll(origin, direction, distance, layerMask);
  return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace engine

// Registrations live at global scope, where the generated per-layer list declares them.
VELMORA_REGISTER(Collider2D) {
  using namespace engine;
  registry.Add<Collider2D>("Collider2D")
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset);
}

VELMORA_REGISTER(BoxCollider2D) {
  using namespace engine;
  registry.Add<BoxCollider2D>("BoxCollider2D").Base<Collider2D>().Field("size", &BoxCollider2D::size);
}

VELMORA_REGISTER(CircleCollider2D) {
  using namespace engine;
  registry.Add<CircleCollider2D>("CircleCollider2D").Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
}

VELMORA_REGISTER(Rigidbody2D) {
  using namespace engine;
  // Both fields are read afresh at each step, so a change made while running applies from the next
  // one.
  registry.Add<Rigidbody2D>("Rigidbody2D")
      .Field("bodyType", &Rigidbody2D::bodyType)
      .Field("simulated", &Rigidbody2D::simulated);
}
