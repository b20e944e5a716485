// How long the ad manager waits for each answer of the ad network before the game moves on.
#pragma once

namespace Velmora {

/// Seconds of game time, scene-settable on the ad manager. The turn and the requests read them when
/// they start a wait, so a value changed after the start counts from the next wait on.
struct AdvertWaits {
  /// How long an interstitial turn waits for an advert to load before the pass view comes anyway.
  float interstitialWaitSeconds = 4.0f;
  /// How long a rewarded request waits for a video to load before it ends as failed.
  float videoWaitSeconds = 10.0f;
  /// How long a full-screen advert asked to show may take to start (or fail) before the game moves on.
  float showStartSeconds = 5.0f;
  /// How long a full-screen advert may stay on screen without reporting its close before the game
  /// moves on.
  float fullScreenTimeoutSeconds = 90.0f;
  /// A failed interstitial load is asked again at once, unless the failure came back sooner than
  /// interstitialFastFailureSeconds after its load (no network behind the SDK): that reload waits this
  /// long, doubling after each such failure up to the maximum. A turn asks for a load at its start,
  /// whatever the wait.
  float interstitialFastFailureSeconds = 0.25f;
  float interstitialRetrySeconds = 1.0f;
  float interstitialRetryMaxSeconds = 60.0f;
};

}  // namespace Velmora
