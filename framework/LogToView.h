// The on-screen debug log panel: shows the progress store's log queue, re-rendered every frame.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// Missing wiring is tolerated: without a panel root or a text element (and without objects of the
/// fixed names "MenuLogView" and "TextViewLogOut") the operations do nothing.
class LogToView : public engine::Component {
 public:
  bool IsOutLogUI() const { return isOutLogUI; }
  /// Shows (true) or hides the panel's root.
  void SetIsOutLogUI(bool value);

  /// Adds `str` to the panel's own lines while it is on (the oldest dropped beyond iMaxCountLog) and
  /// shows them; while it is off, hides the panel. The next frame's re-render replaces these lines
  /// with the store's queue.
  void D(const std::string& str);
  /// Re-renders the store's queue (the button's click).
  void clickShowLog();

  void Awake() override;
  void Start() override;
  void Update() override;

  bool isOutLogUI = false;
  /// The panel's root; looked up by the name "MenuLogView" when not wired.
  engine::Ref<engine::GameObject> LogView;
  /// Looked up on the object named "TextViewLogOut" when not wired.
  engine::Ref<engine::Text> textUI;
  engine::Ref<engine::Button> button;
  int32_t iMaxCountLog = 100;
  std::deque<std::string> strLogs;

 private:
  /// Clears the text and writes every line of the store's queue, oldest first, each followed by "\n".
  void renderQueue();
};

}  // namespace Velmora
