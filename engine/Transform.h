// Transform (position, rotation, scale, parent, children) and RectTransform (anchors, pivot, size).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// Every GameObject has exactly one, always its first component. Positions are world units at the top
/// of the hierarchy; under a canvas (scale 0.01) local values are canvas pixels. Rotation is Euler
/// degrees; 2D drawing and hit tests use z only.
class Transform : public Component {
 public:
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 e);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 lossyScale() const;

  Transform* parent() const;
  /// Reparents; with `worldPositionStays` the world position, rotation and scale are kept (as far as a
  /// 2D affine map allows). nullptr makes the object a root of its scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  /// Direct child by name, or a path "A/B/C" below this transform; nullptr when absent.
  Transform* Find(const std::string& nameOrPath) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root() const;

  /// Local → world (x, y); z is the sum of local z values.
  Matrix2D localToWorldMatrix() const;
  Matrix2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void Translate(Vector3 delta) { SetPosition(position() + delta); }

  /// Object path from the scene root, "Game/UIGameMain/BtnHelp", for error messages.
  std::string Path() const;

 protected:
  friend class GameObject;
  friend class World;
  /// Offset of the anchor reference point in the parent's space (zero for a plain transform).
  virtual Vector2 anchorOffset() const { return {}; }
  Vector3 localPos_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};
};

/// Rectangle of a UI element, laid out against the parent's rectangle (Unity's rules): the pivot sits
/// at `anchoredPosition` from the anchor reference point; with anchorMin != anchorMax the size stretches
/// with the parent (`sizeDelta` is then the difference to the anchored span).
class RectTransform : public Transform {
 public:
  Vector2 anchoredPosition() const { return {localPos_.x, localPos_.y}; }
  void SetAnchoredPosition(Vector2 p) {
    localPos_.x = p.x;
    localPos_.y = p.y;
  }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 s) { sizeDelta_ = s; }
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vector2 a) { anchorMin_ = a; }
  void SetAnchorMax(Vector2 a) { anchorMax_ = a; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 p) { pivot_ = p; }
  /// Rectangle in local space (the pivot is the origin), as Unity's `rect`.
  Rect rect() const;
  /// Corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  /// True when the world point lies inside the rectangle (edges included), however it is rotated.
  bool ContainsWorldPoint(Vector2 world) const;

 protected:
  Vector2 anchorOffset() const override;

 private:
  Vector2 sizeDelta_{100, 100};
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
