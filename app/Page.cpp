// The page's side of the game: IndexedDB sync after each committed write (and the language switch's
// copy for the loading screen), the viewport and safe area from the browser, the frame loop driven by
// requestAnimationFrame, and the test hooks.
#include "app/Page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Mask.h"
#include "engine/Math.h"
#include "engine/Prefs.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/backend/SdlBackend.h"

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

void frame() {
  double start = emscripten_get_now();
  if (g_step && !g_step()) {
    g_step = nullptr;
    emscripten_cancel_main_loop();
  }
  if (g_prefsWritten) {
    g_prefsWritten = false;
    copyLanguage();
  }
  g_frameMs[g_frames++ % 120] = emscripten_get_now() - start;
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
  // The notch and rounded corners, where the browser knows them (env(safe-area-inset-*)), as screen
  // pixels from the bottom left of the game's viewport.
  double top = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("top") : 0; });
  double bottom = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("bottom") : 0; });
  double left = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("left") : 0; });
  double right = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("right") : 0; });
  if (top > 0 || bottom > 0 || left > 0 || right > 0) {
    engine::Vector2 topLeft = window.WindowPoint({0, float(engine::Screen::height())});
    engine::Vector2 bottomRight = window.WindowPoint({float(engine::Screen::width()), 0});
    float perCss = float(engine::Screen::width()) / std::max(1.0f, bottomRight.x - topLeft.x);
    float x0 = std::max(0.0f, float(left) - topLeft.x) * perCss;
    float x1 = std::max(0.0f, float(right) - (EM_ASM_INT({ return window.innerWidth; }) - bottomRight.x)) * perCss;
    float y0 = std::max(0.0f, float(bottom) - (EM_ASM_INT({ return window.innerHeight; }) - bottomRight.y)) * perCss;
    float y1 = std::max(0.0f, float(top) - topLeft.y) * perCss;
    engine::Screen::SetSafeArea(
        {x0, y0, float(engine::Screen::width()) - x0 - x1, float(engine::Screen::height()) - y0 - y1});
  }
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
