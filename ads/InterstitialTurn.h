// The interstitial turn: from GamePassLevelSetCount to its GameMainShowPassView, and the advert it
// asked for until that advert has gone; and the interstitial loads between turns.
#pragma once
#include <string>

#include "ads/Bound.h"
#include "ads/ManagerLinks.h"
#include "platform/engine.h"

namespace Velmora {

class InterstitialTopOn;

/// A turn ends in its pass view whatever the network does: every state but Idle and Overdue has a
/// bounded wait, and answers that come twice or after the turn are ignored (an advert shown late is
/// still reported, and holds the game's sound until it closes).
class InterstitialTurn {
 public:
  enum class State {
    Idle,         ///< no turn
    Loading,      ///< the turn waits for an advert to load, until interstitialWaitSeconds after it began
    Starting,     ///< asked to show; waits showStartSeconds for the show or its failure
    Showing,      ///< on screen; waits fullScreenTimeoutSeconds for its close
    Overdue,      ///< the turn ended by a bound while its advert may still report; its close loads the next
    LateShowing,  ///< shown after its turn ended: reported, on screen (sound paused) until its close or
                  ///< fullScreenTimeoutSeconds, then Overdue again
  };

  /// `placement` is the manager's field, read at each use.
  InterstitialTurn(const ManagerLinks& links, const engine::Ref<InterstitialTopOn>& placement);

  /// When the manager starts (the scene's waits are set): the reload back-off begins at its first step.
  void Start() { retryDelay_ = m_.waits.interstitialRetrySeconds; }
  /// GamePassLevelSetCount: a turn, unless one is open (its pass view is still to come).
  void Begin();
  /// Every interstitial load goes through here, which notes when it was asked: a load asked while
  /// another is out is answered with that one.
  void Load();
  /// The consent was withdrawn: no reload or retry goes out, and a turn waiting for a load ends now.
  void Withdraw();
  /// The manager is going: no state, no sound held (the host's scheduled calls go with it).
  void Reset() { state_ = State::Idle; }

  // The placement's answers.
  void LoadedEnd();
  void LoadFailed();
  void Shown(const std::string& adPlatform, const std::string& adId);
  void FailedToShow();
  void Clicked(const std::string& adPlatform, const std::string& adId);
  void Closed();

  State state() const { return state_; }
  /// From GamePassLevelSetCount until the turn's GameMainShowPassView.
  bool IsTurn() const;
  /// Asked to show or on screen.
  bool IsFullScreen() const;
  /// A show had to wait for a load: show as soon as a load completes.
  bool IsRePlay() const { return isRePlayInterstitialAD_; }

 private:
  void setState(State state, double bound = -1);
  void show();
  void waitForLoad();
  /// Ends the open turn with its pass view; the advert machine goes on to `next`.
  void endTurn(State next);
  /// The bound of the state the turn is in has run out.
  void boundRanOut();
  /// After a failed show: shows again if an advert is ready, else waits for a load.
  void retryShow();
  void reload();

  ManagerLinks m_;
  const engine::Ref<InterstitialTopOn>& placement_;
  Bound stateBound_;
  Bound retryShow_;
  Bound reload_;

  State state_ = State::Idle;
  bool isRePlayInterstitialAD_ = false;
  /// World time at which the open turn stops waiting for a (new) advert.
  double turnDeadline_ = 0;
  float retryDelay_ = 0;
  /// World time at which the load now out was asked, and whether one is out.
  double lastLoad_ = -1e9;
  bool loadOut_ = false;
  /// The open advert's show was reported (a second report counts nothing).
  bool shown_ = false;
};

}  // namespace Velmora
