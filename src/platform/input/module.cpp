#include "platform/input/module.h"

namespace horde {

void RegisterInputTypes() {}

}  // namespace horde
