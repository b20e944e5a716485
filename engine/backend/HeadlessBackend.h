// The headless backend: no window, a virtual clock, pointer and key input fed by a script or a test.
#pragma once
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

/// Runs the game with nothing attached: frames are stepped by the caller (1/60 s each), the time of day
/// is virtual and starts at a fixed date, and input comes from PointerDown/Move/Up and PressKey.
/// Everything fed between two frames takes effect in the next frame's input stage, in order.
/// Main thread only.
class HeadlessBackend : public Backend {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  /// 2026-01-01 10:00:00 (the virtual clock reads as UTC, so logs match on every machine).
  static Clock::time_point DefaultStart();

  /// Switches the engine's clock to virtual time from `start`; the world's frames advance it.
  explicit HeadlessBackend(Clock::time_point start = DefaultStart());
  /// Puts the clock back on real time.
  ~HeadlessBackend() override;

  void PollEvents(World& world) override;
  /// Nothing is drawn per frame; Screenshot draws on demand.
  void Render(World& world) override;

  /// Screen positions are pixels from the bottom-left, y up (engine::Screen). One pointer at a time,
  /// as a finger (default) or as the mouse's left button. Down while already down moves it there
  /// first; up while up is ignored. A finger moving while up is ignored (fingers do not hover).
  void PointerDown(Vector2 screen);
  void PointerMove(Vector2 screen);
  void PointerUp(Vector2 screen);
  /// A system gesture takes the pointer: no click, no drop.
  void PointerCancel();
  bool pointerIsDown() const { return down_; }
  Vector2 pointerPosition() const { return position_; }
  /// Mouse: hovers while up (enter/exit without a press), as on a desktop. Touch: as on the phone.
  void SetPointerSource(PointerSource source) { source_ = source; }
  PointerSource pointerSource() const { return source_; }

  /// Key down now, up one frame later: GetKeyDown is true in exactly one frame.
  void PressKey(KeyCode key);
  /// Delivered to every active component in the next frame's first step.
  void SetFocus(bool hasFocus);
  void SetPause(bool paused);
  bool paused() const { return paused_; }

  /// Plays on a screen of width × height pixels, as a phone or tablet of that shape would: the engine's
  /// Screen becomes the part the game is drawn in (the whole of it, or the design's shape centred
  /// between bars when it is wider than the design), and screenshots are of the whole size.
  void SetScreenSize(int width, int height);

  /// Draws the world in software at the screen size and writes a PNG. False, with `error` set to a
  /// line naming the file, when it cannot.
  bool Screenshot(World& world, const std::string& file, std::string* error = nullptr);

 private:
  struct KeyRelease {
    KeyCode key;
    int64_t afterFrame;
  };
  enum class Notice { FocusLost, FocusGained, PauseOn, PauseOff };
  std::vector<KeyRelease> releases_;
  std::vector<Notice> notices_;
  PointerSource source_ = PointerSource::Touch;
  bool down_ = false;
  bool paused_ = false;
  Vector2 position_;
  int64_t fingerSeq_ = 0;
  int shotWidth_ = 0, shotHeight_ = 0;  // 0: the engine Screen's size
};

}  // namespace engine
