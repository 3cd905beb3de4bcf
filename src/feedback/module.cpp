#include "feedback/module.h"

namespace horde {

void RegisterFeedbackTypes() {}

}  // namespace horde
