// The page's side of the game: IndexedDB sync after each committed write (and the language switch's
// copy for the loading screen), the viewport and safe area from the browser, the frame loop driven by requestAnimationFrame, the phone's lifecycle (a hidden tab,
// a lost graphics context, the back gesture, another tab playing: web/phone.js holds the browser's
// half), the page's texts in the game's language, and the test hooks.
#include "app/Page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Mask.h"
#include "engine/Math.h"
#include "engine/Prefs.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/backend/SdlBackend.h"
#include "framework/StringTable.h"

namespace page {

namespace {

engine::World* g_world = nullptr;
engine::SdlBackend* g_window = nullptr;
std::function<bool()> g_step;
std::string g_reply;
// What the last frames cost in the page (the step alone, not the browser's compositing), for the figures.
double g_frameMs[120] = {};
long long g_frames = 0;

// Set by each committed write (and for the first frame): the language switch may have changed.
bool g_prefsWritten = true;
std::string g_languageCopied = "?";

// The loading screen is drawn before any of the game's files arrive, so it cannot read the
// preference store: it reads the language switch from a copy in localStorage, kept here.
void copyLanguage() {
  std::string language = engine::Prefs::GetString("language", "");
  if (language == g_languageCopied) return;
  g_languageCopied = language;
  EM_ASM(
      {
        try {
          if ($0) localStorage.setItem("velmora.language", UTF8ToString($0));
          else localStorage.removeItem("velmora.language");
        } catch (e) {
        }
      },
      language.empty() ? nullptr : language.c_str());
}

int g_textGeneration = -1;
int g_screenWidth = 0, g_screenHeight = 0;
bool g_graphicsBack = false;

void registerCallbacks();
std::string jsonString(const std::string& text);

// The page's lines in the game's language, and <html lang>: again after every language switch.
void pushTexts() {
  using Velmora::StringTable;
  g_textGeneration = StringTable::Generation();
  std::string json = "{";
  for (const std::string& key : StringTable::Keys(StringTable::kChinese)) {
    if (key.rfind("page.", 0) != 0) continue;
    if (json.size() > 1) json += ',';
    json += jsonString(key) + ":" + jsonString(StringTable::Get(key));
  }
  json += "}";
  EM_ASM({ Module.velmoraSetTexts&& Module.velmoraSetTexts(UTF8ToString($0), UTF8ToString($1)); },
         StringTable::Language().c_str(), json.c_str());
}

// The notch and rounded corners, where the browser knows them (env(safe-area-inset-*)), as screen
// pixels from the bottom left of the game's viewport; read again whenever the viewport changes shape.
void updateSafeArea() {
  g_screenWidth = engine::Screen::width();
  g_screenHeight = engine::Screen::height();
  double top = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("top") : 0; });
  double bottom = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("bottom") : 0; });
  double left = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("left") : 0; });
  double right = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("right") : 0; });
  if (top <= 0 && bottom <= 0 && left <= 0 && right <= 0) {
    engine::Screen::ResetSafeArea();
    return;
  }
  engine::Vector2 topLeft = g_window->WindowPoint({0, float(engine::Screen::height())});
  engine::Vector2 bottomRight = g_window->WindowPoint({float(engine::Screen::width()), 0});
  float perCss = float(engine::Screen::width()) / std::max(1.0f, bottomRight.x - topLeft.x);
  float x0 = std::max(0.0f, float(left) - topLeft.x) * perCss;
  float x1 = std::max(0.0f, float(right) - (EM_ASM_INT({ return window.innerWidth; }) - bottomRight.x)) * perCss;
  float y0 = std::max(0.0f, float(bottom) - (EM_ASM_INT({ return window.innerHeight; }) - bottomRight.y)) * perCss;
  float y1 = std::max(0.0f, float(top) - topLeft.y) * perCss;
  engine::Screen::SetSafeArea(
      {x0, y0, float(engine::Screen::width()) - x0 - x1, float(engine::Screen::height()) - y0 - y1});
}

// Another tab took the game over (web/phone.js): this one stops where it is, silent, and says so.
bool lostToAnotherTab() {
  if (!EM_ASM_INT({ return Module.velmoraTab == "lost" ? 1 : 0; })) return false;
  engine::Debug::Log("the game was taken over by another tab: this one stops");
  EM_ASM({
    const ac = Module.SDL2 && Module.SDL2.audioContext;
    if (ac) ac.suspend();
    Module.velmoraShowElsewhere&& Module.velmoraShowElsewhere();
  });
  return true;
}

void frame() {
  double start = emscripten_get_now();
  if (g_graphicsBack && g_world && g_window) {
    g_graphicsBack = false;
    g_window->GraphicsRestored();
    // Making the window again took SDL's handlers off the canvas and the document, and ours with them.
    registerCallbacks();
  }
  // A back gesture since the last frame is the back key, pressed for this frame.
  const int backs = EM_ASM_INT({
    const n = Module.velmoraBacks | 0;
    Module.velmoraBacks = 0;
    return n;
  });
  if (backs > 0) engine::Input::FeedKey(engine::KeyCode::Escape, true);
  if (g_step && lostToAnotherTab()) {
    g_step = nullptr;
    emscripten_cancel_main_loop();
  } else if (g_step && !g_step()) {
    g_step = nullptr;
    emscripten_cancel_main_loop();
    if (engine::Application::isQuitting()) EM_ASM({ Module.velmoraLeave&& Module.velmoraLeave(); });
  }
  if (backs > 0) engine::Input::FeedKey(engine::KeyCode::Escape, false);
  if (g_prefsWritten) {
    g_prefsWritten = false;
    copyLanguage();
  }
  if (Velmora::StringTable::Generation() != g_textGeneration) pushTexts();
  if (g_window && (engine::Screen::width() != g_screenWidth || engine::Screen::height() != g_screenHeight))
    updateSafeArea();
  g_frameMs[g_frames++ % 120] = emscripten_get_now() - start;
}

// A tab hidden or shown. SDL's own listener came first and queued its hidden or shown notice, but a
// hidden page runs no frames to read it: it is read now, so the game pauses (its pause line, its
// foreground time reported, the mixer paused) as the tab goes. The sound device itself stops too: a
// suspended AudioContext makes no blocks at all.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  // A tab whose game was taken over has stopped: no notices reach that game any more.
  const bool stopped = EM_ASM_INT({ return Module.velmoraTab == "lost" ? 1 : 0; });
  if (g_world && g_window && !stopped) g_window->PollEvents(*g_world);
  EM_ASM(
      {
        const ac = Module.SDL2 && Module.SDL2.audioContext;
        if (!ac) return;
        if ($0) ac.suspend();
        else if (Module.velmoraTab != "lost") ac.resume();
      },
      event->hidden);
  return EM_FALSE;
}

// Returning true keeps the browser's default (no restore) from happening: the context comes back.
EM_BOOL onContextLost(int, const void*, void*) {
  if (g_window) g_window->GraphicsLost();
  return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
  g_graphicsBack = true;
  return EM_FALSE;
}

void registerCallbacks() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string jsonPoint(engine::Vector2 p) {
  return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
}

// The rectangle of a UI object in window points, as ",\"rect\":{...}", or "" for a plain transform.
std::string jsonRect(engine::GameObject* go) {
  using namespace engine;
  RectTransform* rt = go->rectTransform();
  Canvas* canvas = go->GetComponentInParent<Canvas>();
  if (!rt || !canvas) return "";
  Canvas* root = canvas->rootCanvas() ? canvas->rootCanvas() : canvas;
  Camera* camera = root->camera() ? root->camera() : Camera::main();
  if (!camera) return "";
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  Vector3 a = camera->WorldToScreenPoint(corners[0]), b = camera->WorldToScreenPoint(corners[2]);
  Vector2 p = g_window->WindowPoint({a.x, a.y}), q = g_window->WindowPoint({b.x, b.y});
  return ",\"rect\":{\"left\":" + std::to_string(std::min(p.x, q.x)) +
         ",\"top\":" + std::to_string(std::min(p.y, q.y)) + ",\"right\":" + std::to_string(std::max(p.x, q.x)) +
         ",\"bottom\":" + std::to_string(std::max(p.y, q.y)) + "}";
}

}  // namespace

std::string DataDir() { return "/data"; }

void ViewportSize(int& width, int& height) {
  width = EM_ASM_INT({ return Math.max(1, Math.round(window.innerWidth)); });
  height = EM_ASM_INT({ return Math.max(1, Math.round(window.innerHeight)); });
}

void Attach(engine::World& world, engine::SdlBackend& window) {
  g_world = &world;
  g_window = &window;
  engine::Application::SetStorageWrittenHook([] {
    g_prefsWritten = true;
    EM_ASM({ Module.velmoraSync&& Module.velmoraSync(); });
  });
  updateSafeArea();
  registerCallbacks();
  EM_ASM({ Module.velmoraTrapBack&& Module.velmoraTrapBack(); });
}

bool OpenElsewhere() {
  if (!EM_ASM_INT({ return Module.velmoraTab == "elsewhere" ? 1 : 0; })) return false;
  // The game does not start here; its words do, in the language it would play in (the one chosen in
  // its settings, else the phone's). Nothing is written: the playing tab owns the storage.
  const std::string chosen = engine::Prefs::GetString("language");
  Velmora::StringTable::SetLanguage(chosen.empty() ? Velmora::StringTable::SystemLanguage() : chosen);
  pushTexts();
  engine::Debug::Log("the game plays in another tab: this one waits");
  return true;
}

void RunFrames(std::function<bool()> step) {
  g_step = std::move(step);
  // 0: at the browser's own rate (requestAnimationFrame); the stack is not unwound.
  emscripten_set_main_loop(frame, 0, 0);
}

}  // namespace page

// The browser tests' view of the game: what an object shows and where a finger lands on it. Each
// returns JSON text that lives until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* velmora_page_query(const char* path) {
  using namespace engine;
  page::g_reply = "{\"active\":false}";
  if (!page::g_world) return page::g_reply.c_str();
  try {
    GameObject* go = ScriptRunner::FindObjectIn(*page::g_world, path);
    std::string reply = "{\"active\":true";
    if (auto* text = go->GetComponent<Text>()) reply += ",\"text\":" + page::jsonString(text->text);
    reply += ",\"children\":[";
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      GameObject* child = t->GetChild(i)->gameObject();
      if (child->IsDestroyPending()) continue;
      if (reply.back() != '[') reply += ',';
      reply += page::jsonString(child->name());
    }
    reply += "]";
    try {
      Vector2 at = page::g_window->WindowPoint(ScriptRunner::ObjectScreenPointIn(*page::g_world, path));
      reply += ",\"point\":" + page::jsonPoint(at);
    } catch (const std::exception&) {
      // Not on screen: no point to touch.
    }
    reply += page::jsonRect(go);
    page::g_reply = reply + "}";
  } catch (const std::exception& e) {
    page::g_reply = "{\"active\":false,\"why\":" + page::jsonString(e.what()) + "}";
  }
  return page::g_reply.c_str();
}

/// A point of the 640 × 960 design screen (origin top left), as solutions give them, where the UI
/// camera shows it now.
EMSCRIPTEN_KEEPALIVE const char* velmora_page_design_point(double x, double y) {
  using namespace engine;
  page::g_reply = "{}";
  if (!page::g_world) return page::g_reply.c_str();
  Camera* camera = Camera::Find("UI Camera");
  Vector2 screen = camera ? ScriptRunner::FromDesignPoint({float(x), float(y)}, *camera, {640, 960})
                          : ScriptRunner::FromTopLeft({float(x), float(y)});
  page::g_reply = page::jsonPoint(page::g_window->WindowPoint(screen));
  return page::g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE double velmora_page_time() { return page::g_world ? page::g_world->time() : -1; }

/// The mean cost in milliseconds of the last `count` frames (at most 120).
EMSCRIPTEN_KEEPALIVE double velmora_page_frame_ms(int count) {
  long long n = std::min<long long>(std::min(count, 120), page::g_frames);
  double sum = 0;
  for (long long i = 0; i < n; ++i) sum += page::g_frameMs[(page::g_frames - 1 - i) % 120];
  return n > 0 ? sum / double(n) : -1;
}

/// Every shown text that does not fit its box as the page lays it out (its font files and its line
/// breaking): a JSON list of {path, text, measured, cutWord, width, height, box: [w, h]}. A text in a
/// masked parent (a document that scrolls) counts by its width alone.
EMSCRIPTEN_KEEPALIVE const char* velmora_page_overflowing_texts() {
  using namespace engine;
  page::g_reply = "[";
  if (!page::g_world) return (page::g_reply += "]").c_str();
  for (Text* text : GameObject::FindObjectsOfType<Text>(*page::g_world)) {
    RectTransform* rt = text->gameObject()->rectTransform();
    if (!rt || text->text.empty() || !text->enabled()) continue;
    const Rect box = rt->rect();
    const TextMetrics m = text->Measure(box.width);
    Transform* parent = text->transform()->parent();
    const bool scrolls = parent && parent->gameObject()->GetComponent<Mask>() != nullptr;
    if (m.measured && !m.cutWord && m.width <= box.width + 0.5f && (scrolls || m.height <= box.height + 0.5f)) continue;
    if (page::g_reply.back() != '[') page::g_reply += ',';
    page::g_reply += "{\"path\":" + page::jsonString(text->transform()->Path()) +
                     ",\"text\":" + page::jsonString(text->text) + ",\"measured\":" + (m.measured ? "true" : "false") +
                     ",\"cutWord\":" + (m.cutWord ? "true" : "false") + ",\"width\":" + std::to_string(m.width) +
                     ",\"height\":" + std::to_string(m.height) + ",\"box\":[" + std::to_string(box.width) + "," +
                     std::to_string(box.height) + "]}";
  }
  page::g_reply += "]";
  return page::g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE double velmora_page_frames() { return page::g_world ? double(page::g_world->frameCount()) : -1; }

}  // extern "C"
