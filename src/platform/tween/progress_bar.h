#pragma once
// The progress-bar widget: a fraction in [0, 1] that the interface draws. Set at once, or
// animated to a fraction on real time (it moves while the game is paused).
#include "platform/core/component.h"
#include "platform/tween/tween.h"

namespace horde {

class ProgressBar : public Component {
  HORDE_COMPONENT(ProgressBar, Component)
 public:
  float value = 0.0f;

  // Sets the bar at once, stopping an animation.
  void SetValue(float fraction);
  // Moves the bar linearly from where it is to the fraction over `seconds` of real time.
  void AnimateTo(float fraction, float seconds);
  bool IsAnimating() const { return animation_.IsActive(); }
  float GetValue() const { return value; }

  void OnDestroy() override;

 private:
  TweenHandle animation_;
};

}  // namespace horde
