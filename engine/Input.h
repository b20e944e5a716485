// Input state for the frame: keys, mouse buttons and position, touches, axes; fed by the backends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

enum class KeyCode {
  None,
  Escape,  // the phone's back key arrives as Escape
  Home,
  Menu,
  Space,
  Return,
  Backspace,
  Tab,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger this frame. `fingerId` is the lowest number free when the finger went down (the first
/// finger is 0) and stays with it until it lifts.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  /// Movement since the previous frame, in pixels.
  Vector2 deltaPosition;
  /// Where the finger went down.
  Vector2 rawPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

enum class PointerSource { Touch, Mouse };

/// One raw pointer change of this frame, in arrival order, for the event system. Mouse and touch are
/// one stream: pointer 0 is the mouse (left button) or the first finger.
struct PointerInput {
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Move;
  int pointerId = 0;
  Vector2 position;
  PointerSource source = PointerSource::Touch;
};

/// Unity-style static queries over the current world's input state. Down/Up flags are true for
/// exactly one frame: the frame whose input stage took the change from the queue. Screen positions
/// are pixels from the bottom-left, y up. Main thread only.
class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  /// Buttons 0 (left), 1 (right), 2 (middle). The first finger also works button 0 and the mouse
  /// position, as a phone build expects of mouse-reading code.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// z is always 0.
  static Vector3 mousePosition();
  /// Wheel movement this frame (y: away from the user is positive).
  static Vector2 mouseScrollDelta();

  static int touchCount();
  /// Throws std::out_of_range for an index not below touchCount().
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static bool touchSupported() { return true; }
  /// Off: only the first finger counts; other fingers are left out of touches and pointer events
  /// until they lift. On by default.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  /// "Mouse X", "Mouse Y": pointer movement this frame × 0.1 per pixel; "Mouse ScrollWheel": wheel
  /// steps × 0.1; "Horizontal", "Vertical": arrow keys and A/D, W/S as -1, 0, 1. Throws
  /// std::invalid_argument for any other name, as a misspelt axis should not read as zero.
  static float GetAxis(const std::string& axis);
  static float GetAxisRaw(const std::string& axis) { return GetAxis(axis); }

  // Feeding, by the backends (SDL events, the headless script) and tests. Changes queue up and take
  // effect in the next input stage of the current world, in order; a down and an up in the same frame
  // are both seen (the event system taps, GetMouseButtonDown and GetMouseButtonUp are both true).
  /// A finger (`rawId`: any number that names it while it is down, e.g. SDL's finger id).
  static void FeedPointerDown(int64_t rawId, Vector2 screen);
  static void FeedPointerMove(int64_t rawId, Vector2 screen);
  static void FeedPointerUp(int64_t rawId, Vector2 screen);
  /// A system gesture took the finger: no click, no drop.
  static void FeedPointerCancel(int64_t rawId, Vector2 screen);
  /// Mouse button 0..2 at `screen`. Only the left button drives pointer events.
  static void FeedMouseButton(int button, bool down, Vector2 screen);
  /// Mouse motion, with or without buttons held (the mouse hovers; a finger does not).
  static void FeedMouseMove(Vector2 screen);
  static void FeedScroll(Vector2 delta);
  static void FeedKey(KeyCode key, bool down);

  /// This frame's pointer changes, in order (the event system reads them in the pointer stage).
  static const std::vector<PointerInput>& framePointerEvents();
};

/// The per-world input state behind Input; stepped in FrameStage::Input. Created by the first feed
/// (which also creates the event system), so a world without input costs nothing.
class InputService : public WorldService {
 public:
  explicit InputService(World& world);
  void Step(FrameStage stage, float dt) override;

  struct Raw {
    enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, MouseButton, MouseMove, Scroll, Key };
    Kind kind;
    int64_t id = 0;
    int button = 0;
    bool down = false;
    Vector2 position;
    KeyCode key = KeyCode::None;
  };
  void Queue(const Raw& raw) { queue_.push_back(raw); }

  // State read by Input.
  bool key[int(KeyCode::Count)] = {};
  bool keyDown[int(KeyCode::Count)] = {};
  bool keyUp[int(KeyCode::Count)] = {};
  bool mouse[3] = {};
  bool mouseDown[3] = {};
  bool mouseUp[3] = {};
  Vector2 mousePos;
  Vector2 mouseDelta;
  Vector2 scroll;
  bool multiTouch = true;
  std::vector<Touch> touchList;
  std::vector<PointerInput> pointerEvents;

 private:
  struct Finger {
    int64_t rawId;
    int fingerId;
    Vector2 position, lastFramePosition, downPosition;
    bool began = false, moved = false, ended = false, canceled = false;
    bool endShown = false;  // its Ended phase has been reported; dropped next frame
    bool reported = true;   // false: left out while multi-touch is off
  };
  void apply(const Raw& raw);
  Finger* finger(int64_t rawId);
  int freeFingerId() const;
  std::vector<Raw> queue_;
  std::vector<Finger> fingers_;
  // The finger that works mouse button 0 and the mouse position.
  bool mouseFinger_ = false;
  int64_t mouseFingerRaw_ = 0;
};

}  // namespace engine
