/*
 * Registers the tween component type by asking ProgressBar for its static type.
 */
#include "platform/tween/module.h"

#include "platform/tween/progress_bar.h"

namespace horde {

void RegisterTweenTypes() {
  ProgressBar::StaticType();
}

}  // namespace horde
