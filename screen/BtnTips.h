// The light-tip button: the first tip of a level costs a rewarded video, later ones in the level are
// free; pops the tip panel in when the tip is granted.
#pragma once
#include "framework/MessageEventType.h"
#include "framework/RewardedFailure.h"
#include "framework/Subscriptions.h"
#include "screen/ViewShow.h"

namespace Velmora {

class TestTips;

/// Needs a raycast-target graphic on its object. Scene-settable: those of ViewShow ("goShowView" is the
/// tip panel) and "testTips" (the main screen's TestTips, told when no video came; looked up when not
/// wired).
class BtnTips : public ViewShow, public engine::IPointerClickHandler {
 public:
  /// Armed: the next press is taken.
  bool isClick = true;
  /// The tip of the current level is still locked: the next taken press costs a video.
  bool isClicked = true;
  engine::Ref<TestTips> testTips;

  bool IsClick() const { return isClick; }
  void SetIsClick(bool value) { isClick = value; }
  /// True from a video request until its answer, its failure or the pass view.
  bool IsWaitingVideo() const { return isWaitVideo_; }

  void Start() override;
  /// Armed: "Sounds/next button", disarms; a locked tip is unlocked and a video asked for
  /// (GameMainClickLightTipBtn), an unlocked one is granted at once (GameMainClickLightTipBtnReturn).
  void OnPointerClick(engine::PointerEventData& eventData) override;
  /// GameMainClickLightTipBtnReturn: the panel pops in.
  void OnMsgLightTipReturn();
  /// GameMainShowPassView: the next level's first tip costs a video again.
  void OnMsgShowPassView();
  /// ViewTipsClickCloseBtn: armed again.
  void OnMsgViewTipsClose();
  /// ADVideoPlayFail for a light-tip request: a press that was waiting for its video is armed again,
  /// the tip stays unlocked (the next press shows it at once), and the player is told why.
  void OnMsgVideoPlayFail(Messages::MessageEventType request, Messages::RewardedFailure why);

 private:
  bool isWaitVideo_ = false;
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
