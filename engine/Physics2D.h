// 2D physics on Box2D: box and circle colliders, bodies, trigger and collision callbacks, point and
// ray queries. Units are world units (1 unit = 100 canvas pixels).
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

class Rigidbody2D;

/// A collider's outline in world units, as of its object's transform at the time it was taken.
struct WorldShape2D {
  enum class Kind { None, Polygon, Circle };
  Kind kind = Kind::None;
  /// Polygon corners, counter-clockwise or not (the hull is taken); Circle: points[0] is the centre.
  Vector2 points[4];
  int count = 0;
  float radius = 0;
  Rect bounds;  ///< axis-aligned box around the shape
};

/// Base of the colliders. Sizes and `offset` are in the object's local units (canvas pixels under a
/// canvas); the world outline follows the object's world position, rotation and scale, taken afresh
/// at every fixed step and at every query. A collider takes part while it is enabled on an active
/// object.
///
/// Callbacks (OnTriggerEnter2D / Stay / Exit, OnCollisionEnter2D / Exit) go to every enabled
/// component of the collider's object, and of its body's object when the body sits on a parent. They
/// are found during the physics step and delivered after it (frame step 3), so a handler may move,
/// disable or destroy anything. A pair counts when at least one side has a body that is not Static;
/// triggers need at least one trigger in the pair (Stay every step after Enter), collisions need two
/// non-triggers and at least one Dynamic body. A collider that is disabled or deactivated ends its
/// contacts: the Exit comes after the next physics step, to both sides. One that is destroyed during a
/// frame tells the other side at once (while it can still be named); the destroyed side hears nothing.
class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  bool isTrigger = false;
  /// Centre of the shape from the object's origin (its pivot under a canvas), local units.
  Vector2 offset{};

  /// The nearest Rigidbody2D on this object or above it, or nullptr (a static collider).
  Rigidbody2D* attachedRigidbody() const;
  /// True when the world point is inside (edges count). Works while disabled too.
  bool OverlapPoint(Vector2 worldPoint) const;
  /// World-space box around the outline now.
  Rect bounds() const { return worldShape().bounds; }
  /// The outline now; Kind::None for a shape with no area (zero size or scale).
  WorldShape2D worldShape() const;

  void OnEnable() override;
  void OnDisable() override;

  /// Identity for contact bookkeeping; unique for the run.
  uint64_t colliderId() const { return id_; }

 protected:
  /// The outline in the object's local units, before the offset and the transform are applied.
  virtual WorldShape2D localShape() const = 0;

 private:
  uint64_t id_;
};

/// A rectangle of `size` local units centred on `offset`.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1, 1};

 protected:
  WorldShape2D localShape() const override;
};

/// A circle of `radius` local units centred on `offset`; under non-uniform scale the larger axis scale
/// sizes it (it stays round).
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

 protected:
  WorldShape2D localShape() const override;
};

/// Values as the original engine numbers them, so templates can give them as integers.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

/// Marks an object (and the colliders below it) as a moving body. Bodies are never simulated: positions
/// come from transforms (the game moves everything by drag and tween); the type only decides which
/// pairs report (see Collider2D).
class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  /// When false the body's colliders take part in nothing, queries included.
  bool simulated = true;

  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  void SetKinematic(bool k) { bodyType = k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
};

/// One query result; empty (false) when nothing was hit.
struct RaycastHit2D {
  Ref<Collider2D> collider;
  Ref<Transform> transform;
  /// World point where the ray met the outline (the origin for a point query or a start inside).
  Vector2 point{};
  /// Outline normal at `point` (zero for a point query or a start inside).
  Vector2 normal{};
  /// World units from the origin along the ray.
  float distance = 0;
  explicit operator bool() const { return collider.get() != nullptr; }
  /// "RaycastHit2D(collider Piece, point (1.00, -0.50), distance 0.00)" or "RaycastHit2D(none)".
  std::string ToString() const;
};

/// Queries on the current world's colliders (enabled, on active objects; triggers included), with
/// outlines taken from the transforms as they are now.
class Physics2D {
 public:
  /// Objects on layer 2 ("Ignore Raycast") are skipped unless the mask names it.
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  /// The nearest collider along the ray from `origin`. A zero `direction` is a point query: the
  /// topmost collider containing `origin` (smallest world z, then the last enabled). A ray starting
  /// inside a collider hits it at the origin.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = DefaultRaycastLayers);
  /// Every collider along the ray, nearest first (same rules as Raycast).
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                              float distance = std::numeric_limits<float>::infinity(),
                                              int layerMask = DefaultRaycastLayers);
  /// Colliders containing the point (edges count), topmost first.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
};

/// The world service behind the colliders: created when the first collider is enabled, stepped in the
/// physics stage of each fixed step. Tests and tools reach it through World::Get<PhysicsScene2D>().
class PhysicsScene2D : public WorldService {
 public:
  explicit PhysicsScene2D(World& world);
  ~PhysicsScene2D() override;

  void Step(FrameStage stage, float dt) override;

  /// Enabled colliders in enabling order (dead ones skipped).
  std::vector<Collider2D*> colliders() const;
  /// Pairs in contact after the last step (triggers and collisions).
  size_t contactCount() const;

  // Called by Collider2D.
  void Add(Collider2D* c);
  void Remove(Collider2D* c);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
