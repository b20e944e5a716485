// The on-screen debug log panel.
#include "framework/LogToView.h"

#include "data/DataManager.h"

namespace Velmora {

// Two sources feed one text element: D keeps its own bounded list of lines, while Update and the
// button write the DataManager queue over whatever is there. isOutLogUI governs D and the root's
// visibility; renderQueue ignores it and rebuilds the text even while the panel is off. An unwired
// text element is looked up in D alone, so until D has run switched on, renderQueue returns at
// once.
void LogToView::SetIsOutLogUI(bool value) {
  isOutLogUI = value;
  if (LogView) LogView->SetActive(value);
}

void LogToView::Awake() { strLogs.clear(); }

void LogToView::Start() {
  // The button's event cannot drop one listener, so the handler checks that this panel still exists
  // and goes quiet once it is destroyed.
  if (button) {
    engine::Ref<LogToView> self(this);
    button->onClick.AddListener([self] {
      if (self) self->clickShowLog();
    });
  }
}

void LogToView::Update() { renderQueue(); }

void LogToView::clickShowLog() { renderQueue(); }

void LogToView::renderQueue() {
  if (!textUI) return;
  std::string text;
  for (const std::string& line : Singleton<DataManager>::Instance()->logQueue) {
    text += line;
    text += '\n';
  }
  textUI->text = std::move(text);
}

void LogToView::D(const std::string& str) {
  if (!isOutLogUI) {
    if (!LogView) LogView.reset(engine::GameObject::Find("MenuLogView"));
    if (LogView) LogView->SetActive(false);
    return;
  }
  // Makes room before the push: at a limit of 100, the 101st line drops the first. Zero or a
  // negative limit counts as 0, so just the newest line stays; without the clamp, a negative value
  // would turn into a huge size_t and lift the limit.
  if (!strLogs.empty() && strLogs.size() >= size_t(iMaxCountLog > 0 ? iMaxCountLog : 0)) strLogs.pop_front();
  strLogs.push_back(str + "\n");
  if (!textUI) {
    engine::GameObject* holder = engine::GameObject::Find("TextViewLogOut");
    if (holder) textUI.reset(holder->GetComponent<engine::Text>());
    // The line is already stored, so a later call that finds the text element still shows it.
    if (!textUI) return;
  }
  std::string text;
  for (const std::string& line : strLogs) text += line;
  textUI->text = std::move(text);
}

}  // namespace Velmora

VELMORA_REGISTER(LogToView) {
  registry.Add<Velmora::LogToView>("LogToView")
      .Field("isOutLogUI", &Velmora::LogToView::isOutLogUI)
      .Field("LogView", &Velmora::LogToView::LogView)
      .Field("textUI", &Velmora::LogToView::textUI)
      .Field("button", &Velmora::LogToView::button)
      .Field("iMaxCountLog", &Velmora::LogToView::iMaxCountLog)
      .Method("clickShowLog", &Velmora::LogToView::clickShowLog);
}
