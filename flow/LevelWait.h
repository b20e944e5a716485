// A level whose files are still on their way: in the page the later levels' files arrive in the
// background after the first screen (engine::ContentPacks). The loader asks here first; a level not
// there yet gets a progress over the main screen, and its load comes back when the files are in.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

class LevelManger;

/// The progress panel ("Prefabs/LevelWait", under the loader's screen canvas): "bar" (a filled Image),
/// "label" (its Text: "level.loading" with the percentage, "level.loadFailed" while a failed fetch
/// waits to be tried again). Made and removed by Ready.
class LevelWait : public engine::Component {
 public:
  static constexpr const char* kLoadingKey = "level.loading";
  static constexpr const char* kFailedKey = "level.loadFailed";
  /// Seconds between a failed fetch and the next try.
  static constexpr float kRetrySeconds = 3.0f;

  /// True when the level at `path` can be loaded now; its successor's files (`nextPath`) are then
  /// fetched ahead, and the rest behind them. Otherwise its files are fetched first, the progress
  /// shows, and `loader.loadNextLevel()` runs again once they are here; false.
  static bool Ready(LevelManger& loader, const std::string& path, const std::string& nextPath);

  engine::Ref<engine::Image> bar;
  engine::Ref<engine::Text> label;

  void Update() override;
  /// Shown now: the fraction of the files in (0..1), or -1 after a failure.
  float shown() const { return shown_; }

 private:
  engine::Ref<LevelManger> loader_;
  std::string path_;
  float shown_ = 0;
  float retryAt_ = -1;
};

}  // namespace Velmora
