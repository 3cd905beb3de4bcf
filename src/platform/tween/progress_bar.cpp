/*
 * Holds a fraction that is set at once or driven by a tween; both paths kill the running animation
 * first, so an old tween cannot overwrite the new value.
 */
#include "platform/tween/progress_bar.h"

#include "platform/core/game_object.h"
#include "platform/math/math.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ProgressBar)
void ProgressBar::Describe(TypeBuilder<ProgressBar>& b) {
  b.Field("value", &ProgressBar::value, {.min = 0.0, .max = 1.0});
}

void ProgressBar::SetValue(float fraction) {
  animation_.Kill();
  value = math::Clamp01(fraction);
}

void ProgressBar::AnimateTo(float fraction, float seconds) {
  animation_.Kill();
  animation_ = Tween::Float([this] { return value; }, [this](float v) { value = v; }, math::Clamp01(fraction), seconds,
                            &gameObject())
                   .SetUnscaled(true);
}

void ProgressBar::OnDestroy() {
  // The tween's callbacks capture `this`, so it must not outlive the component.
  animation_.Kill();
}

}  // namespace horde
