// A brief line over the game that any part of it can show: one string-table text for a few seconds.
#pragma once
#include <string>

#include "platform/engine.h"

namespace Velmora {

/// On an always-active object of the game scene's canvas, above the level and the main screen's
/// panels and below the privacy panels, so a notice never hides what asks for an answer.
/// Scene-settable: "goView" (the notice, inactive in the scene; its graphics take no taps),
/// "txtNotice" (its Text), "showTime" (s, 2.5). One notice at a time: a new one replaces the one up
/// and shows for the whole time again. The text follows the language switch while it is up.
/// Template-callable: "Hide".
///
///   Notice::Show("notice.cannotSave");
class Notice : public engine::Component {
 public:
  engine::Ref<engine::GameObject> goView;
  engine::Ref<engine::Text> txtNotice;
  float showTime = 2.5f;

  /// Shows the text of `key` on the scene's notice. Called before the notice has woken (a service
  /// loading in an earlier component's Awake), it shows as soon as the notice wakes; with no notice in
  /// the scene at all it is only logged. Main thread.
  static void Show(const std::string& key);
  /// The scene's notice once it has woken, or nullptr.
  static Notice* Find();

  void Awake() override;
  void Update() override;
  /// Shows `key` on this notice for showTime.
  void ShowKey(const std::string& key);
  void Hide();
  bool IsShowing() const;
  /// The key shown, or "" when hidden.
  const std::string& key() const { return key_; }

 private:
  std::string key_;
  int generation_ = -1;
  void apply();
};

}  // namespace Velmora
