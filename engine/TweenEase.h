// Easing curves for tweens: how progress through a tween's duration maps to progress of its value.
#pragma once

namespace engine {

/// The shapes of progress a tween can follow. OutQuad (fast start, gentle stop) is the default of
/// every tweener; sequences run their timeline Linear unless told otherwise.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Eased progress for `t` in 0..1; 0 maps to 0 and 1 to 1 for every curve. Back and Elastic leave
/// 0..1 in between (they overshoot), so a scale tween with OutBack briefly grows past its end.
float EaseValue(Ease ease, float t);

}  // namespace engine
