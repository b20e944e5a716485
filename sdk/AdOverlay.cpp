// The stand-in's advert drawn with the engine's own UI objects.
#include "sdk/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "sdk/AdNetwork.h"

namespace sdk {

namespace {

// Above anything the game's canvases use.
constexpr int kOverlayOrder = 30000;

// One source shared by all overlays, empty until SetTextSource fills it. As a function-local
// static it is built on first use, so it is ready even for a call made during static
// initialisation. There is no lock around it.
AdOverlay::TextSource& textSource() {
  static AdOverlay::TextSource source;
  return source;
}

// A text set only when it changed: the same text again would still be a new layout key to look up.
void setText(engine::Text* text, const std::string& value) {
  if (text && text->text != value) text->text = value;
}

engine::GameObject* makeCanvas(const char* name, int order) {
  engine::GameObject* root = engine::GameObject::Create(name, nullptr, true);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->cameraName = "UI Camera";
  canvas->sortingOrder = order;
  engine::DontDestroyOnLoad(root);
  return root;
}

// Equal anchors pin the rect to a point and `size` is its real size; anchors apart stretch it with
// the parent and `size` is added to that. The backdrop's {0, 0} to {1, 1} with size 0 thus covers
// the whole canvas.
engine::RectTransform* place(engine::GameObject* go, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 pos, engine::Vector2 size) {
  engine::RectTransform* rt = go->rectTransform();
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return rt;
}

engine::Text* addText(engine::Transform* parent, const char* name, int size, engine::Vector2 pos, engine::Vector2 box) {
  engine::GameObject* go = engine::GameObject::Create(name, parent, true);
  place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
  auto* t = go->AddComponent<engine::Text>();
  t->fontSize = size;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color(1, 1, 1, 1);
  return t;
}

}  // namespace

void AdOverlay::SetTextSource(TextSource source) { textSource() = std::move(source); }

std::string AdOverlay::Text(const std::string& key, const std::string& arg) {
  // Without a source the key itself is the text; it holds no "{0}", so the countdown number is
  // then not shown there.
  std::string text = textSource() ? textSource()(key) : key;
  // Only the first "{0}" is replaced: "Reward in {0} s" with "12" becomes "Reward in 12 s".
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

engine::GameObject* AdOverlay::ShowFullScreen(std::weak_ptr<AdNetwork> network, uint64_t token, bool rewarded,
                                              double seconds) {
  engine::GameObject* root = makeCanvas("AdOverlay", kOverlayOrder);
  engine::Transform* t = root->transform();

  engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", t, true);
  place(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  backdrop->AddComponent<engine::Image>()->color = engine::Color(0.07f, 0.08f, 0.12f, 0.97f);

  engine::GameObject* card = engine::GameObject::Create("Card", t, true);
  // Centred 40 above the middle, the card reaches from -220 to 300, so the title at 200, the note
  // at 140 and the countdown at -60 all lie over it.
  place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {520, 520});
  auto* cardImage = card->AddComponent<engine::Image>();
  cardImage->color = rewarded ? engine::Color(0.93f, 0.55f, 0.18f, 1) : engine::Color(0.25f, 0.55f, 0.85f, 1);
  // Leaves pointer hits to the backdrop, which fills the canvas.
  cardImage->raycastTarget = false;

  auto* overlay = root->AddComponent<AdOverlay>();
  overlay->title_ = addText(t, "Title", 40, {0, 200}, {560, 60});
  overlay->note_ = addText(t, "Note", 26, {0, 140}, {560, 40});
  // Held weakly, so an open advert does not keep the network alive; Close checks whether it still
  // exists.
  overlay->network_ = std::move(network);
  overlay->token_ = token;
  overlay->rewarded_ = rewarded;
  overlay->remaining_ = float(seconds);
  overlay->countdown_ = addText(t, "Countdown", 34, {0, -60}, {560, 60});

  engine::GameObject* close = engine::GameObject::Create("BtnClose", t, true);
  // Hangs from the top right corner, its position counted 90 to the left and 70 down from there.
  place(close, {1, 1}, {1, 1}, {-90, -70}, {140, 64});
  close->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.6f);
  auto* button = close->AddComponent<engine::Button>();
  // The listener captures a Ref and tests it before the call, rather than relying on a raw pointer
  // to the overlay.
  engine::Ref<AdOverlay> self(overlay);
  button->onClick.AddListener([self] {
    if (self) self->Close();
  });
  overlay->closeButton_ = button;
  overlay->closeLabel_ = addText(close->transform(), "Label", 28, {0, 0}, {140, 64});
  // Fills the texts and sets the button's state before the first Update; it has to come after the
  // fields above are set, since it reads them.
  overlay->refresh();
  return root;
}

engine::GameObject* AdOverlay::ShowBanner(bool bottom) {
  // One below the full-screen advert, which therefore covers the banner.
  engine::GameObject* root = makeCanvas("AdBanner", kOverlayOrder - 1);
  engine::GameObject* strip = engine::GameObject::Create("Strip", root->transform(), true);
  const float y = bottom ? 0.0f : 1.0f;
  engine::RectTransform* rt = place(strip, {0, y}, {1, y}, {0, 0}, {0, 150});
  // Pivot and anchors share one edge, so the 150 units of height grow into the screen; a centred
  // pivot would push half of them past the edge.
  rt->SetPivot({0.5f, y});
  auto* image = strip->AddComponent<engine::Image>();
  image->color = engine::Color(0.15f, 0.15f, 0.18f, 0.92f);
  auto* overlay = root->AddComponent<AdOverlay>();
  // Set before refresh, which branches on it: a banner has no note, countdown or close button.
  overlay->banner_ = true;
  overlay->bannerAtBottom_ = bottom;
  overlay->title_ = addText(strip->transform(), "Label", 30, {0, 0}, {600, 150});
  overlay->refresh();
  return root;
}

void AdOverlay::Update() {
  // Clamped so the countdown ends at exactly 0: with 0.01 left and a frame of 0.016 it becomes 0,
  // not negative.
  if (remaining_ > 0) remaining_ = std::max(0.0f, remaining_ - engine::Time::deltaTime());
  refresh();
}

void AdOverlay::refresh() {
  if (banner_) {
    setText(title_.get(), Text("ad.banner"));
    if (bannerAtBottom_) keepAboveHomeIndicator();
    return;
  }
  setText(title_.get(), Text(rewarded_ ? "ad.video" : "ad.interstitial"));
  setText(note_.get(), Text("ad.note"));
  // Rounded up, so 4.2 shows 5 and 0.1 still shows 1. It reaches 0 only when remaining_ does,
  // which keeps the button below in step with the test in Close.
  const int secs = int(std::ceil(remaining_));
  const std::string count = std::to_string(secs);
  if (secs > 0) setText(countdown_.get(), rewarded_ ? Text("ad.rewardIn", count) : Text("ad.seconds", count));
  else setText(countdown_.get(), rewarded_ ? Text("ad.rewarded") : "");
  // A rewarded video offers to skip while it counts; an interstitial's button shows the seconds
  // left and stays disabled until they are over.
  setText(closeLabel_.get(), secs > 0 ? (rewarded_ ? Text("ad.skip") : count) : Text("ad.close"));
  if (closeButton_) closeButton_->interactable = rewarded_ || secs <= 0;
}

void AdOverlay::keepAboveHomeIndicator() {
  // As the game's bottom bar does, so the strip stays over the space the bar keeps for it.
  engine::RectTransform* strip = title_ ? title_->transform()->parent()->gameObject()->rectTransform() : nullptr;
  const auto* canvas = gameObject()->rectTransform();
  const int height = engine::Screen::height();
  // The height is a divisor below, so a screen of height 0 is passed over until a later frame.
  if (!strip || !canvas || height <= 0) return;
  // Turns screen pixels into canvas units: an inset of 100 on a screen 2000 high with a canvas
  // 1000 high gives 50.
  const float inset = std::max(0.0f, engine::Screen::safeArea().y) * canvas->rect().height / float(height);
  if (strip->anchoredPosition().y != inset) strip->SetAnchoredPosition({0, inset});
}

void AdOverlay::Close() {
  // Repeats the button's rule for callers that do not come through the button.
  if (!rewarded_ && remaining_ > 0) return;
  // The flag says whether the countdown ran out: a 15 second video closed with 6 left reports
  // false. The overlay stays up here; taking it down is left to the network.
  if (auto n = network_.lock()) n->OverlayClosed(token_, remaining_ <= 0);
}

}  // namespace sdk
