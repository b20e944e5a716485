// Tap feedback effects on the "ClickPanel" colliders, each removed when its animation ends.
#include "puzzles/ClickManager.h"

#include "framework/Log.h"

// Turns a press into a short-lived effect copy. Update picks one input source per frame, and
// either source passes a screen position to spawnAt, which may refuse it and otherwise converts it
// to a world point for testHit. A copy is made only if a tagged collider lies at that point, and
// each copy gets its own coroutine that removes it. No step waits for an earlier copy, so quick
// presses overlap.
VELMORA_REGISTER(ClickManager) {
  using Velmora::ClickManager;
  registry.Add<ClickManager>("ClickManager")
      .Field("uiCamera", &ClickManager::uiCamera)
      .Field("clickPanel", &ClickManager::clickPanel)
      .Field("clickimg_obj", &ClickManager::clickimg_obj)
      .Field("mouseToo", &ClickManager::mouseToo)
      .Field("onlyOver", &ClickManager::onlyOver)
      .Method("pointDownByEditor", &ClickManager::pointDownByEditor);
}

namespace Velmora {

namespace {

constexpr const char* kClickPanelTag = "ClickPanel";
constexpr const char* kClickClip = "Click";

}  // namespace

void ClickManager::Update() {
  // The first finger also works the mouse button, so the mouse is read only while no finger is down.
  if (mouseToo && engine::Input::touchCount() == 0) pointDownByEditor();
  else pointDownByTouch();
}

void ClickManager::pointDownByTouch() {
  if (engine::Input::touchCount() < 1) return;
  engine::Touch touch = engine::Input::GetTouch(0);
  if (touch.phase != engine::TouchPhase::Began) return;
  spawnAt(touch.position);
}

void ClickManager::pointDownByEditor() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  spawnAt(engine::Input::mousePosition().xy());
}

void ClickManager::spawnAt(engine::Vector2 screen) {
  if (onlyOver) {
    // Only the front entry counts: a picture outside onlyOver that covers it blocks the effect,
    // even if onlyOver is further down the list.
    std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(screen);
    if (!hits.empty() && hits.front().gameObject &&
        !hits.front().gameObject->transform()->IsChildOf(onlyOver->transform()))
      return;
  }
  engine::Camera* camera = uiCamera ? uiCamera.get() : engine::Camera::main();
  if (!camera) return;
  engine::Vector3 point = camera->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0));
  point.z = 0;
  testHit(point);
}

void ClickManager::testHit(engine::Vector3 point) {
  engine::RaycastHit2D hit = engine::Physics2D::Raycast(point.xy(), engine::Vector2(0, 0));
  Log::D("hit " + hit.ToString());
  // The hit is tested first because a miss has no collider to read the tag from.
  if (!hit || !hit.collider->CompareTag(kClickPanelTag)) return;
  if (!clickimg_obj) return;
  engine::GameObject* instance = engine::Instantiate(*clickimg_obj, clickPanel ? clickPanel->transform() : nullptr);
  instance->transform()->SetPosition(engine::Vector3(point.x, point.y, 0));
  instance->transform()->SetEulerAngles(engine::Vector3(0, 0, 0));
  clickimg = instance;
  if (auto* animation = instance->GetComponent<engine::Animation>()) animation->Play(kClickClip);
  // Started after Play because outClick checks isPlaying before its first wait; a copy not yet
  // playing would be destroyed at once.
  StartCoroutine(outClick(instance));
}

// The copy is looked up again after every wait, since it may have been destroyed meanwhile. A copy
// without an Animation goes at the first check. With a 0.25 s clip the checks fall at about 0,
// 0.1, 0.2 and 0.3 s, and the last one removes it.
engine::Coroutine ClickManager::outClick(engine::Ref<engine::GameObject> instance) {
  for (;;) {
    if (!instance) co_return;
    auto* animation = instance->GetComponent<engine::Animation>();
    if (!animation || !animation->isPlaying()) break;
    co_await engine::WaitForSeconds(0.1f);
  }
  engine::Destroy(instance.get());
}

}  // namespace Velmora
