// Answer mode of level 13: pieces placed on their markers; the bought answer glides the live level's
// pieces there and completes the level once.
#pragma once
#include "framework/Subscriptions.h"
#include "screen/TipsShow.h"

namespace Velmora {

/// Scene-settable: those of TipsShow; each child of "controls" has two children, the movable piece
/// first and the marker of its solved place second.
class TipsShow_00013 : public TipsShow {
 public:
  bool isSendComplete = false;

  /// Uniform scale 0.5; for each piece, last to first: the piece's world position set to its marker's.
  void Show() override;
  void Start() override;
  /// GameMainClickHelpReturn: every piece glides to its marker in 1.0 s; the first glide to end
  /// broadcasts GameMainControlComplete (once).
  void OnMsgClickHelpReturn();

 private:
  void onGlideEnd();
  Messages::Subscriptions listeners_;
};

}  // namespace Velmora
