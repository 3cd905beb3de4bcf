/*
 * Copies a progress bar's value into an image's fill amount once per frame, late in the frame;
 * links left unset are taken from the same object at creation, and a missing partner skips the
 * copy.
 */
#include "economy/progress_bar_fill.h"

#include "platform/tween/progress_bar.h"
#include "platform/ui/image.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ProgressBarFill)
void ProgressBarFill::Describe(TypeBuilder<ProgressBarFill>& b) {
  b.Field("Bar", &ProgressBarFill::Bar).Field("Fill", &ProgressBarFill::Fill);
}

void ProgressBarFill::OnCreate() {
  if (!Bar) Bar = Handle<ProgressBar>(GetComponent<ProgressBar>());
  if (!Fill) Fill = Handle<Image>(GetComponent<Image>());
}

void ProgressBarFill::OnLateUpdate() {
  const ProgressBar* bar = Bar.Get();
  Image* fill = Fill.Get();
  if (bar && fill) fill->fillAmount = bar->GetValue();
}

}  // namespace horde
