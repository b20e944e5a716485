// The windowed backend: SDL window and renderer, mouse, touch and keys into Input, mixer sound.
#include "engine/backend/SdlBackend.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Trace.h"
#include "engine/internal/SdlAudio.h"
#include "engine/render/SvgRaster.h"

namespace engine {

namespace {

// Letters, digits and F1 to F12 are mapped by offset, so both enumerations must keep each run
// consecutive: 'c' is SDLK_a + 2 and becomes KeyCode::A + 2. Other keys need a case of their own;
// one without a case becomes None, which handle() does not feed to Input.
KeyCode keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // the phone's back key
      return KeyCode::Escape;
    case SDLK_HOME:
    case SDLK_AC_HOME: return KeyCode::Home;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

// SDL numbers the buttons left 1, middle 2, right 3, while Input gets left 0, right 1, middle 2,
// so subtracting one would swap right and middle. Side buttons give -1 and are dropped by the
// caller.
int mouseButtonOf(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Owns the window, renderer, drawer and sound. PollEvents turns SDL events into Input calls and
// world notices, and Render draws what the world then shows. Positions pass through viewport_, so
// updateScreen has to run after each change of size before input is converted.
class SdlWindowBackend final : public SdlBackend {
 public:
  explicit SdlWindowBackend(SdlBackendOptions options) : options_(std::move(options)) {}

  // Also runs after an Open that stopped halfway, so each step checks that its part exists. The
  // drawer works on the renderer and must go before it, and the renderer before its window.
  ~SdlWindowBackend() override {
    drawer_.reset();
    if (audio_) {
      // The engine holds a plain pointer to the audio object, so it is taken back before the
      // object is destroyed.
      AudioBackend::Set(nullptr);
      audio_.reset();
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so this must match one successful SDL_InitSubSystem and no
    // failed one.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // The hints come first because SDL reads several of them while starting video or creating
  // textures. On false the object may be half built; its destructor releases what was made.
  bool Open(std::string* error) {
    // Touch makes no mouse events of its own here: fingers arrive once, as fingers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction is off too, or one click would reach Input both as a mouse button and
    // as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as the key SDLK_AC_BACK, which keyOf turns into Escape,
    // instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The game is laid out for a phone held upright.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(error, "no display");
    videoStarted_ = true;
    // SDL may return null here, and a std::string must not be built from null.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // These drivers start successfully without showing anything, so the missing display can only
    // be told by the driver's name.
    if (!options_.allowDummyDriver && (driver == "dummy" || driver == "offscreen")) {
      if (error) *error = "no display (SDL video driver " + driver + ")";
      return false;
    }
    if (!openWindow(options_.width, options_.height, error)) return false;

    audio_ = std::make_unique<SdlAudio>();
    // Sound is registered only once its device is open. Otherwise audio_ stays null, which
    // setPaused and the destructor check for.
    if (audio_->Open()) AudioBackend::Set(audio_.get());
    else audio_.reset();  // it has said once that the game runs silent
    return true;
  }

  void GraphicsLost() override {
    if (graphicsLost_) return;
    graphicsLost_ = true;
    Debug::Log("graphics context lost: drawing stops until it is back");
  }

  // Rebuilds in the order drawer, renderer, window, then openWindow. It can be called again after
  // a failure, since each step accepts a part that is already gone.
  void GraphicsRestored() override {
    int w = options_.width, h = options_.height;
    // Read before the old window is destroyed, so a window the player resized comes back at that
    // size rather than the starting one.
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    // Every texture, shader and buffer went with the old context; what holds them goes too.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // openWindow tests renderer_ for null to decide on the software fallback, and the destructor
    // would destroy a stale pointer a second time.
    renderer_ = nullptr;
    window_ = nullptr;
    std::string why;
    if (!openWindow(w, h, &why)) {
      Debug::LogError("graphics context back, but the window could not be made again: " + why);
      // graphicsLost_ stays set, so Render keeps returning early instead of using a missing
      // renderer.
      return;
    }
    graphicsLost_ = false;
    Debug::Log("graphics context back: window and renderer made again");
  }

  void PollEvents(World& world) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(world, e);
  }

  void Render(World& world) override {
    // A still frame is neither drawn nor presented: the window keeps showing it. A screenshot reads
    // the back buffer, which a present may have left undefined, so it draws the whole frame.
    if (graphicsLost_ || !drawer_) return;
    if (shotWanted_) drawer_->Invalidate();
    // The request for a screenshot is cleared only after a successful draw, so a frame that draws
    // nothing leaves it for the next one.
    if (!drawer_->Draw(world)) return;
    if (shotWanted_) {
      shotWanted_ = false;
      // Written aside and renamed, so whoever watches the folder never reads half a file.
      std::string file = nextShotName(), part = file + ".part", why;
      // With an error code, rename reports failure here instead of throwing out of the frame.
      std::error_code ec;
      if (drawer_->SavePng(part, &why)) {
        std::filesystem::rename(part, file, ec);
        if (ec) Debug::LogError("screenshot " + file + ": " + ec.message());
        else Debug::Log("screenshot written: " + file);
      } else {
        Debug::LogError(why);
      }
    }
    // Presenting comes last, because the screenshot above needs the back buffer while its content
    // is still defined.
    SDL_RenderPresent(renderer_);
  }

  bool quitRequested() const override { return quit_; }

  bool Screenshot(const std::string& file, std::string* error) override {
    if (!drawer_) return fail(error, "no renderer");
    return drawer_->SavePng(file, error);
  }

  // The inverse of toScreen. With a 480 × 720 window, a 960 × 1440 output and a viewport filling
  // it, screen (480, 1080) gives px 480 and py 1440 - 1080 = 360, then halves to window point
  // (240, 180).
  Vector2 WindowPoint(Vector2 screen) const override {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float px = screen.x + float(viewport_.x), py = float(viewport_.height) - screen.y + float(viewport_.y);
    return {px * float(ww) / float(std::max(ow, 1)), py * float(wh) / float(std::max(oh, 1))};
  }

 private:
  // Call it straight after the SDL call that failed, since a later one may replace the text of
  // SDL_GetError. It returns false so that callers can return its result directly.
  bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  }

  // Expects window_ and renderer_ to be null on entry. On failure it leaves what it made in the
  // members, for the destructor or the next GraphicsRestored to release.
  bool openWindow(int width, int height, std::string* error) {
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail(error, "no window");
    setIcon();
    const char* wanted = std::getenv("VELMORA_RENDERER");
    bool software = wanted && std::string(wanted) == "software";
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Reached with a null renderer_ both when software was asked for and when the accelerated one
    // could not be made.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail(error, "no renderer");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    Debug::Log(std::string("window renderer: ") + info.name +
               ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync"));
    drawer_ = std::make_unique<Renderer>(renderer_);
    // The system may grant another size than the one asked for, so Screen is set from the real
    // output before any input or drawing uses it.
    updateScreen();
    return true;
  }

  // Screen's size is the viewport's, so camera conversions and hit tests match what is drawn.
  // A missing or broken icon leaves the window without one: the game still plays.
  void setIcon() {
    if (options_.icon.empty()) return;
    static constexpr const char* svg[] = {".svg"};
    std::string file = Resources::FindFile(options_.icon, svg);
    std::vector<unsigned char> bytes;
    SDL_Surface* icon = nullptr;
    if (!file.empty() && Resources::ReadFile(file, bytes)) {
      std::string why;
      icon = render::RasteriseSvg(bytes.data(), bytes.size(), 128, 128, &why);
    }
    // A path that is not found, a file that cannot be read and an SVG that cannot be drawn all end
    // here with a null surface.
    if (!icon) {
      Debug::Log("window icon " + options_.icon + " is missing or cannot be drawn: the window has none");
      return;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface is freed at once.
    SDL_FreeSurface(icon);
  }

  // Uses output pixels, not window points: at double density a 480 × 720 window has a 960 × 1440
  // output. The lower bound of 1 keeps a zero size away from FitViewport.
  void updateScreen() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = FitViewport(std::max(w, 1), std::max(h, 1));
    Screen::SetSize(viewport_.width, viewport_.height);
  }

  /// Window coordinates (top-left origin, window points) to engine screen pixels (bottom-left, y up).
  Vector2 toScreen(float wx, float wy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float px = wx * float(ow) / float(std::max(ww, 1)), py = wy * float(oh) / float(std::max(wh, 1));
    // viewport_.y is counted from the top, so it is taken off before y is flipped. In the window
    // of WindowPoint's example, (240, 180) becomes px 480, py 360 and then screen (480, 1440 - 360
    // = 1080).
    return {px - float(viewport_.x), float(viewport_.height) - (py - float(viewport_.y))};
  }

  /// Touch positions come in 0..1 of the window.
  Vector2 fingerToScreen(float nx, float ny) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return toScreen(nx * float(ww), ny * float(wh));
  }

  // The world gives the first focus notice itself with its first frame; the window's own first
  // "focus gained" would repeat it.
  void setFocus(World& world, bool hasFocus) {
    if (hasFocus == hasFocus_) return;
    hasFocus_ = hasFocus;
    Trace::Write("app", hasFocus ? "focus gained" : "focus lost");
    world.NotifyFocus(hasFocus);
  }

  // Several events can report one change, such as hidden followed by minimised; the comparison
  // lets only the first through, so the world gets one notice per change.
  void setPaused(World& world, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Trace::Write("app", paused ? "pause" : "resume");
    if (audio_) paused ? audio_->PauseAll() : audio_->ResumeAll();
    world.NotifyPause(paused);
  }

  void handle(World& world, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      // A phone may end a game in the background without another word: the game takes its focus and
      // pause notices now (its progress is saved on them, and every set of the store is on disk).
      case SDL_APP_WILLENTERBACKGROUND:
        setFocus(world, false);
        setPaused(world, true);
        // Must follow the two notices, because the game saves its progress while handling them.
        Application::StorageWritten();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        // Coming back reverses the order of leaving: the pause is lifted first, then focus
        // returns.
        setPaused(world, false);
        setFocus(world, true);
        break;
      case SDL_APP_TERMINATING:
        setPaused(world, true);
        Application::StorageWritten();
        quit_ = true;
        break;
      case SDL_APP_LOWMEMORY:
        // Content is loaded again by path when next needed.
        Resources::ClearCache();
        Debug::Log("low memory: the content cache was emptied");
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(world, true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: setFocus(world, false); break;
          // A page in a hidden tab is hidden, not minimised, and may not hear of its focus.
          case SDL_WINDOWEVENT_HIDDEN:
            setFocus(world, false);
            setPaused(world, true);
            break;
          case SDL_WINDOWEVENT_SHOWN:
            setPaused(world, false);
            setFocus(world, true);
            break;
          case SDL_WINDOWEVENT_MINIMIZED: setPaused(world, true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: setPaused(world, false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Done before the redraw is requested, and before later events in the queue are
            // converted with the new viewport.
            updateScreen();
            if (drawer_) drawer_->Invalidate();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            // Still frames are not presented again, so uncovered parts of the window would stay
            // blank without a forced full draw.
            if (drawer_) drawer_->Invalidate();
            break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = mouseButtonOf(e.button.button);
        if (b >= 0)
          Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(float(e.button.x), float(e.button.y)));
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::FeedMouseMove(toScreen(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
          // A flipped wheel reports its values negated; -1 turns them back, so a preciseY of -2 is
          // fed as 2.
          float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          Input::FeedScroll({e.wheel.preciseX * dir, e.wheel.preciseY * dir});
        }
        break;
      case SDL_FINGERDOWN:
        Input::FeedPointerDown(int64_t(e.tfinger.fingerId), fingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        Input::FeedPointerMove(int64_t(e.tfinger.fingerId), fingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        Input::FeedPointerUp(int64_t(e.tfinger.fingerId), fingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key sends repeated downs; dropping them leaves Input one down and one up per
        // press.
        if (e.key.repeat) break;
        bool down = e.type == SDL_KEYDOWN;
        KeyCode k = keyOf(e.key.keysym.sym);
        // Only a flag, as the picture has to be taken in Render between drawing and presenting.
        // F12 still goes on to Input like other keys.
        if (k == KeyCode::F12 && down) shotWanted_ = true;
        if (k != KeyCode::None) Input::FeedKey(k, down);
        break;
      }
      default: break;
    }
  }

  // The counter keeps two shots within one second apart, as in velmora-20260101-100000-1.png and
  // velmora-20260101-100000-2.png. It grows with each name handed out, even if writing the file
  // then fails.
  std::string nextShotName() {
    std::string dir =
        options_.screenshotDir.empty() ? Application::persistentDataPath() + "/screenshots" : options_.screenshotDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::chrono::system_clock::to_time_t(Clock::Now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return dir + "/velmora-" + stamp + "-" + std::to_string(++shotCount_) + ".png";
  }

  SdlBackendOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> drawer_;
  std::unique_ptr<SdlAudio> audio_;
  // The game's part of the output in pixels, with x and y from the top left; both coordinate
  // conversions depend on it.
  Viewport viewport_;
  bool videoStarted_ = false;
  bool quit_ = false;
  bool paused_ = false;
  // The last focus state told to the world.
  bool hasFocus_ = true;
  bool shotWanted_ = false;
  bool graphicsLost_ = false;
  int shotCount_ = 0;
};

}  // namespace

std::unique_ptr<SdlBackend> CreateSdlBackend(const SdlBackendOptions& options, std::string* error) {
  auto backend = std::make_unique<SdlWindowBackend>(options);
  // Returning null destroys the half-opened backend, and its destructor closes whatever Open had
  // started.
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace engine
