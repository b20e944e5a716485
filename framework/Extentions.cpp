// Convenience operations on scene objects, components and texts.
#include "framework/Extentions.h"

#include <stdexcept>

#include "framework/Strings.h"

namespace Velmora {

// Small static shortcuts over the engine's scene objects, keeping no state of their own. The
// component getters by index go through childAt, which separates a caller's mistake (an index out
// of range throws) from a child that is already going away (nullptr). GetGameObject answers
// nullptr in both cases, so it suits probing for a child that may not exist. The overloads taking
// an Image or a Button step to its object and reuse the object version.
engine::GameObject* Extentions::FindGameObject(engine::Transform* tf, const std::string& name) {
  for (int i = 0; i < tf->childCount(); ++i) {
    engine::Transform* child = tf->GetChild(i);
    if (child->gameObject()->name() == name) return child->gameObject();
  }
  return nullptr;
}

engine::Image* Extentions::FindImage(engine::Transform* tf, const std::string& name) {
  return Find<engine::Image>(tf, name);
}

engine::GameObject* Extentions::childAt(engine::GameObject* go, int index, const char* what) {
  int count = go->transform()->childCount();
  if (index < 0 || index >= count) {
    throw std::out_of_range(std::string(what) + ": " + go->transform()->Path() + " has " + std::to_string(count) +
                            " children, no child " + std::to_string(index));
  }
  engine::GameObject* child = go->transform()->GetChild(index)->gameObject();
  // A child awaiting destruction still holds its place in the list, so later indices do not shift:
  // with A, B, C and A pending, index 0 gives nullptr and index 1 still gives B.
  return child->IsDestroyPending() ? nullptr : child;
}

engine::Image* Extentions::GetImage(engine::GameObject* go, int index) {
  engine::GameObject* child = childAt(go, index, "GetImage");
  return child ? child->GetComponent<engine::Image>() : nullptr;
}

engine::Image* Extentions::GetImage(engine::Image* img, int index) { return GetImage(img->gameObject(), index); }

engine::Button* Extentions::GetButton(engine::GameObject* go, int index) {
  engine::GameObject* child = childAt(go, index, "GetButton");
  return child ? child->GetComponent<engine::Button>() : nullptr;
}

engine::Text* Extentions::GetText(engine::GameObject* go, int index) {
  engine::GameObject* child = childAt(go, index, "GetText");
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

engine::Text* Extentions::GetText(engine::Button* btn, int index) { return GetText(btn->gameObject(), index); }

engine::GameObject* Extentions::GetGameObject(engine::GameObject* go, int index) {
  int count = go->transform()->childCount();
  if (count == 0 || index < 0 || index >= count) return nullptr;
  engine::GameObject* child = go->transform()->GetChild(index)->gameObject();
  return child->IsDestroyPending() ? nullptr : child;
}

engine::Collider2D* Extentions::GetCollider2D(engine::GameObject* go) { return go->GetComponent<engine::Collider2D>(); }

void Extentions::SetCollider2DEnable(engine::GameObject* go, bool isValue) {
  if (engine::Collider2D* c = GetCollider2D(go)) c->SetEnabled(isValue);
}

// Adds a new box on each call, without looking for an existing one. When set_enable is false,
// width and height are ignored.
engine::BoxCollider2D* Extentions::AddCollider2D(engine::GameObject* go, bool set_enable, float width, float height) {
  engine::BoxCollider2D* box = go->AddComponent<engine::BoxCollider2D>();
  if (set_enable) {
    box->SetEnabled(true);
    box->size = {width, height};
  }
  return box;
}

void Extentions::SetActive(engine::Image* img, bool isValue) { img->gameObject()->SetActive(isValue); }

void Extentions::SetActioe(engine::Transform* tf, bool isValue) { tf->gameObject()->SetActive(isValue); }

int32_t Extentions::TryParseInt(const std::string& s, int32_t defaultResult) {
  int32_t value = 0;
  // Success is judged by the parser's return and not by the value, so "0" with default 5 gives 0.
  return TryParseInt32(s, value) ? value : defaultResult;
}

}  // namespace Velmora
