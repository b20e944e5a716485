// The headless backend: virtual time of day, queued notices and key releases, input into engine::Input.
#include "engine/backend/HeadlessBackend.h"

#include "engine/Render.h"
#include "engine/Trace.h"

namespace engine {

Clock::time_point HeadlessBackend::DefaultStart() {
  // 2026-01-01 00:00:00 UTC is 1767225600 s after the epoch.
  return Clock::time_point(std::chrono::seconds(1767225600 + 10 * 3600));
}

HeadlessBackend::HeadlessBackend(Clock::time_point start) { Clock::UseVirtual(start); }

HeadlessBackend::~HeadlessBackend() { Clock::UseReal(); }

void HeadlessBackend::PollEvents(World& world) {
  // Lines that service threads trace during this frame carry its time.
  Trace::SetTime(world.time());
  std::vector<Notice> notices = std::move(notices_);
  notices_.clear();
  for (Notice n : notices) {
    switch (n) {
      case Notice::FocusLost: world.NotifyFocus(false); break;
      case Notice::FocusGained: world.NotifyFocus(true); break;
      case Notice::PauseOn: world.NotifyPause(true); break;
      case Notice::PauseOff: world.NotifyPause(false); break;
    }
  }
  for (size_t i = 0; i < releases_.size();) {
    if (world.frameCount() > releases_[i].afterFrame) {
      Input::FeedKey(releases_[i].key, false);
      releases_.erase(releases_.begin() + long(i));
    } else {
      ++i;
    }
  }
}

void HeadlessBackend::Render(World& /*world*/) {}

// Each press is a new finger id, so a finger lifted and put down again in one frame is two fingers to
// the input state rather than one that jumped.
void HeadlessBackend::PointerDown(Vector2 screen) {
  if (down_) PointerMove(screen);
  if (down_) return;
  down_ = true;
  position_ = screen;
  ++fingerSeq_;
  if (source_ == PointerSource::Mouse) Input::FeedMouseButton(0, true, screen);
  else Input::FeedPointerDown(fingerSeq_, screen);
}

void HeadlessBackend::PointerMove(Vector2 screen) {
  if (source_ == PointerSource::Mouse) {
    position_ = screen;
    Input::FeedMouseMove(screen);
  } else if (down_) {
    position_ = screen;
    Input::FeedPointerMove(fingerSeq_, screen);
  }
}

void HeadlessBackend::PointerUp(Vector2 screen) {
  if (!down_) return;
  if (screen != position_) PointerMove(screen);
  down_ = false;
  if (source_ == PointerSource::Mouse) Input::FeedMouseButton(0, false, screen);
  else Input::FeedPointerUp(fingerSeq_, screen);
}

void HeadlessBackend::PointerCancel() {
  if (!down_) return;
  down_ = false;
  if (source_ == PointerSource::Mouse) Input::FeedMouseButton(0, false, position_);
  else Input::FeedPointerCancel(fingerSeq_, position_);
}

void HeadlessBackend::PressKey(KeyCode key) {
  // A second press before the first was let go releases it first, as a finger must.
  for (size_t i = 0; i < releases_.size(); ++i)
    if (releases_[i].key == key) {
      Input::FeedKey(key, false);
      releases_.erase(releases_.begin() + long(i));
      break;
    }
  Input::FeedKey(key, true);
  // The down lands in the next frame; the up in the one after.
  int64_t next = World::Current().frameCount() + 1;
  releases_.push_back({key, next});
}

void HeadlessBackend::SetFocus(bool hasFocus) {
  notices_.push_back(hasFocus ? Notice::FocusGained : Notice::FocusLost);
}

void HeadlessBackend::SetPause(bool paused) {
  paused_ = paused;
  notices_.push_back(paused ? Notice::PauseOn : Notice::PauseOff);
}

void HeadlessBackend::SetScreenSize(int width, int height) {
  Viewport vp = FitViewport(width, height);
  Screen::SetSize(vp.width, vp.height);
  shotWidth_ = width;
  shotHeight_ = height;
}

bool HeadlessBackend::Screenshot(World& world, const std::string& file, std::string* error) {
  if (shotWidth_ > 0) return RenderToPng(world, shotWidth_, shotHeight_, file, error);
  return RenderToPng(world, Screen::width(), Screen::height(), file, error);
}

}  // namespace engine
